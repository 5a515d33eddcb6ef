/*
 * Checks how raw entry bytes become the view's string and which wrap mode that string gets. Qt
 * Test runs each test once for every row its `_data` twin adds, and QFETCH reads the columns by
 * name, so names and types must agree in both.
 */
#include <QtTest>

#include <string>

#include "TextForDisplay.h"

using varmelik::kLongestWordWrapRun;

// How an entry's bytes become the text view's text, and how that text is wrapped.
class ViewTextTest final : public QObject {
    Q_OBJECT

private slots:
    void decodedTextKeepsEveryLineExactly_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // Eighteen characters a thousand times: a single run of 18,000 without a blank.
        const QByteArray codes = QByteArray("5F636D4D+00000794+").repeated(1000);
        QTest::newRow("the last line end dropped")
            << QByteArray("a\nb\n") << QStringLiteral("a\nb");
        QTest::newRow("Windows-1251") << QByteArray("\xCA\xEE\xE4\n") << QStringLiteral("Код");
        QTest::newRow("UTF-8 after a byte-order mark")
            << QByteArray("\xEF\xBB\xBF\xD0\x9A\xD0\xBE\xD0\xB4") << QStringLiteral("Код");
        QTest::newRow("an 18,000-character code line, untouched")
            << QByteArray("Codes\n" + codes + "\nend\n")
            << QStringLiteral("Codes\n") + QString::fromLatin1(codes) + QStringLiteral("\nend");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void decodedTextKeepsEveryLineExactly() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(varmelik::DecodeForView(bytes.toStdString()), shown);
    }

    void wrapsAnywhereOnlyWhereWordWrappingWouldBeSlow_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("anywhere");
        // Taken from the code under test, so the rows at the boundary follow when the limit
        // changes.
        const qsizetype limit = kLongestWordWrapRun;
        const QString ordinary = QStringLiteral("Введите во время игры: IDDQD\n").repeated(2000);
        QTest::newRow("ordinary lines") << ordinary << false;
        // 15000 / 9 is 1666 copies, or 14,994 characters, which must stay within the limit for
        // this row to hold.
        QTest::newRow("a 15,000-character code line")
            << QStringLiteral("5F636D4D+").repeated(15000 / 9) << false;
        QTest::newRow("a run exactly at the limit") << QString(limit, u'x') << false;
        QTest::newRow("a run one past the limit") << QString(limit + 1, u'x') << true;
        // One copy more than fits: for a limit of 20 it would be 3 copies, 27 characters. Plus
        // signs do not end a run.
        QTest::newRow("codes joined by plus signs, past the limit")
            << QStringLiteral("5F636D4D+").repeated(limit / 9 + 1) << true;
        QTest::newRow("a megabyte line with blanks")
            << QStringLiteral("word ").repeated(1 << 18) << false;
        QTest::newRow("a megabyte line with hyphens")
            << QStringLiteral("word-").repeated(1 << 18) << false;
        QTest::newRow("the long run in the last of many lines")
            << ordinary + QString(limit + 1, u'z') << true;
        // The text is twice the limit long, but the blank splits it into runs of limit - 1 and
        // limit, neither of them too long.
        QTest::newRow("long but broken just in time")
            << QString(limit - 1, u'x') + u' ' + QString(limit, u'y') << false;
    }

    void wrapsAnywhereOnlyWhereWordWrappingWouldBeSlow() {
        QFETCH(QString, text);
        QFETCH(bool, anywhere);
        QCOMPARE(varmelik::WrapModeFor(text),
                 anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
};

// Runs without an application object, so nothing tested here may need one.
QTEST_APPLESS_MAIN(ViewTextTest)
#include "text_for_display_test.moc"
