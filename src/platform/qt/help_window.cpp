// The help window of the Qt backend: one top-level QTextBrowser owned by the
// frame, showing the program's HTML help pages and following their links.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>

#include "platform/qt/qt_backend.h"

namespace platform {

namespace {
// Only a regular file is read: a link of a page (or a picture in it) that
// names a FIFO, a device or a folder would block or never end in the read.
bool regular_local_file(const QUrl& url) {
  struct stat info {};
  const QByteArray path = QFile::encodeName(url.toLocalFile());
  return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

class help_view final : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

 protected:
  QVariant loadResource(int type, const QUrl& name) override {
    if (const QUrl url = resolved(name); url.isLocalFile() && !regular_local_file(url)) return {};
    return QTextBrowser::loadResource(type, name);
  }
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
    const QUrl url = resolved(name);
    // A link to something that is no regular file leaves the page as it is.
    if (url.isLocalFile() && !regular_local_file(url)) {
      QApplication::beep();
      return;
    }
    if (url.isLocalFile()) shown_ = url;
    QTextBrowser::doSetSource(name, type);
  }

 private:
  QUrl shown_;  // the page shown, as an absolute file address
  QUrl resolved(const QUrl& name) const { return name.isRelative() && shown_.isValid() ? shown_.resolved(name) : name; }
};

QPointer<QTextBrowser> help_browser;
constexpr int help_width = 560, help_height = 620;

QString from_cp1252(const std::string& text) { return QString::fromStdString(cp1252_to_utf8(text)); }
}  // namespace

bool QtBackend::show_help_page(const std::string& title, const std::string& path) {
  QFileInfo page(from_cp1252(path));
  if (!page.isFile() || !page.isReadable() || !regular_local_file(QUrl::fromLocalFile(page.absoluteFilePath())))
    return false;
  if (help_browser.isNull()) {
    // Owned by the frame, so it goes with it; a window of its own beside it.
    help_browser = new help_view(static_cast<QWidget*>(frame_widget()));
    help_browser->setWindowFlag(Qt::Window, true);
    help_browser->setOpenLinks(true);
    help_browser->setOpenExternalLinks(false);
    // Esc closes it, as it closes the program's own windows.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), help_browser);
    QObject::connect(escape, &QShortcut::activated, help_browser.data(), &QWidget::close);
    // The text in the program's size: the standard screen font's height.
    QFont font = help_browser->font();
    font.setPixelSize(std::max(line_height(1) * 3 / 4, 12));
    help_browser->document()->setDefaultFont(font);
    help_browser->resize(help_width, help_height);
    // Below the frame's menu bar, at its right edge, within the work area.
    if (auto* frame = static_cast<QMainWindow*>(frame_widget())) {
      QRect outer = frame->frameGeometry();
      int top = frame->geometry().top() + (frame->menuBar() ? frame->menuBar()->height() : 0);
      QRect area = frame->screen() ? frame->screen()->availableGeometry() : outer;
      int height = std::min(help_height, area.bottom() - top - 40);
      help_browser->resize(help_width, std::max(height, 200));
      int x = std::clamp(outer.right() - help_width - 20, area.left(), std::max(area.left(), area.right() - help_width));
      help_browser->move(x, top + 8);
    }
  }
  help_browser->setWindowTitle(from_cp1252(title));
  help_browser->setSource(QUrl::fromLocalFile(page.absoluteFilePath()));
  help_browser->show();
  help_browser->raise();
  help_browser->activateWindow();
  return true;
}

void* QtBackend::help_window_widget() const { return help_browser.data(); }

}  // namespace platform
