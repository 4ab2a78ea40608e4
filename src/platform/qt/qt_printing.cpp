// Printing, picture surfaces and the clipboard's pictures.
#include "platform/qt/qt_state.h"
#include "platform/qt/qt_surface.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {
// The printer's paper as the program keeps it: the Windows paper code and
// the size in tenths of a millimetre, portrait.
void take_paper(const QPrinter& printer, PrinterChoice& choice) {
  QPageSize size = printer.pageLayout().pageSize();
  choice.paper_code = size.windowsId();
  QSizeF mm = size.size(QPageSize::Millimeter);
  choice.paper_width = static_cast<int>(std::lround(std::min(mm.width(), mm.height()) * 10));
  choice.paper_length = static_cast<int>(std::lround(std::max(mm.width(), mm.height()) * 10));
  choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
}

void give_paper(const PrinterChoice& choice, QPrinter& printer) {
  if (!choice.printer.empty()) printer.setPrinterName(QString::fromStdString(choice.printer));
  if (!choice.pdf_path.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(choice.pdf_path));
  }
  QPageSize size = choice.paper_code > 0 ? QPageSize(QPageSize::id(choice.paper_code))
                                         : QPageSize(QSizeF(choice.paper_width / 10.0, choice.paper_length / 10.0),
                                                     QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  if (size.isValid()) printer.setPageSize(size);
  printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Notes the question the toolkit's print dialog asks itself when Print is
// pressed over a file that is there: the file it last asked about, so that
// the user who said yes to it is not asked the same again.
class ReplaceQuestionWatch : public QObject {
 public:
  explicit ReplaceQuestionWatch(const QDialog& dialog) : dialog_(dialog) { qApp->installEventFilter(this); }
  ~ReplaceQuestionWatch() override { qApp->removeEventFilter(this); }
  ReplaceQuestionWatch(const ReplaceQuestionWatch&) = delete;
  ReplaceQuestionWatch& operator=(const ReplaceQuestionWatch&) = delete;
  void forget() { asked_.clear(); }
  bool asked_about(const QString& file) const { return !file.isEmpty() && asked_.contains(file); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || box->icon() != QMessageBox::Question) return false;
    for (const QWidget* w = box->parentWidget(); w != nullptr; w = w->parentWidget())
      if (w == &dialog_) {
        asked_ = box->text();
        break;
      }
    return false;
  }

 private:
  const QDialog& dialog_;
  QString asked_;
};

PrinterChoice choice_of(const QPrinter& printer) {
  PrinterChoice choice;
  if (printer.outputFormat() == QPrinter::PdfFormat)
    choice.pdf_path = printer.outputFileName().toStdString();
  else
    choice.printer = printer.printerName().toStdString();
  take_paper(printer, choice);
  return choice;
}
}  // namespace

std::optional<PrinterChoice> QtBackend::default_printer() {
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return std::nullopt;
  QPrinter printer(info);
  return choice_of(printer);
}

std::optional<PrintAnswer> QtBackend::print_dialog(const PrintRequest& request) {
  QPrinter printer(QPrinter::HighResolution);
  give_paper(request.printer, printer);
  QPrintDialog dialog(&printer, dialog_owner(state_->frame));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(request.min_page, request.max_page);
  dialog.setFromTo(request.min_page, request.max_page);
  ReplaceQuestionWatch watch(dialog);
  for (;;) {
    watch.forget();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Output to a file that is there already replaces it only when the user
    // says so, once: the dialog asks itself as a rule; where it did not, we
    // do, and a no brings the dialog back to choose another.
    const QString file = printer.outputFileName();
    if (file.isEmpty() || !QFileInfo::exists(file) || watch.asked_about(file)) break;
    QMessageBox box(QMessageBox::Question, QStringLiteral("VLM"),
                    QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(file),
                    QMessageBox::Yes | QMessageBox::No, dialog_owner(state_->frame));
    box.setObjectName(QStringLiteral("vlm_replace_file_question"));
    box.setDefaultButton(QMessageBox::No);
    take_keyboard_when_shown(box, *state_);
    if (box.exec() == QMessageBox::Yes) break;
  }
  PrintAnswer answer;
  answer.printer = choice_of(printer);
  answer.page_range = dialog.printRange() == QAbstractPrintDialog::PageRange;
  answer.first_page = answer.page_range ? printer.fromPage() : request.min_page;
  answer.last_page = answer.page_range ? printer.toPage() : request.max_page;
  return answer;
}

std::optional<PrinterChoice> QtBackend::printer_setup_dialog(const PrinterChoice& current) {
  QPrinter printer(QPrinter::HighResolution);
  give_paper(current, printer);
  QPageSetupDialog dialog(&printer, dialog_owner(state_->frame));
  take_keyboard_when_shown(dialog, *state_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  PrinterChoice choice = choice_of(printer);
  if (choice.pdf_path.empty()) choice.pdf_path = current.pdf_path;
  return choice;
}

std::unique_ptr<DocumentSurface> QtBackend::open_print_document(const PrinterChoice& printer,
                                                                const std::string& title) {
  // Twips from tenths of a millimetre.
  const int width = static_cast<int>(std::lround(printer.paper_width * 56.68 / 10));
  const int length = static_cast<int>(std::lround(printer.paper_length * 56.68 / 10));
  if (!printer.pdf_path.empty()) return make_pdf_document(printer.pdf_path, title, 300, width, length);
  if (QPrinterInfo::availablePrinters().isEmpty()) return nullptr;
  return make_printer_document(printer.printer, title, width, length);
}

std::unique_ptr<Surface> QtBackend::image_surface(int width, int height, int dpi) {
  return make_image_surface(width, height, rgb(255, 255, 255), dpi);
}

std::vector<std::uint8_t> QtBackend::image_png(Surface& image) { return platform::image_png(image); }

bool QtBackend::set_clipboard_picture(const std::vector<std::uint8_t>& metafile, const std::vector<std::uint8_t>& png) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/x-wmf"),
                QByteArray(reinterpret_cast<const char*>(metafile.data()), static_cast<qsizetype>(metafile.size())));
  QByteArray png_bytes(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
  data->setData(QStringLiteral("image/png"), png_bytes);
  QImage image;
  if (image.loadFromData(png_bytes, "PNG")) data->setImageData(image);
  clipboard->setMimeData(data);
  return true;
}

}  // namespace platform
