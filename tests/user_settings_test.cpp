/*
 * Checks that PortableSettingsFile, given the program's folder, names a settings file there when a
 * file portable.txt lies directly in it, and gives an empty string otherwise. Qt Test runs the
 * test slot once for each row of the slot with the same name and the ending _data. Each run builds
 * its folder in a temporary directory of its own, so rows share nothing.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "UserSettings.h"

using namespace Qt::StringLiterals;

// Where the settings are kept: the user's profile, or beside the program when it is carried
// portable.
class UserSettingsTest final : public QObject {
    Q_OBJECT

private slots:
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
            // Entries are made in list order, and QFile::open makes no missing folders, so "sub/"
            // has to stand before "sub/portable.txt" in a row.
            if (entry.endsWith(u'/')) {
                QVERIFY(folder.mkpath(entry));
            } else {
                QFile file(folder.filePath(entry));
                QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
            }
        }
        // Not portable is expected as an empty path; QCOMPARE takes a null QString and an empty
        // one as equal.
        const QString expected = portable ? folder.filePath(u"varmelik-cheats.ini"_s) : QString();
        QCOMPARE(varmelik::PortableSettingsFile(folder.path()), expected);
    }
};

// No application object is made; the folder reaches the tested function as an argument.
QTEST_APPLESS_MAIN(UserSettingsTest)
#include "user_settings_test.moc"
