#include "MainMenu.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <array>
#include <string_view>

#include "DatabaseFolder.h"
#include "FileNames.h"
#include "MessageBoxes.h"
#include "ReaderPane.h"
#include "Settings.h"
#include "SlowFolders.h"
#include "TextView.h"
#include "Theme.h"
#include "build_settings.h"
#include "text_encoding.h"
#include "ui_MainWindow.h"

namespace varmelik {
namespace {

// The archives the file dialog shows, by their names' ends. The file chosen is told by its first
// bytes, so an archive named otherwise opens too, from "Все файлы".
constexpr std::array<std::string_view, 9> kArchiveSuffixes{
    ".zip", ".7z", ".tar", ".tar.gz", ".tgz", ".tar.xz", ".txz", ".tar.bz2", ".tbz2"};

// Whether a remembered path is named as an archive: its item then speaks of an archive, not a
// folder, when it has gone or does not answer.
bool NamedAsArchive(const QByteArray& path) {
    const QByteArray name = path.toLower();
    return std::any_of(kArchiveSuffixes.cbegin(), kArchiveSuffixes.cend(),
                       [&name](std::string_view suffix) { return name.endsWith(suffix); });
}

}  // namespace

MainMenu::MainMenu(QMainWindow* window, const Ui::MainWindow& ui)
    : QObject(window),
      window_(window),
      recentMenu_(ui.recentMenu),
      folderCheck_(new FolderCheck(this)) {
    folderCheck_->setObjectName(QStringLiteral("recentFolderCheck"));
    connect(folderCheck_, &FolderCheck::Answered, this,
            [this](const QByteArray& folder, bool present) {
                present_.insert(folder, present);
                late_.remove(folder);
                ShowAnswer(folder);
            });
    connect(ui.openFolderAction, &QAction::triggered, this, &MainMenu::ChooseFolder);
    connect(ui.openArchiveAction, &QAction::triggered, this, &MainMenu::ChooseArchive);
    connect(ui.recentMenu, &QMenu::aboutToShow, this, &MainMenu::FillRecentMenu);
    connect(ui.minimizeAction, &QAction::triggered, this, &MainMenu::Minimize);
    connect(ui.exitAction, &QAction::triggered, this, &MainMenu::Quit);
    connect(ui.aboutAction, &QAction::triggered, this, &MainMenu::ShowAbout);
    connect(ui.productPageAction, &QAction::triggered, this, &MainMenu::OpenProductPage);
    connect(ui.noticeAction, &QAction::triggered, this, &MainMenu::ShowNotice);
    connect(ui.historyAction, &QAction::triggered, this, &MainMenu::ShowHistory);
    connect(ui.creditsAction, &QAction::triggered, this, &MainMenu::ShowCredits);

    // "Вид": the theme, kept for the next run, and the text's size, for this run. Being the
    // actions' own, the keys work wherever the focus is in the window.
    ui.darkThemeAction->setChecked(CurrentTheme() == Theme::Dark);
    connect(ui.darkThemeAction, &QAction::triggered, this,
            [](bool dark) { ChooseTheme(dark ? Theme::Dark : Theme::Light); });
    QList<QKeySequence> zoomIn = QKeySequence::keyBindings(QKeySequence::ZoomIn);
    zoomIn << QKeySequence(Qt::CTRL | Qt::Key_Equal);  // the same key without Shift
    ui.zoomInAction->setShortcuts(zoomIn);
    ui.zoomOutAction->setShortcuts(QKeySequence::ZoomOut);
    ui.actualSizeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    TextView* view = ui.readerPane->View();
    connect(ui.zoomInAction, &QAction::triggered, view, [view] { view->Zoom(1); });
    connect(ui.zoomOutAction, &QAction::triggered, view, [view] { view->Zoom(-1); });
    connect(ui.actualSizeAction, &QAction::triggered, view, [view] { view->Zoom(0); });
    AddCheatListAction(ui);
}

void MainMenu::AddCheatListAction(const Ui::MainWindow& ui) {
    auto* lists = new QAction(tr("Коды &списком"), ui.viewMenu);
    lists->setObjectName(QStringLiteral("cheatListsAction"));
    lists->setCheckable(true);
    ui.viewMenu->addSeparator();
    ui.viewMenu->addAction(lists);
    ReaderPane* reader = ui.readerPane;
    const bool on = Settings::Program().Value(Setting::CheatLists).toBool();
    lists->setChecked(on);
    reader->SetCheatLists(on);
    connect(lists, &QAction::toggled, reader, [reader](bool checked) {
        Settings::Program().Set(Setting::CheatLists, checked);
        reader->SetCheatLists(checked);
    });
    connect(reader, &ReaderPane::CheatListsChanged, lists, &QAction::setChecked);
}

MainMenu::~MainMenu() = default;

void MainMenu::AttachDialogs(const Dialogs& dialogs) {
    // The assignment also destroys a window made earlier, so the next opening uses the new maker.
    notice_ = {dialogs.notice, nullptr};
    history_ = {dialogs.history, nullptr};
    about_ = {dialogs.about, nullptr};
    credits_ = {dialogs.credits, nullptr};
}

void MainMenu::ChooseFolder() {
    OpenChosen(AskForFolder(window_, tr("Открыть папку")),
               tr("Невозможно открыть папку %1: её имя записано не в UTF-8. Перетащите папку в "
                  "окно или назовите её в командной строке."));
}

void MainMenu::ChooseArchive() {
    QStringList patterns;
    for (const std::string_view suffix : kArchiveSuffixes) {
        patterns << u'*' + QLatin1StringView(suffix);
    }
    const QString filters =
        tr("Архивы (%1)").arg(patterns.join(u' ')) + QStringLiteral(";;") + tr("Все файлы (*)");
    OpenChosen(AskForOpenFile(window_, tr("Открыть архив"), filters),
               tr("Невозможно открыть архив %1: его имя записано не в UTF-8. Перетащите архив в "
                  "окно или назовите его в командной строке."));
}

void MainMenu::OpenChosen(const QString& path, const QString& notUtf8) {
    if (path.isEmpty()) {
        return;
    }
#ifdef _WIN32
    Q_UNUSED(notUtf8)
#else
    // Qt hands over a name that is not UTF-8 with U+FFFD in place of its odd bytes, and that path
    // names nothing: say why, and how it still opens.
    if (path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path)) {
        ShowTitledBox(window_, QMessageBox::Information, notUtf8.arg(path));
        return;
    }
#endif
    emit DatabaseChosen(FileNameBytes(path));
}

