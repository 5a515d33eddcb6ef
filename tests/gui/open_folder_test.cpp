#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "DatabaseFolder.h"
#include "FileNames.h"
#include "InfoDialog.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "SlowFolders.h"
#include "Startup.h"
#include "archive_maker.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::test_support::ArchiveKind;
using varmelik::test_support::BoxRecorder;

// Another database than the one the window started on: "Файл" → "Открыть папку…" and "Открыть
// архив…", a folder or a file dropped on the window, and "Недавние", kept between runs.
class OpenFolderTest final : public QObject, public varmelik::test_support::MainWindowFixture {
    Q_OBJECT

    // A second database beside the first: `holder`/files/Consoles/Beta.txt.
    QString OtherDatabase(const QString& holder = u"other"_s) {
        QString folder = dir_->filePath(holder);
        [&] { QVERIFY(QDir(folder).mkpath(u"files/Consoles"_s)); }();
        varmelik::test_support::WriteFile(folder + u"/files/Consoles/Beta.txt"_s, "beta codes\n");
        return folder;
    }
    // The second database kept in an archive, `name` and the kind's extension beside the first:
    // Consoles/Beta.txt, or files/Consoles/Beta.txt inside.
    QString ArchivedDatabase(const QString& name, ArchiveKind kind, bool inFiles = false) {
        QString path = dir_->filePath(
            name + QLatin1StringView(varmelik::test_support::ArchiveExtension(kind)));
        const std::string lead = inFiles ? "files/" : "";
        varmelik::test_support::WriteArchive(varmelik::FileNameBytes(path).toStdString(), kind,
                                             {{lead + "Consoles/Beta.txt", "beta codes\n"}});
        return path;
    }
    void ChooseArchiveInDialog(const QString& archive) {
        varmelik::SetNextOpenFileAnswer([archive](const QString&) { return archive; });
        Find<QAction>("openArchiveAction")->trigger();
        varmelik::SetNextOpenFileAnswer({});
    }
    void ChooseInDialog(const QString& folder) {
        varmelik::SetNextFolderAnswer([folder] { return folder; });
        Find<QAction>("openFolderAction")->trigger();
        varmelik::SetNextFolderAnswer({});
    }
    // "Недавние" as the user sees it opened: each item (or "Пусто"), its text and whether it can
    // be chosen.
    QList<QPair<QString, bool>> RecentItems() const {
        auto* menu = Find<QMenu>("recentMenu");
        emit menu->aboutToShow();
        // Each folder is asked about off the window's thread.
        auto* check = window_->findChild<varmelik::FolderCheck*>(u"recentFolderCheck"_s);
        [check] { QTRY_VERIFY(check != nullptr && !check->AnyPending()); }();
        QList<QPair<QString, bool>> items;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                break;  // "Очистить список" follows
            }
            items.append({action->text(), action->isEnabled()});
        }
        return items;
    }
    static QString Welcome() { return varmelik::ResourceText(u":/texts/welcome.txt"_s); }
    // Sends a drag of `urls` over the window and, when it is taken, drops it.
    bool Drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = window_->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &drop);
        return drop.isAccepted();
    }

