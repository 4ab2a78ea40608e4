// The help window of the Qt backend: one top-level QTextBrowser owned by the
// frame, showing the program's HTML help pages and following their links.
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

#include <algorithm>

#include "platform/qt/qt_backend.h"

namespace platform {

namespace {
QPointer<QTextBrowser> help_browser;
constexpr int help_width = 560, help_height = 620;

QString from_cp1252(const std::string& text) { return QString::fromStdString(cp1252_to_utf8(text)); }
}  // namespace

bool QtBackend::show_help_page(const std::string& title, const std::string& path) {
  QFileInfo page(from_cp1252(path));
  if (!page.isFile() || !page.isReadable()) return false;
  if (help_browser.isNull()) {
    // Owned by the frame, so it goes with it; a window of its own beside it.
    help_browser = new QTextBrowser(static_cast<QWidget*>(frame_widget()));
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
