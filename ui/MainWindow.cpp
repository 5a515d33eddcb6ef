#include "Unit1.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QScrollBar>
#include <QShortcut>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

#include "Application.h"
#include "InfoDialog.h"
#include "ViewText.h"
#include "build_settings.h"
#include "text_encoding.h"
#include "ui_Unit1.h"

namespace varmelik {
namespace {

std::string ToNameBytes(const QString& text) {
    return NameFromDisplay(text.toStdU16String());
}

}  // namespace

TForm1::TForm1(const QString& root, QWidget* parent)
    : TForm1(QFile::encodeName(root).toStdString(), "files", parent) {}

TForm1::TForm1(std::string root, std::string label, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TForm1>()),
      root_(root),
      label_(label),
      catalogue_(*this, std::move(root), std::move(label)) {
    ui_->setupUi(this);
    // Opens at the designed size; the user may enlarge it (PlaceControls).
    ui_->centralWidget->installEventFilter(this);
    ui_->ComboBox1->addItem(kAllSections.toString());
    ui_->ComboBox1->setCurrentIndex(-1);

    ui_->ListBox1->setModel(&games_);
    connect(ui_->ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TForm1::ListBox1Click);

    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ui_->Memo1->document()->setDefaultTextOption(centred);
    ui_->Memo1->setPlainText(ResourceText(QStringLiteral(":/texts/welcome.txt")));

    memoFont_ = ui_->Memo1->font();
    entryText_ = new SlicedText(ui_->Memo1);
    finder_ = new TextFinder(ui_->FindBar, ui_->FindEdit, ui_->FindEverywhere, ui_->FindStatus,
                             ui_->Memo1);
    ui_->ListBox1->SetEmptyMessage(QStringLiteral("Ничего не найдено"));
    ui_->Edit1->installEventFilter(this);
    ui_->Memo1->installEventFilter(this);
    AddShortcuts();

    textSearch_ = new TextSearch(this);
    textSearchProgress_ = new QTimer(this);
    connect(finder_, &TextFinder::EverywhereRequested, this, &TForm1::StartTextSearch);
    connect(textSearch_, &TextSearch::Finished, this, &TForm1::ListTextSearchResult);
    connect(textSearch_, &TextSearch::Failed, this, [this](const std::exception_ptr& error) {
        // The list stays as it was, as after Esc.
        textSearchProgress_->stop();
        candidates_ = PathTable(0);
        finder_->SetStatus(QStringLiteral("поиск прерван"));
        ReportException(error);
    });
    connect(textSearchProgress_, &QTimer::timeout, this, &TForm1::ShowTextSearchProgress);
    connect(entryText_, &SlicedText::Loaded, this, [this] {
        // A game found by its text opens on the first match.
        if (phraseListed_) {
            finder_->FindFirst(searchedPhrase_);
        }
    });
    connect(ui_->CaseOffer, &QPushButton::clicked, this,
            [this] { RebuildNames(NameMatch::IgnoreCase); });

    ui_->ComboBox1->installEventFilter(this);
    connect(ui_->ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(ui_->N3, &QAction::triggered, this, &TForm1::N3Click);
    connect(ui_->N4, &QAction::triggered, this, &TForm1::N4Click);
    connect(ui_->N5, &QAction::triggered, this, &TForm1::N5Click);
    connect(ui_->N6, &QAction::triggered, this, &TForm1::N6Click);
    connect(ui_->N7, &QAction::triggered, this, &TForm1::N7Click);
    connect(ui_->N8, &QAction::triggered, this, &TForm1::N8Click);
    connect(ui_->N9, &QAction::triggered, this, &TForm1::N9Click);

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    Rebuild();
}

void TForm1::BitBtn1Click() {
    Rebuild();
}

void TForm1::Rebuild() {
    appliedSearch_ = ToNameBytes(ui_->Edit1->text());
    RebuildNames(NameMatch::ExactCase);
}

void TForm1::RebuildNames(NameMatch match) {
    // Any name search ends a search in the texts.
    CancelTextSearch();
    phraseListed_ = false;
    nameMatch_ = match;
    nameListing_ = PathTable(0);
    nameListingCount_ = 0;
    catalogue_.RebuildCatalogue(match);
    nameListing_ = catalogue_.EntryPaths();
    nameListingCount_ = catalogue_.EntryCount();
    OfferOtherCase();
}

void TForm1::OfferOtherCase() {
    // An empty result says so in the list's place until the next rebuild; when the search text
    // in other letter case would find games, a button below offers them for this search.
    const bool empty = games_.rowCount() == 0;
    ui_->ListBox1->ShowEmptyMessage(empty);
    const int others = catalogue_.FoldedMatchCount();
    const bool offer = empty && others > 0;
    if (offer) {
        const QString text = QStringLiteral("Искать без учёта регистра (%1)").arg(others);
        ui_->CaseOffer->setText(text);
        ui_->CaseOffer->setAccessibleName(text);
        ui_->CaseOffer->raise();
    }
    ui_->CaseOffer->setVisible(offer);
}

void TForm1::StartTextSearch(const QString& phrase) {
    CancelTextSearch();
    // The games the last name search listed (in either letter case if the user took that
    // offer); the worker keeps the only copy of their paths, the names stay in shared blocks.
    candidates_ = nameListing_;
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(nameListingCount_));
    for (int i = 0; i < nameListingCount_; ++i) {
        paths.push_back(candidates_[static_cast<size_t>(i)]);
    }
    searchedPhrase_ = phrase;
    phraseListed_ = false;
    finder_->SetStatus(QString());
    textSearch_->Start(root_, std::move(paths), phrase.toStdString());
    // Progress shows only when the search takes long enough to be noticed.
    textSearchProgress_->start(200);
}

void TForm1::ShowTextSearchProgress() {
    const FullTextProgress progress = textSearch_->Progress();
    QString text =
        QStringLiteral("просмотрено: %1, найдено: %2").arg(progress.scanned).arg(progress.found);
    if (progress.unreadable > 0) {
        text += QStringLiteral(", не прочитано: %1").arg(progress.unreadable);
    }
    finder_->SetStatus(text);
    textSearchProgress_->start(100);
}

void TForm1::ListTextSearchResult(const FullTextResult& result) {
    textSearchProgress_->stop();
    catalogue_.ListEntries(candidates_, result.matches);
    candidates_ = PathTable(0);
    phraseListed_ = true;
    ui_->ListBox1->ShowEmptyMessage(games_.rowCount() == 0);
    ui_->CaseOffer->hide();
    QString text = tr("найдено в %n играх", nullptr, static_cast<int>(result.matches.size()));
    if (result.unreadable > 0) {
        text += QStringLiteral(", не прочитано: %1").arg(result.unreadable);
    }
    finder_->SetStatus(text);
}

bool TForm1::CancelTextSearch() {
    if (!textSearch_->Running()) {
        return false;
    }
    textSearch_->Cancel();
    textSearchProgress_->stop();
    candidates_ = PathTable(0);
    finder_->SetStatus(QStringLiteral("поиск прерван"));
    return true;
}

void TForm1::AddShortcuts() {
    const auto add = [this](const QList<QKeySequence>& keys, auto slot) {
        for (const QKeySequence& key : keys) {
            connect(new QShortcut(key, this), &QShortcut::activated, this, slot);
        }
    };
    add({QKeySequence::Find}, [this] { finder_->Open(); });
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}, [this] { finder_->Open(true); });
    add({QKeySequence(Qt::Key_F3)}, [this] { finder_->Next(); });
    add({QKeySequence(Qt::SHIFT | Qt::Key_F3)}, [this] { finder_->Previous(); });
    add({QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::Key_K)},
        [this] { FocusSearch(); });
    add({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { Zoom(1); });
    add({QKeySequence::ZoomOut}, [this] { Zoom(-1); });
    add({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { Zoom(0); });
}

void TForm1::FocusSearch() {
    ui_->Edit1->setFocus(Qt::ShortcutFocusReason);
    ui_->Edit1->selectAll();
}

void TForm1::Zoom(int steps) {
    // For this run only: nothing is stored.
    if (steps == 0) {
        ui_->Memo1->setFont(memoFont_);
    } else if (steps > 0) {
        ui_->Memo1->zoomIn(steps);
    } else {
        ui_->Memo1->zoomOut(-steps);
    }
}

void TForm1::BitBtn2Click() {
    ui_->Edit1->clear();
    BitBtn1Click();
}

void TForm1::ComboBox1Change() {
    Rebuild();
}

void TForm1::ListBox1Click() {
    catalogue_.ListBox1Click();
}

void TForm1::N3Click() {
    showMinimized();
}

void TForm1::N4Click() {
    QApplication::quit();
}

void TForm1::N5Click() {
    ShowModal(about_);
}

void TForm1::N6Click() {
    // Whether a browser was found is not reported, as with any link.
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(kProductUrl)));
}