private slots:
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    void init() {
        varmelik::test_support::ClearSettings();
        Prepare();
        Section(u"Games"_s);
        Entry(u"Games"_s, u"Alpha.txt"_s, "alpha codes\n");
        Entry(u"Games"_s, u"Beta Quest.txt"_s, "quest codes\n");
        Open();
    }

    void cleanup() {
        Finish();
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
    }

    void chosenFolderReplacesTheDatabaseAndKeepsTheSearch() {
        Find<QLineEdit>("searchBox")->setText(u"Beta"_s);
        QTest::keyClick(Find<QLineEdit>("searchBox"), Qt::Key_Return);
        QCOMPARE(Rows(), QStringList{u"Beta Quest.txt"_s});
        Find<QListView>("gameList")
            ->setCurrentIndex(Find<QListView>("gameList")->model()->index(0, 0));
        QCOMPARE(Text(), u"quest codes"_s);

        // The folder holding "files" stands for its database, as on the command line.
        ChooseInDialog(OtherDatabase());
        QCOMPARE(ChooserItems(), (QStringList{u"Все разделы"_s, u"Consoles"_s}));
        QCOMPARE(Find<QLineEdit>("searchBox")->text(), u"Beta"_s);
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});
        QCOMPARE(Text(), Welcome());
        QVERIFY(Find<QComboBox>("sectionChooser")->toolTip().endsWith(u"files"_s));
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 1);
    }

    void folderThatCannotBeOpenedKeepsTheDatabase() {
        const BoxRecorder boxes;
        const QString gone = dir_->filePath(u"gone"_s);
        ChooseInDialog(gone);
        QCOMPARE(boxes.Boxes().size(), 1);
        QCOMPARE(boxes.Boxes().front().text,
                 u"Невозможно открыть папку "_s +
                     QString::fromStdString(
                         varmelik::LocateDatabase(varmelik::FileNameBytes(gone), {}).label));
        QVERIFY(window_->isVisible());
        QCOMPARE(Rows(), (QStringList{u"Alpha.txt"_s, u"Beta Quest.txt"_s}));
        QCOMPARE(ChooserItems(), (QStringList{u"Все разделы"_s, u"Games"_s}));
        QVERIFY(RecentItems().front().first != gone);

        // Cancelling the dialog changes nothing either.
        ChooseInDialog(QString());
        QCOMPARE(boxes.Boxes().size(), 1);
        QCOMPARE(Rows(), (QStringList{u"Alpha.txt"_s, u"Beta Quest.txt"_s}));
    }

    void droppedFolderOpens() {
        const QString other = OtherDatabase();
        QVERIFY(!Drop({QUrl::fromLocalFile(other), QUrl::fromLocalFile(Root())}));
        QVERIFY(!Drop({QUrl::fromLocalFile(dir_->filePath(u"gone"_s))}));
        QCOMPARE(Rows(), (QStringList{u"Alpha.txt"_s, u"Beta Quest.txt"_s}));

        QVERIFY(Drop({QUrl::fromLocalFile(other)}));
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});
    }

    // A dropped file is taken as an archive: one opens, one that is none says so and the database
    // stays.
    void droppedFileIsOpenedAsAnArchive() {
        {
            const BoxRecorder boxes;
            const QString file = Root() + u"/Games/Alpha.txt"_s;
            QVERIFY(Drop({QUrl::fromLocalFile(file)}));
            QCOMPARE(boxes.Boxes().size(), 1);
            QCOMPARE(boxes.Boxes().front().text,
                     u"Файл "_s + file + u" — не архив zip, 7z или tar."_s);
            QCOMPARE(Rows(), (QStringList{u"Alpha.txt"_s, u"Beta Quest.txt"_s}));
        }
        const QString archive = ArchivedDatabase(u"dropped"_s, ArchiveKind::TarXz);
        QVERIFY(Drop({QUrl::fromLocalFile(archive)}));
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});
        QCOMPARE(RecentItems().front(), (QPair<QString, bool>{archive, true}));
    }

    // "Открыть архив…" and its key ask for a file, showing the archives read and every file;
    // cancelling changes nothing.
    void archiveItemAndItsKeyAskForAnArchive() {
        QStringList asked;
        varmelik::SetNextOpenFileAnswer([&asked](const QString& filters) {
            asked << filters;
            return QString();
        });
        const QScopeGuard unset([] { varmelik::SetNextOpenFileAnswer({}); });
        Find<QAction>("openArchiveAction")->trigger();
        QTest::keySequence(window_.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
        const QString offered =
            u"Архивы (*.zip *.7z *.tar *.tar.gz *.tgz *.tar.xz *.txz *.tar.bz2 *.tbz2);;"
            u"Все файлы (*)"_s;
        QCOMPARE(asked, (QStringList{offered, offered}));
        QCOMPARE(Rows(), (QStringList{u"Alpha.txt"_s, u"Beta Quest.txt"_s}));
        QCOMPARE(RecentItems(), (QList<QPair<QString, bool>>{{u"Пусто"_s, false}}));
    }

    // The archive chosen replaces the database as a folder would, and is remembered.
    void chosenArchiveOpensFromTheItemAndItsKey() {
        Find<QLineEdit>("searchBox")->setText(u"Beta"_s);
        QTest::keyClick(Find<QLineEdit>("searchBox"), Qt::Key_Return);
        const QString zip = ArchivedDatabase(u"codes"_s, ArchiveKind::Zip);
        ChooseArchiveInDialog(zip);
        QCOMPARE(ChooserItems(), (QStringList{u"Все разделы"_s, u"Consoles"_s}));
        QCOMPARE(Find<QLineEdit>("searchBox")->text(), u"Beta"_s);
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});
        QCOMPARE(Text(), Welcome());
        Find<QListView>("gameList")
            ->setCurrentIndex(Find<QListView>("gameList")->model()->index(0, 0));
        QCOMPARE(Text(), u"beta codes"_s);

        // A 7z holding "files", by the key.
        QString sevenZip = ArchivedDatabase(u"more"_s, ArchiveKind::SevenZip, true);
        varmelik::SetNextOpenFileAnswer([sevenZip](const QString&) { return sevenZip; });
        QTest::keySequence(window_.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
        varmelik::SetNextOpenFileAnswer({});
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});
        QVERIFY(Find<QComboBox>("sectionChooser")
                    ->toolTip()
                    .startsWith(QDir::toNativeSeparators(sevenZip)));
        QCOMPARE(RecentItems(), (QList<QPair<QString, bool>>{{sevenZip, true}, {zip, true}}));
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 1);
    }

    // A file that is no archive, from the dialog: said so, and the database stays.
    void chosenFileThatIsNoArchiveKeepsTheDatabase() {
        const BoxRecorder boxes;
        const QString file = Root() + u"/Games/Alpha.txt"_s;
        ChooseArchiveInDialog(file);
        QCOMPARE(boxes.Boxes().size(), 1);
        QCOMPARE(boxes.Boxes().front().text, u"Файл "_s + file + u" — не архив zip, 7z или tar."_s);
        QCOMPARE(Rows(), (QStringList{u"Alpha.txt"_s, u"Beta Quest.txt"_s}));
        QCOMPARE(RecentItems(), (QList<QPair<QString, bool>>{{u"Пусто"_s, false}}));
    }

    // A remembered archive is a file: there, it opens again from "Недавние"; gone, it says so.
    void recentArchiveIsThereUntilItHasGone() {
        const QString archive = ArchivedDatabase(u"codes"_s, ArchiveKind::TarBz2);
        const QString folder = OtherDatabase();
        ChooseArchiveInDialog(archive);
        ChooseInDialog(Root());
        varmelik::RecentFolders::Add(varmelik::FileNameBytes(folder));
        QCOMPARE(RecentItems(),
                 (QList<QPair<QString, bool>>{{folder, true}, {Root(), true}, {archive, true}}));
        auto* menu = Find<QMenu>("recentMenu");
        QVERIFY(menu->actions().at(2)->icon().isNull());  // no warning
        menu->actions().at(2)->trigger();
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});
        QCOMPARE(RecentItems().front().first, archive);

        QVERIFY(QFile::remove(archive));
        varmelik::test_support::RemoveTree(folder);
        RecentItems();
        QCOMPARE(menu->actions().at(0)->toolTip(), u"Этого архива больше нет"_s);
        QCOMPARE(menu->actions().at(1)->toolTip(), u"Этой папки больше нет"_s);
    }

    void textSearchPhraseIsNotMarkedInTheNextWelcome() {
        // A phrase the welcome text holds too.
        Entry(u"Games"_s, u"Gamma.txt"_s, "PlayStation codes\n");
        QTest::keyClick(Find<QLineEdit>("searchBox"), Qt::Key_Return);
        QTest::keySequence(window_.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
        Find<QLineEdit>("findEdit")->setText(u"PlayStation"_s);
        QTest::keyClick(Find<QLineEdit>("findEdit"), Qt::Key_Return);
        QTRY_VERIFY(!window_->TextSearchRunning());
        QCOMPARE(Rows(), QStringList{u"Gamma.txt"_s});

        ChooseInDialog(OtherDatabase());
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});
        QTRY_VERIFY(!window_->EntryTextLoading());
        auto* text = Find<QPlainTextEdit>("textView");
        QCOMPARE(text->toPlainText(), Welcome());
        QVERIFY(!text->textCursor().hasSelection());
        QCOMPARE(text->extraSelections().size(), 0);
    }

