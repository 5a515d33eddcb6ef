#pragma once

#include <QMainWindow>

#include <memory>

#include "GameListView.h"
#include "SlicedText.h"
#include "TextFinder.h"
#include "TextSearch.h"
#include "catalogue.h"
#include "main_window_port.h"

namespace Ui {
class TForm1;
}
class QDialog;

namespace varmelik {

struct Dialogs {
    QDialog* notice = nullptr;   // Form2
    QDialog* history = nullptr;  // Form3
    QDialog* about = nullptr;    // Form4
    QDialog* credits = nullptr;  // Form5
};

// The main window: section chooser, search box, game list and text view.
class TForm1 final : public QMainWindow, public MainWindowPort {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)
public:
    // The client area below the menu bar as designed; the window opens at this size.
    static constexpr QSize kDesignedClient{849, 587};
    // The chooser's first item, which lists every section again.
    static constexpr QStringView kAllSections = u"Все разделы";

    // Builds the window hidden and fills it from the database under `root` (FormCreate); when the
    // root cannot be opened, shows the message and ends the process with status 1.
    explicit TForm1(const QString& root = QStringLiteral("files"), QWidget* parent = nullptr);
    // The same on a root given as bytes; `label` names it in that message.
    TForm1(std::string root, std::string label, QWidget* parent = nullptr);
    ~TForm1() override;

    void AttachDialogs(const Dialogs& dialogs) { dialogs_ = dialogs; }
    const Catalogue& Entries() const { return catalogue_; }
    const GameListModel& Games() const { return games_; }
    // True while a long entry text is still going into the text view.
    bool EntryTextLoading() const { return entryText_->Loading(); }
    // True while the games' texts are searched ("Во всех играх").
    bool TextSearchRunning() const { return textSearch_->Running(); }

    // MainWindowPort
    void ClearGameList() override;
    void AppendGameRows(std::vector<std::string> names) override;
    int SelectedGameRow() const override;
    int SectionItemCount() const override;
    void ClearSectionItems() override;
    void AppendSectionItem(const std::string& name) override;
    int SelectedSectionIndex() const override;
    std::string SectionText() const override;
    std::string SearchText() const override;
    void SetEntryText(std::string text) override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    [[noreturn]] void ExitProcess(int status) override;

public slots:
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void ComboBox1Change();
    void ListBox1Click();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void N9Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PendingListing;

    static void ShowModal(QDialog* dialog);
    void Rebuild();
    void AddShortcuts();
    void FocusSearch();
    void Zoom(int steps);
    void PlaceControls();
    void StartTextSearch(const QString& phrase);
    void ShowTextSearchProgress();
    void ListTextSearchResult(const FullTextResult& result);
    bool CancelTextSearch();
    void OfferOtherCase();

    std::unique_ptr<Ui::TForm1> ui_;
    GameListModel games_;
    TextFinder* finder_ = nullptr;
    SlicedText* entryText_ = nullptr;
    TextSearch* textSearch_ = nullptr;
    QTimer* textSearchProgress_ = nullptr;
    QString searchedPhrase_;     // the phrase of the text search running or last listed
    bool phraseListed_ = false;  // the list holds the games whose texts hold searchedPhrase_
    NameMatch nameMatch_ = NameMatch::ExactCase;  // how the last rebuild matched the search text
    std::vector<std::string> candidateNames_;     // what the running text search looks through
    std::vector<std::string> candidatePaths_;
    std::string root_;
    QFont memoFont_;
    Catalogue catalogue_;
    Dialogs dialogs_;
};

}  // namespace varmelik