void TForm1::N7Click() {
    ShowModal(notice_);
}

void TForm1::N8Click() {
    ShowModal(history_);
}

void TForm1::N9Click() {
    ShowModal(credits_);
}

void TForm1::AttachDialogs(const Dialogs& dialogs) {
    notice_ = {dialogs.notice, nullptr};
    history_ = {dialogs.history, nullptr};
    about_ = {dialogs.about, nullptr};
    credits_ = {dialogs.credits, nullptr};
}

void TForm1::ShowModal(InfoWindow& info) {
    if (!info.window && info.make) {
        info.window = info.make();
    }
    if (info.window) {
        info.window->exec();
    }
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Keys no control wanted: Enter searches and Esc clears the search, as the default and cancel
    // buttons of a dialog do. A focused button takes Enter itself (autoDefault).
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                BitBtn1Click();
                return;
            case Qt::Key_Escape:
                // Esc stops a search in the texts, then closes the find bar; only then does it
                // clear the search.
                if (CancelTextSearch()) {
                    return;
                }
                if (finder_->IsOpen()) {
                    finder_->Close();
                } else {
                    BitBtn2Click();
                }
                return;
            default:
                break;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void TForm1::PlaceControls() {
    // The controls above the list keep their places; the list takes a third of the width gained
    // and all the height, the text view the rest.
    const QSize size = ui_->centralWidget->size();
    const int wider = std::max(0, size.width() - kDesignedClient.width());
    const int taller = std::max(0, size.height() - kDesignedClient.height());
    const QRect list(0, 64, 281 + wider / 3, 523 + taller);
    ui_->ListBox1->setGeometry(list);
    const int textLeft = list.right() + 8;
    ui_->Memo1->setGeometry(textLeft, 0, size.width() - textLeft, size.height());
    // The find bar sits at the text view's bottom right, clear of its scroll bar.
    const QRect text = ui_->Memo1->geometry();
    ui_->FindBar->move(text.right() - 18 - ui_->FindBar->width(),
                       text.bottom() - 2 - ui_->FindBar->height());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->centralWidget && event->type() == QEvent::Resize) {
        PlaceControls();
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = key->modifiers() == Qt::NoModifier;
        // Down from the search box moves into a non-empty list and selects its first game.
        if (watched == ui_->Edit1 && plain && key->key() == Qt::Key_Down && games_.rowCount() > 0) {
            ui_->ListBox1->setFocus(Qt::TabFocusReason);
            ui_->ListBox1->setCurrentIndex(games_.index(0));
            return true;
        }
        // In the text view Home and End go to the top and the bottom, as in any reader.
        if (watched == ui_->Memo1 && plain &&
            (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
            const bool home = key->key() == Qt::Key_Home;
            ui_->Memo1->moveCursor(home ? QTextCursor::Start : QTextCursor::End);
            QScrollBar* bar = ui_->Memo1->verticalScrollBar();
            bar->setValue(home ? bar->minimum() : bar->maximum());
            return true;
        }
    }
    // The section chooser drops down as soon as a character is typed, without picking an item.
    if (watched == ui_->ComboBox1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            ui_->ComboBox1->showPopup();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::ClearGameList() {
    games_.Clear();
}

void TForm1::AppendGameRows(SharedGameNames names) {
    games_.Append(std::move(names));
}

int TForm1::SelectedGameRow() const {
    return ui_->ListBox1->SelectedRow();
}

// The chooser's first item, "Все разделы", is the window's own: the catalogue sees only the
// folders, and choosing it reads as no choice made.
int TForm1::SectionItemCount() const {
    return ui_->ComboBox1->count() - 1;
}

void TForm1::ClearSectionItems() {
    while (ui_->ComboBox1->count() > 1) {
        ui_->ComboBox1->removeItem(ui_->ComboBox1->count() - 1);
    }
}

void TForm1::AppendSectionItem(const std::string& name) {
    // A combo box selects its first item by itself; the chooser keeps what the user chose.
    const int chosen = ui_->ComboBox1->currentIndex();
    ui_->ComboBox1->addItem(QString::fromStdU16String(DisplayName(name)),
                            QByteArray::fromStdString(name));
    ui_->ComboBox1->setCurrentIndex(chosen);
}

int TForm1::SelectedSectionIndex() const {
    return std::max(-1, ui_->ComboBox1->currentIndex() - 1);
}

std::string TForm1::SectionText() const {
    const QVariant bytes = ui_->ComboBox1->currentData();
    return bytes.isValid() ? bytes.toByteArray().toStdString() : std::string();
}

std::string TForm1::SearchText() const {
    return appliedSearch_;
}

void TForm1::SetEntryText(std::string text) {
    QString shown = DecodeForView(text);
    text = std::string();  // the bytes are not needed once decoded
    entryText_->Show(std::move(shown));
}

void TForm1::ShowMessage(const std::string& text) {
    ShowTitledBox(isVisible() ? this : nullptr, QMessageBox::Information,
                  QString::fromStdString(text));
}

void TForm1::ShowError(const std::string& text) {
    ShowTitledBox(this, QMessageBox::Critical, QString::fromStdString(text));
}

void TForm1::ExitProcess(int status) {
    TerminateNow(status);
}

}  // namespace varmelik