#ifndef _WIN32
    // Linux names are bytes: a folder whose name is not UTF-8 opens when dropped, and from the
    // dialog, which loses its bytes, it ends in a box that says why.
    void folderNamedInOtherBytesOpensWhenDropped() {
        const QByteArray odd = QFile::encodeName(dir_->path()) + "/\xC8\xE3\xF0\xFB";
        QVERIFY(std::filesystem::create_directories(odd.toStdString() + "/files/Consoles"));
        { std::ofstream(odd.toStdString() + "/files/Consoles/Odd.txt") << "odd codes\n"; }
        QMimeData data;
        data.setData(u"text/uri-list"_s, "file://" + odd.toPercentEncoding("/") + "\r\n");
        const QPoint at = window_->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &drop);
        QCOMPARE(Rows(), QStringList{u"Odd.txt"_s});
        QCOMPARE(varmelik::RecentFolders::Load().front(), odd);
        // Its item in "Недавние" is asked about by its bytes too: there, so enabled.
        QVERIFY(RecentItems().front().second);

        Open();
        const BoxRecorder boxes;
        ChooseInDialog(QFile::decodeName(odd));
        QCOMPARE(boxes.Boxes().size(), 1);
        QVERIFY(boxes.Boxes().front().text.contains(u"UTF-8"_s));
        QCOMPARE(Rows(), (QStringList{u"Alpha.txt"_s, u"Beta Quest.txt"_s}));
        // An archive so named, chosen in the file dialog, likewise.
        const QByteArray oddArchive = QFile::encodeName(dir_->path()) + "/\xC8\xE3\xF0\xFB.zip";
        { std::ofstream(oddArchive.toStdString()) << "PK"; }
        varmelik::SetNextOpenFileAnswer(
            [&oddArchive](const QString&) { return QFile::decodeName(oddArchive); });
        Find<QAction>("openArchiveAction")->trigger();
        varmelik::SetNextOpenFileAnswer({});
        QCOMPARE(boxes.Boxes().size(), 2);
        QCOMPARE(boxes.Boxes().back().text,
                 u"Невозможно открыть архив "_s + QFile::decodeName(oddArchive) +
                     u": его имя записано не в UTF-8. Перетащите архив в окно или назовите его "
                     u"в командной строке."_s);
        QCOMPARE(Rows(), (QStringList{u"Alpha.txt"_s, u"Beta Quest.txt"_s}));
        varmelik::test_support::RemoveTree(QFile::decodeName(odd));
    }
