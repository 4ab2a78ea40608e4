// The help window of the Qt backend: one top-level QTextBrowser owned by the
// frame, showing the program's HTML help pages and following their links.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QString>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/qt/qt_backend.h"

namespace platform {

namespace {
// The largest page, picture or style sheet the help window reads; the
// program's own are a few kilobytes.
constexpr qint64 help_resource_limit = 4 << 20;

// Reads a local file for the help window, or says why not: only a regular
// file of at most help_resource_limit bytes. The name is opened without
// blocking and checked on the open file, so a FIFO, device or folder is never
// waited on and a huge file never read.
std::optional<QByteArray> read_help_file(const QUrl& url, QString& why) {
  const QByteArray path = QFile::encodeName(url.toLocalFile());
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = QStringLiteral("it cannot be opened");
    return std::nullopt;
  }
  struct stat info {};
  std::optional<QByteArray> bytes;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = QStringLiteral("it is not a file");
  } else if (info.st_size > help_resource_limit) {
    why = QStringLiteral("it is larger than %1 MB").arg(help_resource_limit >> 20);
  } else {
    QByteArray data;
    char chunk[65536];
    for (;;) {
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        why = QStringLiteral("it cannot be read");
        break;
      }
      if (got == 0) {
        bytes = data;
        break;
      }
      data.append(chunk, got);
      if (data.size() > help_resource_limit) {  // it grew while being read
        why = QStringLiteral("it is larger than %1 MB").arg(help_resource_limit >> 20);
        break;
      }
    }
  }
  ::close(fd);
  return bytes;
}

class help_view final : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

 protected:
  // Every local resource is read here and always answered: an empty answer
  // would let the document open the file itself, without these checks.
  QVariant loadResource(int type, const QUrl& name) override {
    const QUrl url = resolved(name);
    if (!url.isLocalFile()) return QTextBrowser::loadResource(type, name);
    QString why;
    std::optional<QByteArray> bytes = read_help_file(url, why);
    if (bytes && type == QTextDocument::ImageResource) {
      // Decoded here, so that a file that is no picture is not looked for
      // again under its bare name.
      QImage image;
      if (image.loadFromData(*bytes)) return image;
      why = QStringLiteral("it is not a picture");
      bytes.reset();
    }
    if (bytes) return bytes->isNull() ? QByteArray("") : *bytes;
    left_out(url, why);
    if (type == QTextDocument::ImageResource) {
      QImage blank(1, 1, QImage::Format_ARGB32);
      blank.fill(Qt::transparent);
      return blank;
    }
    return QByteArray("");
  }
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
    const QUrl url = resolved(name);
    if (url.isLocalFile()) {
      // A page that cannot be read leaves the page shown as it is, with a note.
      QString why;
      if (!read_help_file(url, why)) {
        QApplication::beep();
        left_out(url, why);
        add_notes();
        return;
      }
      shown_ = url;
    }
    notes_.clear();
    QTextBrowser::doSetSource(name, type);
    // Every picture asked for now rather than when it is first drawn, so that
    // the notes of those left out stand on the page from the start.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it)
        if (const QTextCharFormat format = it.fragment().charFormat(); format.isImageFormat())
          (void)document()->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
    add_notes();
  }

 private:
  QUrl shown_;  // the page shown, as an absolute file address
  QStringList notes_;
  QUrl resolved(const QUrl& name) const { return name.isRelative() && shown_.isValid() ? shown_.resolved(name) : name; }
  void left_out(const QUrl& url, const QString& why) {
    QString note = QStringLiteral("%1 was left out: %2.").arg(url.fileName(), why);
    if (!notes_.contains(note)) notes_ << note;
  }
  // Each thing left out is said once, in a line at the end of the page.
  void add_notes() {
    if (notes_.isEmpty()) return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    for (const QString& note : std::as_const(notes_)) {
      cursor.insertBlock();
      QTextCharFormat format;
      format.setFontItalic(true);
      cursor.insertText(note, format);
    }
    notes_.clear();
  }
};

QPointer<QTextBrowser> help_browser;
constexpr int help_width = 560, help_height = 620;

QString from_cp1252(const std::string& text) { return QString::fromStdString(cp1252_to_utf8(text)); }
}  // namespace

bool QtBackend::show_help_page(const std::string& title, const std::string& path) {
  QFileInfo page(from_cp1252(path));
  QString why;
  if (!page.isFile() || !read_help_file(QUrl::fromLocalFile(page.absoluteFilePath()), why)) return false;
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
      int x =
          std::clamp(outer.right() - help_width - 20, area.left(), std::max(area.left(), area.right() - help_width));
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