void MainMenu::FillRecentMenu() {
    recentMenu_->clear();
    for (const QByteArray& folder : RecentFolders::Load()) {
        QString text = QString::fromStdString(DisplayPath(folder.toStdString()));
        QAction* open = recentMenu_->addAction(text.replace(u'&', QStringLiteral("&&")));
        open->setData(folder);
        connect(open, &QAction::triggered, this, [this, folder] { ChooseRecent(folder); });
        folderCheck_->Check(folder);
        ShowAnswer(open);
    }
    if (recentMenu_->isEmpty()) {
        recentMenu_->addAction(tr("Пусто"))->setEnabled(false);
    } else {
        recentMenu_->addSeparator();
        QAction* clear = recentMenu_->addAction(tr("&Очистить список"));
        clear->setObjectName(QStringLiteral("clearRecentAction"));
        connect(clear, &QAction::triggered, this, [] { RecentFolders::Clear(); });
    }
    // A local folder answers within milliseconds; one that has not by then is a share that may
    // take the network's time-out.
    constexpr int kLateMs = 400;
    QTimer::singleShot(kLateMs, this, &MainMenu::GreyUnanswered);
}

void MainMenu::ChooseRecent(const QByteArray& folder) {
    // Gone: nothing to open, and it can be let go.
    if (!present_.value(folder, true) && !late_.contains(folder)) {
        if (AskTitled(window_, tr("Убрать из списка?"))) {
            RecentFolders::Remove(folder);
        }
        return;
    }
    emit DatabaseChosen(folder);
}

void MainMenu::ShowAnswer(const QByteArray& folder) {
    for (QAction* item : recentMenu_->actions()) {
        if (item->data().toByteArray() == folder) {
            ShowAnswer(item);
        }
    }
}

void MainMenu::ShowAnswer(QAction* item) {
    const QByteArray folder = item->data().toByteArray();
    const bool archive = NamedAsArchive(folder);
    if (late_.contains(folder)) {
        item->setEnabled(false);
        item->setToolTip(archive ? tr("Архив не отвечает") : tr("Папка не отвечает"));
        item->setIcon(QIcon());
    } else if (!present_.value(folder, true)) {
        // Still chosen, to be let go: a disabled item could never be removed.
        item->setEnabled(true);
        item->setToolTip(archive ? tr("Этого архива больше нет") : tr("Этой папки больше нет"));
        item->setIcon(recentMenu_->style()->standardIcon(QStyle::SP_MessageBoxWarning));
    } else {
        item->setEnabled(true);
        item->setToolTip(QString());
        item->setIcon(QIcon());
    }
}

void MainMenu::GreyUnanswered() {
    for (QAction* item : recentMenu_->actions()) {
        const QByteArray folder = item->data().toByteArray();
        // The "Пусто" placeholder carries no data and is passed over here.
        if (!folder.isEmpty() && folderCheck_->Pending(folder)) {
            // The mark outlives this opening: until an answer removes it, the folder is greyed
            // from the start next time.
            late_.insert(folder);
            ShowAnswer(item);
        }
    }
}

void MainMenu::Minimize() {
    window_->showMinimized();
}

void MainMenu::Quit() {
    QApplication::quit();
}

void MainMenu::ShowAbout() {
    ShowModal(about_);
}

void MainMenu::OpenProductPage() {
    // Whether a browser was found is not reported, as with any link.
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(kProductUrl)));
}

void MainMenu::ShowNotice() {
    ShowModal(notice_);
}

void MainMenu::ShowHistory() {
    ShowModal(history_);
}

void MainMenu::ShowCredits() {
    ShowModal(credits_);
}

void MainMenu::ShowModal(InfoWindow& info) {
    // Made at most once while the maker succeeds; a maker that returns null is tried again at the
    // next opening. An empty maker is skipped, as calling it would throw.
    if (!info.made && info.make) {
        info.made = info.make();
    }
    if (info.made) {
        // Blocks until the window closes. It is then only hidden, not destroyed, since info keeps
        // owning it.
        info.made->exec();
    }
}

}  // namespace varmelik