#endif

    // A remembered folder on a share that has gone answers only after the network gives up: the
    // menu opens at once, greys it while it does not answer, and offers it again once it does.
    void recentFolderThatDoesNotAnswerIsGreyedWithoutWaiting() {
        const QString slow = OtherDatabase(u"slow"_s);
        ChooseInDialog(slow);
        ChooseInDialog(Root());
        const auto answer = std::make_shared<QSemaphore>();
        varmelik::FolderCheck::SetProbeForTesting([answer, slow](const QByteArray& folder) {
            if (varmelik::FileNameText(folder) == slow) {
                answer->acquire();
            }
            return true;
        });
        const QScopeGuard usual([] { varmelik::FolderCheck::SetProbeForTesting({}); });
        auto* menu = Find<QMenu>("recentMenu");
        emit menu->aboutToShow();
        const auto item = [menu](int i) { return menu->actions().at(i); };
        QCOMPARE(item(1)->text(), slow);
        QTRY_VERIFY(!item(1)->isEnabled());
        QCOMPARE(item(1)->toolTip(), u"Папка не отвечает"_s);
        QVERIFY(item(0)->isEnabled());
        // Opened again while it still does not answer: greyed at once.
        emit menu->aboutToShow();
        QVERIFY(!item(1)->isEnabled());

        answer->release();
        QTRY_VERIFY(item(1)->isEnabled());
        QVERIFY(item(1)->toolTip() != u"Папка не отвечает"_s);
    }

    // Choosing a folder that does not answer: the pointer shows the wait, Esc gives it up, and an
    // answer that comes while waiting is taken.
    void folderThatDoesNotAnswerCanBeGivenUpWithEscape() {
        const auto never = std::make_shared<QSemaphore>();
        Qt::CursorShape shown = Qt::ArrowCursor;
        QTimer::singleShot(300, window_.get(), [this, &shown] {
            if (const QCursor* cursor = QApplication::overrideCursor()) {
                shown = cursor->shape();
            }
            // Input but Esc is held back meanwhile.
            QTest::keyClick(Find<QLineEdit>("searchBox"), Qt::Key_A);
            QTest::keyClick(window_.get(), Qt::Key_Escape);
        });
        const std::optional<int> givenUp =
            varmelik::WaitCancellably<int>([never] { return never->acquire(), 1; });
        QVERIFY(!givenUp);
        QCOMPARE(shown, Qt::BusyCursor);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(Find<QLineEdit>("searchBox")->text(), QString());
        never->release();

        const auto late = std::make_shared<QSemaphore>();
        QTimer::singleShot(300, window_.get(), [late] { late->release(); });
        QCOMPARE(varmelik::WaitCancellably<int>([late] { return late->acquire(), 7; }),
                 std::optional<int>(7));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void recentFoldersSurviveARestartAndAGoneOneIsGreyed() {
        QCOMPARE(RecentItems(), (QList<QPair<QString, bool>>{{u"Пусто"_s, false}}));
        QStringList opened;
        for (int i = 1; i <= varmelik::RecentFolders::kKept + 1; ++i) {
            opened.prepend(OtherDatabase(u"db%1"_s.arg(i)));
            ChooseInDialog(opened.front());
        }
        // A restart: a new window reads what the last one kept.
        Open();
        QList<QPair<QString, bool>> expected;
        for (const QString& folder : opened.mid(0, varmelik::RecentFolders::kKept)) {
            expected.append({folder, true});
        }
        QCOMPARE(RecentItems(), expected);

        // Opening one again puts it first, once.
        ChooseInDialog(opened[2]);
        QCOMPARE(RecentItems().front().first, opened[2]);
        QCOMPARE(RecentItems().size(), varmelik::RecentFolders::kKept);

        // A folder that has gone is marked, and the others still open.
        varmelik::test_support::RemoveTree(opened[0]);
        const QList<QPair<QString, bool>> items = RecentItems();
        auto* menu = Find<QMenu>("recentMenu");
        const QAction* gone = menu->actions().at(items.indexOf({opened[0], true}));
        QCOMPARE(gone->toolTip(), u"Этой папки больше нет"_s);
        menu->actions().at(static_cast<qsizetype>(items.indexOf({opened[1], true})))->trigger();
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});
        QCOMPARE(RecentItems().front().first, opened[1]);
    }

    // A folder that has gone can be let go: choosing it asks, and only Yes removes it; "Очистить
    // список" forgets them all.
    void goneRecentFolderCanBeRemovedAndTheListCleared() {
        const QString kept = OtherDatabase(u"kept"_s);
        const QString gone = OtherDatabase(u"gone"_s);
        ChooseInDialog(kept);
        ChooseInDialog(gone);
        varmelik::test_support::RemoveTree(gone);
        const auto choose = [this](const QString& text) {
            RecentItems();
            for (QAction* action : Find<QMenu>("recentMenu")->actions()) {
                if (action->text() == text) {
                    action->trigger();
                    return;
                }
            }
            QFAIL(qPrintable(text));
        };
        {
            const BoxRecorder no(QMessageBox::No);
            choose(gone);
            QCOMPARE(no.Boxes().size(), 1);
            QCOMPARE(no.Boxes().front().text, u"Убрать из списка?"_s);
        }
        QCOMPARE(RecentItems().size(), 2);
        {
            const BoxRecorder yes(QMessageBox::Yes);
            choose(gone);
            QCOMPARE(yes.Boxes().size(), 1);
        }
        QCOMPARE(RecentItems(), (QList<QPair<QString, bool>>{{kept, true}}));
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});  // nothing else opened meanwhile

        choose(u"&Очистить список"_s);
        QCOMPARE(RecentItems(), (QList<QPair<QString, bool>>{{u"Пусто"_s, false}}));
        Open();  // a restart
        QCOMPARE(RecentItems(), (QList<QPair<QString, bool>>{{u"Пусто"_s, false}}));
    }
};

QTEST_MAIN(OpenFolderTest)
#include "open_folder_test.moc"
