#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPagedPaintDevice;
class QWidget;

namespace varmelik {

class ReaderPane;

// "Печать…" (Ctrl+P), "Предварительный просмотр…" and "Сохранить как PDF…" in "Файл": the game
// the reader shows, as it shows it, its name and section above (EntryPrinter): its text, or the
// rows its cheat list shows as a table (CheatTableWriter). The table is written and the pages are
// laid out in steps through the event loop under a progress window, which the user may cancel: a
// game of megabytes or a list of 31,000 cheats never freezes the window. Greyed while no game is
// shown.
class PrintActions final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrintActions)
public:
    // Puts the items into `fileMenu` before `before`, with a separator after them. `window` owns
    // them and the dialogs.
    PrintActions(QWidget* window, QMenu* fileMenu, QAction* before, ReaderPane* reader);
    ~PrintActions() override;

public slots:
    void Print();
    void Preview();
    // Asks for a file (AskForSaveFile) and writes the PDF there.
    void SaveAsPdf();

public:
    // Writes the game shown to `path` as a PDF of A4 pages; false when cancelled (the file is
    // left as it was) or failed (reported).
    bool WritePdf(const QString& path);

private:
    // Lays the game shown out on `device`, with the progress window over `parent`; `abort` stops
    // the device when the user cancels. False when cancelled or failed (reported).
    bool PrintShown(QPagedPaintDevice& device, QWidget* parent, int firstPage, int lastPage,
                    const std::function<void()>& abort);
    void Fail(const QString& text);

    QWidget* window_;
    ReaderPane* reader_;
    QAction* print_;
    QAction* preview_;
    QAction* pdf_;
};

}  // namespace varmelik
