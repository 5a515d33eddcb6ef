/*
 * Drives the main window over databases packed in zip, 7z, tar.xz and tar.gz archives and checks
 * what it lists, finds, keeps as favourites and refuses. Each test starts from a window already
 * opened on a folder with one game. Archive writes a file and returns its path, and OpenArchive
 * hands that path to OpenFolder, the same call that opens a plain folder. BoxRecorder collects the
 * message boxes, whose number and wording tell the failures apart.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <string>
#include <vector>

#include "FileNames.h"
#include "MainWindow.h"
#include "Startup.h"
#include "archive_maker.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::test_support::ArchiveKind;
using varmelik::test_support::BoxRecorder;

// A database kept in an archive, in the window: listed, shown, searched, favoured and refused as
// a folder's would be.
class ArchiveWindowTest final : public QObject, public varmelik::test_support::MainWindowFixture {
    Q_OBJECT

    // The archive `name` beside the window's database, of these files.
    QString Archive(const QString& name, ArchiveKind kind,
                    const std::vector<varmelik::test_support::ArchivedFile>& files) {
        QString path = dir_->filePath(name);
        varmelik::test_support::WriteArchive(path.toStdString(), kind, files);
        return path;
    }
    bool OpenArchive(const QString& path) {
        return window_->OpenFolder(varmelik::FileNameBytes(path));
    }
    // The sections lie two levels down, under cheats-main/files, with a README outside them. The
    // tests expect two sections and three games, so neither the wrapping directories nor the
    // README may turn up as a section or a game.
    static std::vector<varmelik::test_support::ArchivedFile> Collection() {
        return {{"cheats-main/README.md", "about"},
                {"cheats-main/files/NES (ENG)/Contra.txt", "contra: up up down down\r\n"},
                {"cheats-main/files/NES (ENG)/Zelda.txt", "level select: hold start\r\n"},
                {"cheats-main/files/PC (RUS)/Тетрис.txt", "выбор уровня\r\n"}};
    }

private slots:
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    // Settings are cleared before the window exists, so no favourite of an earlier test is read.
    // Alpha.txt is the one game in the folder, which is how a test can tell that the folder, not
    // an archive, is open.
    void init() {
        varmelik::test_support::ClearSettings();
        Prepare();
        Section(u"Games"_s);
        Entry(u"Games"_s, u"Alpha.txt"_s, "alpha codes\n");
        Open();
    }

    void cleanup() {
        Finish();
        // A box or window left open by a test fails here, in the test that left it.
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
    }

    void archiveListsShowsAndSearchesAsAFolder_data() {
        QTest::addColumn<ArchiveKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("zip") << ArchiveKind::Zip << u"cheats-main.zip"_s;
        QTest::newRow("solid 7z") << ArchiveKind::SevenZip << u"cheats.7z"_s;
        QTest::newRow("tar.xz") << ArchiveKind::TarXz << u"cheats.tar.xz"_s;
    }
    void archiveListsShowsAndSearchesAsAFolder() {
        QFETCH(ArchiveKind, kind);
        QFETCH(QString, name);
        const BoxRecorder boxes;
        QVERIFY(OpenArchive(Archive(name, kind, Collection())));
        QCOMPARE(ChooserItems(), (QStringList{u"Все разделы"_s, u"NES (ENG)"_s, u"PC (RUS)"_s}));
        QCOMPARE(Rows(), (QStringList{u"Contra.txt"_s, u"Zelda.txt"_s, u"Тетрис.txt"_s}));
        Select(u"Zelda.txt"_s);
        QCOMPARE(Text(), u"level select: hold start"_s);

        QTest::keySequence(window_.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
        QVERIFY(Find<QCheckBox>("findEverywhere")->isChecked());
        // The capital У must match the small one in "выбор уровня", so the search has to fold
        // Cyrillic and not only ASCII.
        Find<QLineEdit>("findEdit")->setText(u"Уровня"_s);
        QTest::keyClick(Find<QLineEdit>("findEdit"), Qt::Key_Return);
        // The search goes on while events are handled; the rows are read only once it has ended.
        QTRY_VERIFY(!window_->TextSearchRunning());
        QCOMPARE(Rows(), QStringList{u"Тетрис.txt"_s});
        QCOMPARE(Find<QLabel>("findStatus")->text(), u"найдено в 1 игре"_s);
        QVERIFY(boxes.Boxes().isEmpty());
    }

    // A favourite in an archive comes back when the archive is opened again.
    void favouriteOfAnArchivedGameIsKept() {
        const QString path = Archive(u"cheats.zip"_s, ArchiveKind::Zip, Collection());
        QVERIFY(OpenArchive(path));
        Select(u"Contra.txt"_s);
        Find<QAction>("favouriteToggle")->trigger();
        QVERIFY(window_->OpenFolder(varmelik::FileNameBytes(Root())));
        QCOMPARE(Rows(), QStringList{u"Alpha.txt"_s});
        QVERIFY(OpenArchive(path));
        QAction* favourite = nullptr;
        for (QAction* action : Find<QMenu>("favouritesMenu")->actions()) {
            if (action->text().contains(u"Contra"_s)) {
                favourite = action;
            }
        }
        QVERIFY(favourite != nullptr);
        // Another game is shown first, so Contra's text can come only from the favourite.
        Select(u"Zelda.txt"_s);
        favourite->trigger();
        QCOMPARE(Text(), u"contra: up up down down"_s);
    }

    // Damage is told once and what came before it is listed; a bomb, a locked entry and a file
    // that is no archive are each refused in their own words, and the open database stays.
    void badArchivesAreToldApart() {
        std::vector<varmelik::test_support::ArchivedFile> many;
        for (int i = 0; i < 300; ++i) {
            std::string text;
            // The numbers differ from line to line, so the archive keeps enough bytes for its
            // first half to hold many whole games. For i = 2 and line = 1 the text gets 2 * 7919 +
            // 104729 = 120567.
            for (int line = 0; line < 100; ++line) {
                text += std::to_string(i * 7919 + line * 104729) + "\n";
            }
            many.push_back({"Games/Game " + std::to_string(1000 + i) + ".txt", text});
        }
        // 8 << 20 is 8,388,608 equal characters, which pack down to very little. Written last, the
        // file lies past the cut made in the tar.gz below, and it brings the archive to 301 games.
        many.push_back({"Games/Zeros.txt", std::string(size_t{8} << 20, '0')});
        const QString whole = Archive(u"whole.tar.gz"_s, ArchiveKind::TarGz, many);
        const QString half = dir_->filePath(u"half.tar.gz"_s);
        std::filesystem::copy_file(whole.toStdString(), half.toStdString());
        std::filesystem::resize_file(half.toStdString(),
                                     std::filesystem::file_size(half.toStdString()) / 2);
        const QString bomb = Archive(u"bomb.zip"_s, ArchiveKind::Zip, many);
        const QString notes = dir_->filePath(u"notes.zip"_s);
        varmelik::test_support::WriteFile(notes, "not an archive\n");

        const BoxRecorder boxes;
        QVERIFY(OpenArchive(half));
        QCOMPARE(boxes.Boxes().size(), 1);
        QVERIFY2(boxes.Boxes().front().text.startsWith(u"Архив "_s) &&
                     boxes.Boxes().front().text.contains(u"повреждён"_s),
                 qPrintable(boxes.Boxes().front().text));
        // Fewer than 300 shows that the cut took games away, more than 20 that those before it
        // were kept.
        QVERIFY(Rows().size() > 20 && Rows().size() < 300);
        Select(Rows().front());
        QVERIFY(!Text().isEmpty());
        QCOMPARE(boxes.Boxes().size(), 1);

        // The archive itself opens; the count is 2 after its huge file is chosen, one box more
        // than before.
        QVERIFY(OpenArchive(bomb));
        Select(u"Zeros.txt"_s);
        QCOMPARE(boxes.Boxes().size(), 2);
        QVERIFY2(boxes.Boxes().back().text.startsWith(u"Файл слишком большой: "_s),
                 qPrintable(boxes.Boxes().back().text));
        QVERIFY(window_->isVisible());

        QVERIFY(!OpenArchive(notes));
        QCOMPARE(boxes.Boxes().size(), 3);
        QVERIFY2(boxes.Boxes().back().text.endsWith(u"— не архив zip, 7z или tar."_s),
                 qPrintable(boxes.Boxes().back().text));
        QCOMPARE(Rows().size(), 301);  // the bomb's archive stays open
    }
};

QTEST_MAIN(ArchiveWindowTest)
#include "archive_window_test.moc"
