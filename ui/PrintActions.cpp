#include "PrintActions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocument>

#include <exception>
#include <memory>
#include <optional>

#include "CheatList.h"
#include "EntryPrinter.h"
#include "ErrorReport.h"
#include "MessageBoxes.h"
#include "ReaderPane.h"
#include "text_encoding.h"

namespace varmelik {
namespace {

// A short print is done before a progress window would be read.
constexpr int kProgressAfterMs = 400;
// The PDF's margins on every side.
constexpr qreal kPdfMarginMm = 15;

QString Shown(std::string_view bytes) {
    return QString::fromStdU16String(DisplayName(bytes));
}

// The pages a printer was asked for: all of them, or from and to (from 1).
std::pair<int, int> RangeOf(const QPrinter& printer) {
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        return {printer.fromPage(), printer.toPage()};
    }
    return {1, 0};
}

}  // namespace

PrintActions::PrintActions(QWidget* window, QMenu* fileMenu, QAction* before, ReaderPane* reader)
    : QObject(window),
      window_(window),
      reader_(reader),
      print_(new QAction(tr("&Печать…"), window)),
      preview_(new QAction(tr("Предварительный просмо&тр…"), window)),
      pdf_(new QAction(tr("Сохранить &как PDF…"), window)) {
    print_->setObjectName(QStringLiteral("printAction"));
    preview_->setObjectName(QStringLiteral("printPreviewAction"));
    pdf_->setObjectName(QStringLiteral("savePdfAction"));
    print_->setShortcut(QKeySequence::Print);
    fileMenu->insertActions(before, {print_, preview_, pdf_});
    fileMenu->insertSeparator(before);
    connect(print_, &QAction::triggered, this, &PrintActions::Print);
    connect(preview_, &QAction::triggered, this, &PrintActions::Preview);
    connect(pdf_, &QAction::triggered, this, &PrintActions::SaveAsPdf);
    const auto enable = [this] {
        for (QAction* action : {print_, preview_, pdf_}) {
            action->setEnabled(reader_->ShownEntry().has_value());
        }
    };
    enable();
    // Also as the menu opens: another database shows no game, and says nothing of it.
    connect(reader_, &ReaderPane::Shown, this, enable);
    connect(fileMenu, &QMenu::aboutToShow, this, enable);
}

PrintActions::~PrintActions() = default;

void PrintActions::Print() try {
    if (!reader_->ShownEntry()) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(Shown(reader_->ShownEntry()->name));
    if (!AskToPrint(window_, printer)) {
        return;
    }
    const auto [first, last] = RangeOf(printer);
    // Windows' spooler drops a job aborted; CUPS and a PDF file keep the pages done.
    PrintShown(printer, window_, first, last, [&printer] { printer.abort(); });
} catch (...) {
    ReportException(std::current_exception());
}

void PrintActions::Preview() try {
    if (!reader_->ShownEntry()) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(Shown(reader_->ShownEntry()->name));
    QPrintPreviewDialog preview(&printer, window_);
    preview.setWindowTitle(tr("Предварительный просмотр"));
    // Painted again on every change of the page's setup, and once more to print from there. A
    // preview cancelled shows the pages done: aborting it would drop pages it still shows.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, &preview](QPrinter* target) {
                const auto [first, last] = RangeOf(*target);
                PrintShown(*target, &preview, first, last, {});
            });
    ShowPrintPreview(preview);
} catch (...) {
    ReportException(std::current_exception());
}

void PrintActions::SaveAsPdf() try {
    const std::optional<EntryRef>& entry = reader_->ShownEntry();
    if (!entry) {
        return;
    }
    const QString name = QFileInfo(Shown(entry->name)).completeBaseName() + QStringLiteral(".pdf");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path =
        AskForSaveFile(window_, tr("Сохранить как PDF"), QDir(folder).filePath(name),
                       tr("Документы PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!path.isEmpty()) {
        WritePdf(path);
    }
} catch (...) {
    ReportException(std::current_exception());
}

bool PrintActions::WritePdf(const QString& path) {
    const std::optional<EntryRef>& entry = reader_->ShownEntry();
    if (!entry) {
        return false;
    }
    // Written beside and put in place whole: a PDF cancelled or failed leaves the file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Fail(tr("Невозможно записать файл %1: %2")
                 .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    bool written = false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(Shown(entry->name));
        writer.setCreator(QApplication::applicationName());
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                              QPageLayout::Millimeter);
        written = PrintShown(writer, window_, 1, 0, {});
    }
    if (!written) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        Fail(tr("Невозможно записать файл %1: %2")
                 .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    return true;
}

bool PrintActions::PrintShown(QPagedPaintDevice& device, QWidget* parent, int firstPage,
                              int lastPage, const std::function<void()>& abort) {
    const std::optional<EntryRef> entry = reader_->ShownEntry();
    if (!entry) {
        return false;
    }
    std::optional<QProgressDialog> progress;
    const auto showProgress = [&](int total) {
        if (!progress) {
            progress.emplace(tr("Страницы готовятся…"), tr("Отмена"), 0, total, parent);
            progress->setWindowTitle(QApplication::applicationName());
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(kProgressAfterMs);
            progress->setAutoReset(false);
            progress->setAutoClose(false);
        }
        progress->setMaximum(total);
        progress->setValue(0);
    };
    // Runs `step` until it says it is done, and after each step shows how far it has gone
    // (`done`), lets the window's events through and asks whether the user cancelled: false then.
    // Once there were several steps, the window has its turn after the last one too: what comes
    // next (ending the file) takes a while of its own.
    const auto inSteps = [&](const auto& step, const auto& done) {
        for (bool first = true;; first = false) {
            const bool more = step();
            if (!more && first) {
                return true;
            }
            // Once shown, the modal progress window lets the events through itself; before that
            // the window is kept drawn, and what the user does waits.
            progress->setValue(done());
            if (!progress->isVisible()) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            if (progress->wasCanceled()) {
                return false;
            }
            if (!more) {
                return true;
            }
        }
    };
    std::unique_ptr<QTextDocument> document;
    if (reader_->ShowsCheatList()) {
        // The table of the rows shown is written in steps too, under the same progress window.
        CheatTableWriter writer(*reader_->CheatList());
        showProgress(writer.Total());
        if (!inSteps([&] { return writer.WriteSome(); }, [&] { return writer.Done(); })) {
            return false;
        }
        document = writer.TakeDocument();  // none when the list changed meanwhile
    } else {
        document = reader_->ShownDocument();
    }
    if (!document) {
        return false;
    }
    EntryPrinter printer({Shown(entry->name), tr("Раздел: %1").arg(Shown(entry->section))},
                         *document);
    printer.SetPageRange(firstPage, lastPage);
    if (!printer.Begin(device)) {
        progress.reset();
        Fail(tr("Невозможно начать печать: принтер недоступен."));
        return false;
    }
    showProgress(printer.Total());
    const bool cancelled = !inSteps(
        [&] {
            const bool more = printer.PrintSome();
            progress->setLabelText(tr("Готово страниц: %1").arg(printer.Pages()));
            return more;
        },
        [&] { return printer.Done(); });
    if (cancelled && abort) {
        abort();
    }
    const bool ended = printer.End();
    if (!ended && !cancelled) {
        Fail(tr("Печать не удалась."));
    }
    return ended && !cancelled;
}

void PrintActions::Fail(const QString& text) {
    ShowTitledBox(window_, QMessageBox::Warning, text);
}

}  // namespace varmelik
