#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Favourites.h"
#include "GameListView.h"
#include "MainWindow.h"
#include "Settings.h"
#include "SlowFolders.h"
#include "Startup.h"
#include "directory.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::GameListModel;

// Favourites kept per database across runs, and going back and forward through the games shown.
class FavouritesTest : public QObject, varmelik::test_support::MainWindowFixture {
    Q_OBJECT

    QMenu* Favourites() const { return Find<QMenu>("favouritesMenu"); }
    QAction* Toggle() const { return Find<QAction>("favouriteToggle"); }
    // The menu's favourite items, as they read.
    QStringList Items() const {
        QStringList items;
        const QList<QAction*> actions = Favourites()->actions();
        for (qsizetype i = 2; i < actions.size(); ++i) {  // past the toggle and the separator
            items << actions[i]->text();
        }
        return items;
    }
    QAction* Item(const QString& text) const {
        for (QAction* action : Favourites()->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        qFatal("no item %s", qPrintable(text));
    }
    QString SelectedRow() const {
        const QModelIndex current = Find<QListView>("gameList")->currentIndex();
        const bool selected = Find<QListView>("gameList")->selectionModel()->isSelected(current);
        return selected ? current.data().toString() : QString();
    }
    void Press(QKeyCombination key) { QTest::keySequence(window_.get(), QKeySequence(key)); }
    QAction* Back() const { return Find<QAction>("backAction"); }
    QAction* Forward() const { return Find<QAction>("forwardAction"); }

private slots:
    // The expected menu titles and item texts below are the Russian ones, so the locale is fixed
    // here rather than taken from the machine.
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    // Runs before each test. Settings have to be cleared and files written before Open(), because
    // the window lists the games and reads the favourites as it opens.
    void init() {
        varmelik::test_support::ClearSettings();  // the settings of this run alone
        Prepare();
        Section(u"NES (ENG)"_s);
        Section(u"PC (RUS)"_s);
        Entry(u"NES (ENG)"_s, u"Contra.txt"_s, "contra codes\n");
        Entry(u"NES (ENG)"_s, u"Tom & Jerry.txt"_s, "tom codes\n");
        Entry(u"PC (RUS)"_s, u"Тетрис.txt"_s, "тетрис\n");
        Open();
    }

    // Just the main window may be visible when a test ends: a message box or menu left open would
    // make the first count 2. After Finish() nothing may remain.
    void cleanup() {
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 1);
        Finish();
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
    }

