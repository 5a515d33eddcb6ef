#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "Settings.h"

using namespace Qt::StringLiterals;

using varmelik::Setting;
using varmelik::Settings;

namespace {

// A favourite as the favourites store writes it: section, NUL, name.
QByteArray Favourite(const char* section, const char* name) {
    return QByteArray(section) + '\0' + name;
}

}  // namespace

// The settings: where they are kept (the user's profile, or beside the program when it is carried
// portable), how each value is read, and that what is changed reaches the file, merged with what
// another copy of the program wrote.
class SettingsTest final : public QObject {
    Q_OBJECT

    // A folder of each test's own: QSettings caches a file it has read by its name.
    std::unique_ptr<QTemporaryDir> folder_;
    QString File() const { return folder_->filePath(u"settings.ini"_s); }
    // The file holds `lines` and nothing else.
    void Write(const QByteArray& lines) const {
        QFile file(File());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines + '\n');
    }

private slots:
    void init() { folder_ = std::make_unique<QTemporaryDir>(); }

    // Each value as the file holds it, read strictly: what is not of the setting's type is its
    // default.
    void valuesAreReadByTheirType_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("setting");
        QTest::addColumn<QVariant>("value");
        const auto row = [](const char* name, const char* line, Setting setting,
                            const QVariant& value) {
            QTest::newRow(name) << QByteArray(line) << static_cast<int>(setting) << value;
        };
        row("a flag", "[view]\ndarkTheme=true", Setting::DarkTheme, true);
        row("a flag off", "[view]\ndarkTheme=false", Setting::DarkTheme, false);
        row("a flag as a number", "[view]\ndarkTheme=1", Setting::DarkTheme, QVariant());
        row("a flag as a word", "[view]\ndarkTheme=perhaps", Setting::DarkTheme, QVariant());
        row("a number", "[mainWindow]\nzoom=-3", Setting::Zoom, -3);
        row("a number missing", "[mainWindow]\nsize=@Size(1 1)", Setting::Zoom, 0);
        row("a fraction", "[mainWindow]\nzoom=2.5", Setting::Zoom, 0);
        row("a list for a number", "[mainWindow]\nzoom=2, 3", Setting::Zoom, 0);
        row("a size", "[mainWindow]\nsize=@Size(900 700)", Setting::WindowSize, QSize(900, 700));
        row("a point for a size", "[mainWindow]\nsize=@Point(9 7)", Setting::WindowSize,
            QVariant());
        row("numbers", "[mainWindow]\ndivider=200, 600", Setting::Divider, QVariantList{200, 600});
        row("numbers, one not", "[mainWindow]\ndivider=200, wide", Setting::Divider, QVariant());
        row("one number for a list", "[mainWindow]\ndivider=300", Setting::Divider, QVariant());
        row("bytes", "[mainWindow]\ngeometry=@ByteArray(\\x1\\x2)", Setting::WindowGeometry,
            QByteArray("\x1\x2"));
        row("text for bytes", "[mainWindow]\ngeometry=wide", Setting::WindowGeometry, QVariant());
        row("folders, an empty one and text left out",
            "[General]\nrecentFolders=@ByteArray(/a), @ByteArray(), text", Setting::RecentFolders,
            QVariantList{QByteArray("/a")});
    }

    void valuesAreReadByTheirType() {
        QFETCH(QByteArray, line);
        QFETCH(int, setting);
        QFETCH(QVariant, value);
        Write(line);
        const Settings settings(File());
        const QVariant read = settings.Value(static_cast<Setting>(setting));
        QCOMPARE(read.typeId(), value.typeId());
        // Qt 6.4's QCOMPARE does not find two variants holding equal lists equal: as lists.
        if (value.typeId() == QMetaType::QVariantList) {
            QCOMPARE(read.toList(), value.toList());
        } else {
            QCOMPARE(read, value);
        }
    }

    // Only a change is written, in one write however many values it sets; a copy reading the file
    // afterwards finds it.
    void aChangeIsWrittenOnceAndOnlyThen() {
        Settings settings(File());
        settings.Set({{Setting::Zoom, 2}, {Setting::DarkTheme, true}});
        QCOMPARE(settings.Writes(), 1);
        settings.Set({{Setting::Zoom, 2}, {Setting::DarkTheme, true}});
        QCOMPARE(settings.Writes(), 1);
        settings.Remove({Setting::WindowSize});
        QCOMPARE(settings.Writes(), 1);
        QCOMPARE(Settings(File()).Value(Setting::Zoom), QVariant(2));
        settings.Remove({Setting::Zoom});
        QCOMPARE(settings.Writes(), 2);
        QVERIFY(!Settings(File()).Contains(Setting::Zoom));
    }

    // Two copies of the program on one file: each favourite is a key of its own, so what one
    // adds or removes is merged with what the other did.
    void twoCopiesMergeTheirFavourites() {
        const QString database = u"2f6462"_s;
        Settings first(File());
        // The other copy: a process of its own, which changes one favourite and ends.
        const auto other = [&](const QByteArray& favourite, bool kept) {
            QProcess copy;
            copy.start(QCoreApplication::applicationFilePath(),
                       {u"--other-copy"_s, File(), database, QString::fromLatin1(favourite.toHex()),
                        kept ? u"add"_s : u"remove"_s});
            QVERIFY(copy.waitForFinished());
            QCOMPARE(copy.exitCode(), 0);
        };
        first.SetFavourite(database, Favourite("NES", "Contra.txt"), true);
        other(Favourite("PC", "Doom.txt"), true);
        first.SetFavourite(database, Favourite("NES", "Tetris.txt"), true);
        other(Favourite("NES", "Contra.txt"), false);
        first.Reload();
        QList<QByteArray> kept = first.Favourites(database);
        std::sort(kept.begin(), kept.end());
        QCOMPARE(kept,
                 (QList<QByteArray>{Favourite("NES", "Tetris.txt"), Favourite("PC", "Doom.txt")}));
        QVERIFY(first.Favourites(u"another"_s).isEmpty());
    }

    // An earlier version's list of a database's favourites is taken once and is gone after.
    void oldFavouritesAreTakenOnce() {
        Write("[favourites]\n2f6462=@ByteArray(NES\\0Contra.txt), @ByteArray(PC\\0Doom.txt)");
        Settings settings(File());
        QCOMPARE(settings.TakeOldFavourites(u"2f6462"_s),
                 (QList<QByteArray>{Favourite("NES", "Contra.txt"), Favourite("PC", "Doom.txt")}));
        QVERIFY(Settings(File()).TakeOldFavourites(u"2f6462"_s).isEmpty());
    }

    // Settings that cannot be written (a read-only stick, a folder in the file's place) are said
    // to be lost once a run; the program goes on with what it holds.
    void aFileThatCannotBeWrittenIsSaidOnce() {
        QVERIFY(QDir(folder_->path()).mkpath(u"settings.ini"_s));
        Settings settings(File());
        QSignalSpy failed(&settings, &Settings::SavingFailed);
        settings.Set(Setting::Zoom, 3);
        settings.Set(Setting::Zoom, 4);
        settings.SetFavourite(u"2f6462"_s, Favourite("NES", "Contra.txt"), true);
        QCOMPARE(failed.size(), 1);
        const QString message = failed.front().front().toString();
        QVERIFY2(message.startsWith(u"Настройки не сохраняются: "_s), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(File())), qPrintable(message));
        QVERIFY(!settings.Saving());
        QCOMPARE(settings.Value(Setting::Zoom), QVariant(4));
        QCOMPARE(settings.Favourites(u"2f6462"_s),
                 QList<QByteArray>{Favourite("NES", "Contra.txt")});
        QVERIFY(QDir(File()).removeRecursively());
    }

    // `entries` are made in the program's folder, `programFolder` inside a temporary folder; a name
    // ending in '/' is a folder.
    void portableWhileTheMarkerFileIsBesideTheProgram_data() {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("portable");
        const QString plain = QStringLiteral("program");
        QTest::newRow("the marker") << plain << QStringList{u"portable.txt"_s} << true;
        QTest::newRow("no marker") << plain << QStringList{} << false;
        QTest::newRow("no marker, the settings file left there")
            << plain << QStringList{u"varmelik-cheats.ini"_s} << false;
        QTest::newRow("a folder named as the marker")
            << plain << QStringList{u"portable.txt/"_s} << false;
        QTest::newRow("the marker in a sub-folder only")
            << plain << QStringList{u"sub/"_s, u"sub/portable.txt"_s} << false;
        QTest::newRow("the marker, Cyrillic and spaces in the folder's name")
            << QStringLiteral("Мои программы/Varmelik Cheats 1.0") << QStringList{u"portable.txt"_s}
            << true;
    }

    void portableWhileTheMarkerFileIsBesideTheProgram() {
        QFETCH(QString, programFolder);
        QFETCH(QStringList, entries);
        QFETCH(bool, portable);
        const QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        const QDir folder(temporary.filePath(programFolder));
        QVERIFY(folder.mkpath(u"."_s));
        for (const QString& entry : entries) {
            if (entry.endsWith(u'/')) {
                QVERIFY(folder.mkpath(entry));
            } else {
                QFile file(folder.filePath(entry));
                QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
            }
        }
        const QString expected = portable ? folder.filePath(u"varmelik-cheats.ini"_s) : QString();
        QCOMPARE(varmelik::PortableSettingsFile(folder.path()), expected);
    }
};

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    // Run as another copy of the program: one favourite added to or removed from a file.
    if (argc == 6 && qstrcmp(argv[1], "--other-copy") == 0) {
        Settings settings(QString::fromLocal8Bit(argv[2]));
        settings.SetFavourite(QString::fromLatin1(argv[3]), QByteArray::fromHex(argv[4]),
                              qstrcmp(argv[5], "add") == 0);
        return settings.Saving() ? 0 : 1;
    }
    SettingsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "settings_test.moc"
