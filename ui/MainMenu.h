#pragma once

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QObject>
#include <QSet>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QMainWindow;
class QMenu;
namespace Ui {
class MainWindow;
}

namespace varmelik {

class FolderCheck;

// Makes one information window. Each is made when the user first opens it, not at start-up,
// where it would delay the main window, and is kept for the next opening.
using DialogMaker = std::function<std::unique_ptr<QDialog>()>;

struct Dialogs {
    DialogMaker notice;   // NoticeDialog
    DialogMaker history;  // TextWindow::kHistory
    DialogMaker about;    // AboutDialog
    DialogMaker credits;  // TextWindow::kCredits
};

// What the main window's menus do besides listing: "Файл" (fileMenu) asks for a database folder
// or archive, offers the recent ones, minimises and quits; "Вид" (viewMenu) switches the dark theme
// (Theme.h), shows cheat files as lists or as texts ("Коды списком", kept in the settings) and
// zooms the text view, which the cheat list follows; "Справка" (helpMenu) opens the information
// windows, each modally, and the product page in the browser.
class MainMenu final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainMenu)
public:
    // Connects the menu actions of `ui`, the form of `window`.
    MainMenu(QMainWindow* window, const Ui::MainWindow& ui);
    ~MainMenu() override;

    void AttachDialogs(const Dialogs& dialogs);

signals:
    // A folder or an archive file to open as the database, as FileNameBytes gives it.
    void DatabaseChosen(const QByteArray& path);

public slots:
    void ChooseFolder();  // "Открыть папку…": the folder dialog
    void ChooseArchive();  // "Открыть архив…": the file dialog, showing the archives read
    // "Недавние", on opening, with "Очистить список" at its end: a folder or archive that has gone
    // is marked, and choosing it offers to remove it; one that does not answer at once (a share
    // that has gone) is greyed until it does. Never waits for an answer.
    void FillRecentMenu();
    void Minimize();         // "Свернуть"
    void Quit();             // "Выход"
    void ShowAbout();        // "О программе": AboutDialog
    void OpenProductPage();  // "Сайт программы"
    void ShowNotice();       // "Внимание!": the no-guarantee notice, NoticeDialog
    void ShowHistory();      // "История версий": TextWindow::kHistory
    void ShowCredits();      // "Благодарности": TextWindow::kCredits

private:
    struct InfoWindow {
        DialogMaker make;
        std::unique_ptr<QDialog> made;
    };
    static void ShowModal(InfoWindow& info);
    // "Коды списком": checked by default, kept for the next run, unchecked by the switch above a
    // list too.
    void AddCheatListAction(const Ui::MainWindow& ui);
    // A folder or an archive chosen in a dialog (none when cancelled) opened; one whose name is
    // not UTF-8 cannot be, which `notUtf8` (the path for %1) says.
    void OpenChosen(const QString& path, const QString& notUtf8);
    // A recent folder or archive chosen: opened, or, when it has gone, offered for removal.
    void ChooseRecent(const QByteArray& folder);
    // Greys or enables the recent item of `folder` as its last answer says.
    void ShowAnswer(const QByteArray& folder);
    void ShowAnswer(QAction* item);
    void GreyUnanswered();

    QMainWindow* window_;
    QMenu* recentMenu_;
    FolderCheck* folderCheck_;
    QHash<QByteArray, bool> present_;  // each recent item's last answer
    QSet<QByteArray> late_;            // asked about and not answering
    InfoWindow notice_;
    InfoWindow history_;
    InfoWindow about_;
    InfoWindow credits_;
};

}  // namespace varmelik
