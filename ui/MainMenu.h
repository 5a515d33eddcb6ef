#pragma once

#include <QDialog>
#include <QObject>

#include <array>
#include <functional>
#include <memory>

class QMainWindow;
class QMenu;
namespace Ui {
class MainWindow;
}

namespace varmelik {

// Makes one information window. Each is made when the user first opens it, not at start-up,
// where it would delay the main window, and is kept for the next opening.
using DialogMaker = std::function<std::unique_ptr<QDialog>()>;

struct Dialogs {
    DialogMaker notice;   // NoticeDialog
    DialogMaker history;  // HistoryDialog
    DialogMaker about;    // AboutDialog
    DialogMaker credits;  // CreditsDialog
};

// What the main window's menus do besides listing: "Файл" (fileMenu) asks for a database folder,
// offers the recent ones, minimises and quits; "Справка" (helpMenu) opens the information windows,
// each modally, and the product page in the browser.
class MainMenu final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainMenu)
public:
    // Connects the menu actions of `ui`, the form of `window`.
    MainMenu(QMainWindow* window, const Ui::MainWindow& ui);
    ~MainMenu() override;

    void AttachDialogs(const Dialogs& dialogs);

signals:
    // A folder to open as the database, as FileNameBytes gives it.
    void FolderChosen(const QByteArray& folder);

public slots:
    void ChooseFolder();  // "Открыть папку…": the folder dialog
    void FillRecentMenu();  // "Недавние папки", on opening: a folder that has gone is greyed
    void Minimize();        // "Свернуть"
    void Quit();            // "Выход"
    void ShowAbout();        // "О программе": AboutDialog
    void OpenProductPage();  // "Сайт программы"
    void ShowNotice();       // "Внимание!": the no-guarantee notice, NoticeDialog
    void ShowHistory();      // "История версий": HistoryDialog
    void ShowCredits();      // "Благодарности": CreditsDialog

private:
    struct InfoWindow {
        DialogMaker make;
        std::unique_ptr<QDialog> made;
    };
    static void ShowModal(InfoWindow& info);

    QMainWindow* window_;
    QMenu* recentMenu_;
    InfoWindow notice_;
    InfoWindow history_;
    InfoWindow about_;
    InfoWindow credits_;
};

}  // namespace varmelik
