#include "MainMenu.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "DatabaseFolder.h"
#include "FileNames.h"
#include "InfoDialog.h"
#include "build_settings.h"
#include "text_encoding.h"
#include "ui_MainWindow.h"

namespace varmelik {

MainMenu::MainMenu(QMainWindow* window, const Ui::MainWindow& ui)
    : QObject(window), window_(window), recentMenu_(ui.recentMenu) {
    connect(ui.openFolderAction, &QAction::triggered, this, &MainMenu::ChooseFolder);
    connect(ui.recentMenu, &QMenu::aboutToShow, this, &MainMenu::FillRecentMenu);
    connect(ui.minimizeAction, &QAction::triggered, this, &MainMenu::Minimize);
    connect(ui.exitAction, &QAction::triggered, this, &MainMenu::Quit);
    connect(ui.aboutAction, &QAction::triggered, this, &MainMenu::ShowAbout);
    connect(ui.productPageAction, &QAction::triggered, this, &MainMenu::OpenProductPage);
    connect(ui.noticeAction, &QAction::triggered, this, &MainMenu::ShowNotice);
    connect(ui.historyAction, &QAction::triggered, this, &MainMenu::ShowHistory);
    connect(ui.creditsAction, &QAction::triggered, this, &MainMenu::ShowCredits);
}

MainMenu::~MainMenu() = default;

void MainMenu::AttachDialogs(const Dialogs& dialogs) {
    notice_ = {dialogs.notice, nullptr};
    history_ = {dialogs.history, nullptr};
    about_ = {dialogs.about, nullptr};
    credits_ = {dialogs.credits, nullptr};
}

void MainMenu::ChooseFolder() {
    const QString folder = AskForFolder(window_, tr("Открыть папку"));
    if (!folder.isEmpty()) {
        emit FolderChosen(FileNameBytes(folder));
    }
}

void MainMenu::FillRecentMenu() {
    recentMenu_->clear();
    for (const QByteArray& folder : RecentFolders::Load()) {
        QString text = QString::fromStdString(DisplayPath(folder.toStdString()));
        QAction* open = recentMenu_->addAction(text.replace(u'&', QStringLiteral("&&")));
        if (!QFileInfo(FileNameText(folder)).isDir()) {
            open->setEnabled(false);
            open->setToolTip(tr("Этой папки больше нет"));
        }
        connect(open, &QAction::triggered, this, [this, folder] { emit FolderChosen(folder); });
    }
    if (recentMenu_->isEmpty()) {
        recentMenu_->addAction(tr("Пусто"))->setEnabled(false);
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
    if (!info.made && info.make) {
        info.made = info.make();
    }
    if (info.made) {
        info.made->exec();
    }
}

}  // namespace varmelik