    void menusReadInOrder() {
        QStringList titles;
        for (QAction* menu : window_->menuBar()->actions()) {
            titles << varmelik::test_support::WithoutMnemonic(menu->text());
        }
        QCOMPARE(titles.indexOf(u"Избранное"_s), titles.indexOf(u"Файл"_s) + 1);
        QCOMPARE(Items(), QStringList{u"Пусто"_s});
        QVERIFY(!Item(u"Пусто"_s)->isEnabled());
        QVERIFY2(!Toggle()->isEnabled(), "no game shown yet");

        // A screen reader reaches the items: menu bar, "Избранное", its menu, the items.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window_->menuBar());
        QStringList reached;
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface* item = bar->child(i);
            if (item->text(QAccessible::Name) != u"Избранное"_s) {
                continue;
            }
            for (int m = 0; m < item->childCount(); ++m) {
                for (int j = 0; j < item->child(m)->childCount(); ++j) {
                    reached << item->child(m)->child(j)->text(QAccessible::Name);
                }
            }
        }
        QVERIFY2(reached.contains(u"Добавить в избранное"_s), qPrintable(reached.join(u", ")));
        QVERIFY2(reached.contains(u"Пусто"_s), qPrintable(reached.join(u", ")));
    }

    void ctrlDAddsAndRemovesTheGameShownAndARestartKeepsThem() {
        Select(u"Тетрис.txt"_s);
        QCOMPARE(varmelik::test_support::WithoutMnemonic(Toggle()->text()),
                 u"Добавить в избранное"_s);
        Press(Qt::CTRL | Qt::Key_D);
        QCOMPARE(varmelik::test_support::WithoutMnemonic(Toggle()->text()),
                 u"Убрать из избранного"_s);
        Select(u"Tom & Jerry.txt"_s);
        Press(Qt::CTRL | Qt::Key_D);
        Select(u"Contra.txt"_s);
        QCOMPARE(varmelik::test_support::WithoutMnemonic(Toggle()->text()),
                 u"Добавить в избранное"_s);
        // In the list's order, whatever the order they were added in.
        QCOMPARE(Items(),
                 (QStringList{u"Tom && Jerry.txt — NES (ENG)"_s, u"Тетрис.txt — PC (RUS)"_s}));

        // The row shows a star, says so to a screen reader and keeps its name.
        const QAbstractItemModel* games = Find<QListView>("gameList")->model();
        const QModelIndex tetris =
            games->index(static_cast<int>(Rows().indexOf(u"Тетрис.txt"_s)), 0);
        QVERIFY(tetris.data(GameListModel::kFavouriteRole).toBool());
        QCOMPARE(tetris.data(Qt::DisplayRole).toString(), u"Тетрис.txt"_s);
        QCOMPARE(tetris.data(Qt::AccessibleDescriptionRole).toString(),
                 u"PC (RUS) / Тетрис.txt, в избранном"_s);
        const QModelIndex contra =
            games->index(static_cast<int>(Rows().indexOf(u"Contra.txt"_s)), 0);
        QVERIFY(!contra.data(GameListModel::kFavouriteRole).toBool());

        // Written at once: a fresh window, as after the program was killed, has them.
        window_.reset();
        Open();
        QCOMPARE(Items(),
                 (QStringList{u"Tom && Jerry.txt — NES (ENG)"_s, u"Тетрис.txt — PC (RUS)"_s}));
        Select(u"Тетрис.txt"_s);
        Press(Qt::CTRL | Qt::Key_D);
        QCOMPARE(Items(), QStringList{u"Tom && Jerry.txt — NES (ENG)"_s});
        window_.reset();
        Open();
        QCOMPARE(Items(), QStringList{u"Tom && Jerry.txt — NES (ENG)"_s});
    }

    void choosingOneListsItsSectionAndShowsIt() {
        Select(u"Tom & Jerry.txt"_s);
        Press(Qt::CTRL | Qt::Key_D);
        auto* search = Find<QLineEdit>("searchBox");
        search->setText(u"Тет"_s);
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(Rows(), QStringList{u"Тетрис.txt"_s});
        // The favourite isn't among the rows at this point, since the search left just
        // "Тетрис.txt". Triggering it therefore has to switch the section, empty the search box
        // and list both NES games before its row can be selected.
        Item(u"Tom && Jerry.txt — NES (ENG)"_s)->trigger();
        QCOMPARE(Find<QComboBox>("sectionChooser")->currentText(), u"NES (ENG)"_s);
        QCOMPARE(search->text(), QString());
        QCOMPARE(Rows(), (QStringList{u"Contra.txt"_s, u"Tom & Jerry.txt"_s}));
        QCOMPARE(SelectedRow(), u"Tom & Jerry.txt"_s);
        QCOMPARE(Text(), u"tom codes"_s);
    }

    // Ctrl+D in the search box is the favourite's key, also where Qt's Linux keys make it Delete:
    // with no game shown it does nothing, with one it adds it. (Offscreen has Qt's default keys,
    // where Ctrl+D is no Delete; run on xcb, this shows the box losing a letter without the fix.)
    void ctrlDInTheSearchBoxNeverEditsIt() {
        auto* search = Find<QLineEdit>("searchBox");
        search->setFocus();
        search->setText(u"Contra"_s);
        search->setCursorPosition(0);
        QTest::keyClick(search, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(search->text(), u"Contra"_s);
        QCOMPARE(Items(), QStringList{u"Пусто"_s});
        Select(u"Contra.txt"_s);
        search->setFocus();
        QTest::keyClick(search, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(search->text(), u"Contra"_s);
        QCOMPARE(Items(), QStringList{u"Contra.txt — NES (ENG)"_s});
    }

    // A game whose file has gone: its row selected, the box says so and the last game's text
    // stays, but Ctrl+D is for the game selected, not for the one whose text is still shown.
    void ctrlDIsForTheGameSelectedEvenWhenItCannotBeRead() {
        Select(u"Contra.txt"_s);
        QVERIFY(QFile::remove(Root() + u"/NES (ENG)/Tom & Jerry.txt"_s));
        {
            const varmelik::test_support::BoxRecorder boxes;
            Select(u"Tom & Jerry.txt"_s);
            QCOMPARE(boxes.Boxes().size(), 1);
        }
        QCOMPARE(Text(), u"contra codes"_s);
        Press(Qt::CTRL | Qt::Key_D);
        QCOMPARE(Items(), QStringList{u"Tom && Jerry.txt — NES (ENG)"_s});
    }

    // Its file gone, a favourite is marked, and choosing it offers to remove it: only Yes does.
    void aFavouriteWhoseFileHasGoneCanBeRemoved() {
        Select(u"Contra.txt"_s);
        Press(Qt::CTRL | Qt::Key_D);
        Select(u"Tom & Jerry.txt"_s);
        QVERIFY(QFile::remove(Root() + u"/NES (ENG)/Contra.txt"_s));
        emit Favourites()->aboutToShow();
        QAction* contra = Item(u"Contra.txt — NES (ENG)"_s);
        QTRY_COMPARE(contra->toolTip(), u"Файл этой игры не найден"_s);
        QVERIFY(contra->isEnabled());
        {
            const varmelik::test_support::BoxRecorder no(QMessageBox::No);
            contra->trigger();
            QCOMPARE(no.Boxes().size(), 1);
            QCOMPARE(no.Boxes().front().text, u"Убрать из избранного?"_s);
        }
        QCOMPARE(Items(), QStringList{u"Contra.txt — NES (ENG)"_s});
        QCOMPARE(Text(), u"tom codes"_s);
        {
            const varmelik::test_support::BoxRecorder yes(QMessageBox::Yes);
            Item(u"Contra.txt — NES (ENG)"_s)->trigger();
        }
        QCOMPARE(Items(), QStringList{u"Пусто"_s});
        window_.reset();
        Open();
        QCOMPARE(Items(), QStringList{u"Пусто"_s});
    }

    // Two copies of the program open at once: each keeps what the other added or removed, as
    // each writes the key of the favourite it changed, not its whole list.
    void twoCopiesKeepEachOthersFavourites() {
        Select(u"Contra.txt"_s);
        Press(Qt::CTRL | Qt::Key_D);
        Select(u"Tom & Jerry.txt"_s);
        Press(Qt::CTRL | Qt::Key_D);
        // The other copy, with the settings file as it was when it started.
        varmelik::Settings other(varmelik::Settings::Program().FileName());
        const QString database = varmelik::DatabaseKey(
            varmelik::CanonicalPath(QFile::encodeName(Root()).toStdString()).value(), {});
        varmelik::FavouriteStore otherStore(database, {}, other);
        otherStore.Toggle({"PC (RUS)", "Тетрис.txt"});
        otherStore.Toggle({"NES (ENG)", "Contra.txt"});

        Select(u"Tom & Jerry.txt"_s);
        Press(Qt::CTRL | Qt::Key_D);
        Select(u"Contra.txt"_s);
        Press(Qt::CTRL | Qt::Key_D);
        QCOMPARE(Items(), (QStringList{u"Contra.txt — NES (ENG)"_s, u"Тетрис.txt — PC (RUS)"_s}));
        otherStore.Reload();
        QCOMPARE(otherStore.All().size(), 2U);
        // What the other copy did shows in the menu when it opens, with no change here.
        otherStore.Toggle({"PC (RUS)", "Тетрис.txt"});
        emit Favourites()->aboutToShow();
        QCOMPARE(Items(), QStringList{u"Contra.txt — NES (ENG)"_s});
    }

#ifndef _WIN32
    // Folders whose names are not UTF-8 are each a database of their own, and one reached through
    // a link is the folder it leads to.
    void aDatabaseIsKnownByItsFolderBytesAndThroughLinks() {
        const QByteArray base = QFile::encodeName(dir_->path());
        // "Игры" in Windows-1251 and in KOI8-R: neither is UTF-8, and a QString loses both.
        const QByteArray first = base + "/\xC8\xE3\xF0\xFB";
        const QByteArray second = base + "/\xE9\xC7\xD2\xD9";
        for (const QByteArray& folder : {first, second}) {
            QVERIFY(std::filesystem::create_directories(folder.toStdString() + "/files/NES (ENG)"));
            std::ofstream(folder.toStdString() + "/files/NES (ENG)/Contra.txt") << "contra\n";
        }
        std::filesystem::create_directory_symlink(first.toStdString(),
                                                  (base + "/link").toStdString());

        QVERIFY(window_->OpenFolder(first));
        Select(u"Contra.txt"_s);
        Press(Qt::CTRL | Qt::Key_D);
        QCOMPARE(Items(), QStringList{u"Contra.txt — NES (ENG)"_s});
        QVERIFY(window_->OpenFolder(second));
        QCOMPARE(Items(), QStringList{u"Пусто"_s});
        QVERIFY(window_->OpenFolder(base + "/link"));
        QCOMPARE(Items(), QStringList{u"Contra.txt — NES (ENG)"_s});
    }

    void namesThatAreNotUtf8AreKept() {
        // "Игра.txt" in Windows-1251, as a folder copied from Windows keeps it.
        const QByteArray name = "\xC8\xE3\xF0\xE0.txt";
        std::ofstream(QFile::encodeName(Root() + u"/PC (RUS)/"_s).append(name).toStdString())
            << "igra\n";
        QVERIFY(window_->OpenFolder(QFile::encodeName(Root())));
        Select(u"Игра.txt"_s);
        QCOMPARE(Text(), u"igra"_s);
        Press(Qt::CTRL | Qt::Key_D);
        window_.reset();
        Open();
        QAction* igra = Item(u"Игра.txt — PC (RUS)"_s);
        // Its file is found by its bytes: the item is not marked gone once the check has answered.
        emit Favourites()->aboutToShow();
        auto* check = window_->findChild<varmelik::FolderCheck*>(u"favouriteFileCheck"_s);
        QTRY_VERIFY(!check->AnyPending());
        QVERIFY(igra->icon().isNull());
        igra->trigger();
        QCOMPARE(Rows(), (QStringList{u"Игра.txt"_s, u"Тетрис.txt"_s}));
        QCOMPARE(SelectedRow(), u"Игра.txt"_s);
        QCOMPARE(Text(), u"igra"_s);
    }
#endif

    void goMenuSitsBetweenViewAndHelp() {
        QStringList titles;
        for (QAction* menu : window_->menuBar()->actions()) {
            titles << varmelik::test_support::WithoutMnemonic(menu->text());
        }
        const qsizetype go = titles.indexOf(u"Переход"_s);
        QCOMPARE(go, titles.indexOf(u"Вид"_s) + 1);
        QCOMPARE(titles.indexOf(u"Справка"_s), go + 1);
        QCOMPARE(varmelik::test_support::WithoutMnemonic(Find<QMenu>("goMenu")->title()),
                 u"Переход"_s);
        QCOMPARE(Find<QMenu>("goMenu")->actions(), (QList<QAction*>{Back(), Forward()}));
        QCOMPARE(varmelik::test_support::WithoutMnemonic(Back()->text()), u"Назад"_s);
        QCOMPARE(varmelik::test_support::WithoutMnemonic(Forward()->text()), u"Вперёд"_s);
        // Alt with the arrows and the keyboard's own keys; never Backspace, which edits text.
        QCOMPARE(Back()->shortcuts(),
                 (QList<QKeySequence>{Qt::ALT | Qt::Key_Left, QKeySequence(Qt::Key_Back)}));
        QCOMPARE(Forward()->shortcuts(),
                 (QList<QKeySequence>{Qt::ALT | Qt::Key_Right, QKeySequence(Qt::Key_Forward)}));
        for (const QAction* action : {Back(), Forward()}) {
            QVERIFY(!action->shortcuts().contains(QKeySequence(Qt::Key_Backspace)));
        }
    }

    void backAndForwardAreGreyedWhileThereIsNowhereToGo() {
        QVERIFY(!Back()->isEnabled());
        QVERIFY(!Forward()->isEnabled());
        Select(u"Contra.txt"_s);
        QVERIFY(!Back()->isEnabled());
        Select(u"Tom & Jerry.txt"_s);
        QVERIFY(Back()->isEnabled());
        QVERIFY(!Forward()->isEnabled());
        Press(Qt::ALT | Qt::Key_Left);
        QCOMPARE(Text(), u"contra codes"_s);
        QVERIFY(!Back()->isEnabled());
        QVERIFY(Forward()->isEnabled());
        Press(Qt::Key_Forward);
        QCOMPARE(Text(), u"tom codes"_s);
        QVERIFY(Back()->isEnabled());
        QVERIFY(!Forward()->isEnabled());

        // The button pressed over a row goes back; it does not pick the row under it.
        auto* list = Find<QListView>("gameList");
        const QRect tetris = list->visualRect(list->model()->index(2, 0));
        QCOMPARE(list->model()->index(2, 0).data().toString(), u"Тетрис.txt"_s);
        QTest::mouseClick(list->viewport(), Qt::BackButton, {}, tetris.center());
        QCOMPARE(Text(), u"contra codes"_s);
        QCOMPARE(SelectedRow(), u"Contra.txt"_s);
        QTest::mouseClick(list->viewport(), Qt::BackButton, {}, tetris.center());  // greyed
        QCOMPARE(SelectedRow(), u"Contra.txt"_s);
        // Over a widget the window gained since it was built.
        auto* later = new QListView(window_->centralWidget());
        later->show();
        QTest::mouseClick(later->viewport(), Qt::ForwardButton);
        QCOMPARE(Text(), u"tom codes"_s);
        delete later;

        QVERIFY(window_->OpenFolder(QFile::encodeName(Root())));
        QVERIFY(!Back()->isEnabled());
        QVERIFY(!Forward()->isEnabled());
    }

    // With nowhere to go, Alt+Left reaches the focused control, which makes nothing of it.
    void altLeftWithNowhereToGoLeavesTheFocusedControlAlone_data() {
        QTest::addColumn<QString>("control");
        for (const char* control : {"gameList", "sectionChooser", "searchBox", "textView"}) {
            QTest::newRow(control) << QString::fromLatin1(control);
        }
    }

    void altLeftWithNowhereToGoLeavesTheFocusedControlAlone() {
        QFETCH(QString, control);
        Select(u"Tom & Jerry.txt"_s);
        auto* chooser = Find<QComboBox>("sectionChooser");
        chooser->setCurrentIndex(1);
        auto* search = Find<QLineEdit>("searchBox");
        search->setText(u"Tom"_s);
        auto* focused = window_->findChild<QWidget*>(control);
        focused->setFocus();
        QVERIFY(!Back()->isEnabled());
        Press(Qt::ALT | Qt::Key_Left);
        QCOMPARE(SelectedRow(), u"Tom & Jerry.txt"_s);
        QCOMPARE(Text(), u"tom codes"_s);
        QCOMPARE(chooser->currentIndex(), 1);
        QCOMPARE(search->text(), u"Tom"_s);
        QCOMPARE(search->cursorPosition(), 3);
    }

    // Going back or forward moves a position within the history Contra, Tom & Jerry, Тетрис and
    // adds no entry.
    void backAndForwardGoThroughTheGamesShown() {
        Select(u"Contra.txt"_s);
        Select(u"Tom & Jerry.txt"_s);
        Select(u"Тетрис.txt"_s);
        Press(Qt::ALT | Qt::Key_Left);
        QCOMPARE(SelectedRow(), u"Tom & Jerry.txt"_s);
        QCOMPARE(Text(), u"tom codes"_s);
        Press(Qt::ALT | Qt::Key_Left);
        QCOMPARE(Text(), u"contra codes"_s);
        Press(Qt::ALT | Qt::Key_Left);  // nothing before the first
        QCOMPARE(Text(), u"contra codes"_s);
        // One step forward from Contra reaches Tom & Jerry, which also shows that the extra press
        // before the first game didn't move the position.
        Press(Qt::ALT | Qt::Key_Right);
        QCOMPARE(SelectedRow(), u"Tom & Jerry.txt"_s);
        // The mouse's back button, anywhere over the window.
        QTest::mouseClick(Find<QListView>("gameList")->viewport(), Qt::BackButton);
        QCOMPARE(Text(), u"contra codes"_s);
        QTest::mouseClick(Find<QWidget>("textView"), Qt::ForwardButton);
        QCOMPARE(Text(), u"tom codes"_s);

        // Showing a game after going back drops the games ahead.
        Press(Qt::ALT | Qt::Key_Left);
        // The history was Contra, Tom & Jerry, Тетрис with Contra shown. Selecting Тетрис here
        // cuts it to Contra, Тетрис, so forward finds nothing and back lands on Contra, not on Tom
        // & Jerry.
        Select(u"Тетрис.txt"_s);
        Press(Qt::ALT | Qt::Key_Right);
        QCOMPARE(Text(), u"тетрис"_s);
        Press(Qt::ALT | Qt::Key_Left);
        QCOMPARE(Text(), u"contra codes"_s);
    }

    // History doesn't depend on the current rows: Contra's text returns although the search has
    // filtered it out, with no row selected. Going forward selects Тетрис again because that row
    // is still listed.
    void aGameNoLongerListedStillShows() {
        Select(u"Contra.txt"_s);
        Select(u"Тетрис.txt"_s);
        auto* search = Find<QLineEdit>("searchBox");
        search->setText(u"Тет"_s);
        QTest::keyClick(search, Qt::Key_Return);
        Press(Qt::ALT | Qt::Key_Left);
        QCOMPARE(Text(), u"contra codes"_s);
        QCOMPARE(SelectedRow(), QString());
        Press(Qt::ALT | Qt::Key_Right);
        QCOMPARE(SelectedRow(), u"Тетрис.txt"_s);
    }

    void anotherDatabaseStartsANewHistory() {
        Select(u"Contra.txt"_s);
        Select(u"Тетрис.txt"_s);
        // Opening the same folder again is enough to empty the history. Going back must then leave
        // the text as it was right after opening.
        QVERIFY(window_->OpenFolder(QFile::encodeName(Root())));
        const QString welcome = Text();
        Press(Qt::ALT | Qt::Key_Left);
        QCOMPARE(Text(), welcome);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(FavouritesTest)
#include "favourites_test.moc"
