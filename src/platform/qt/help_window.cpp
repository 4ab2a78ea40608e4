// The help window of the Qt backend: one top-level QTextBrowser owned by the
// frame, showing the program's HTML help pages and following their links.
#include <QFileInfo>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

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
    help_browser->resize(help_width, help_height);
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
