// The section chooser is filled by the first listing that has sections, and never again until it
// is reset for another database: sections that appear later are listed but not offered, and what
// the user chose stays chosen.
#include <QtTest>

#include <optional>
#include <string>
#include <vector>

#include "SectionChooser.h"

using namespace Qt::StringLiterals;
using varmelik::SectionChooser;

namespace {

using Sections = std::vector<std::string>;

// The chooser's items after "Все разделы", as shown.
QStringList Offered(const SectionChooser& chooser) {
    QStringList items;
    for (int i = 1; i < chooser.count(); ++i) {
        items << chooser.itemText(i);
    }
    return items;
}

}  // namespace

Q_DECLARE_METATYPE(Sections)

class SectionChooserTest final : public QObject {
    Q_OBJECT

private slots:
    // Each row hands the chooser the sections of one listing after another.
    void filledOnceAndAgainWhileTheDatabaseHasNoSection_data() {
        QTest::addColumn<QList<Sections>>("listings");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("filled by the first listing")
            << QList<Sections>{{"First"}, {"First", "Second"}} << QStringList{u"First"_s};
        QTest::newRow("again while there is no section")
            << QList<Sections>{{}, {}, {"Late section"}, {"Late section", "Later"}}
            << QStringList{u"Late section"_s};
        QTest::newRow("no section ever") << QList<Sections>{{}, {}} << QStringList{};
        // Names are the folders' bytes: "Игры" in DOS 866 is shown decoded.
        QTest::newRow("names shown decoded")
            << QList<Sections>{{"Games", "\x88\xA3\xE0\xEB"}} << QStringList{u"Games"_s, u"Игры"_s};
    }

    void filledOnceAndAgainWhileTheDatabaseHasNoSection() {
        QFETCH(QList<Sections>, listings);
        QFETCH(QStringList, offered);
        SectionChooser chooser;
        chooser.Reset();
        for (const Sections& sections : listings) {
            chooser.FillOnce(sections);
        }
        QCOMPARE(chooser.itemText(0), u"Все разделы"_s);
        QCOMPARE(Offered(chooser), offered);
        QCOMPARE(chooser.currentIndex(), -1);  // filling chooses nothing
        QVERIFY(!chooser.Chosen());
    }

    void choiceStaysChosenUntilReset() {
        SectionChooser chooser;
        chooser.Reset();
        QCOMPARE(chooser.count(), 1);
        QCOMPARE(chooser.currentIndex(), -1);
        // "Все разделы" chosen before the database had a section stays chosen, and is no choice.
        chooser.setCurrentIndex(0);
        chooser.FillOnce({"First", "\x88\xA3\xE0\xEB"});
        QCOMPARE(chooser.currentIndex(), 0);
        QVERIFY(!chooser.Chosen());

        // A section gives back its folder's bytes, and a later listing does not change the choice.
        chooser.setCurrentIndex(2);
        QVERIFY(chooser.Chosen() == std::optional<std::string>("\x88\xA3\xE0\xEB"));
        chooser.FillOnce({"First", "Second", "\x88\xA3\xE0\xEB"});
        QCOMPARE(chooser.currentIndex(), 2);
        QCOMPARE(Offered(chooser), (QStringList{u"First"_s, u"Игры"_s}));

        // Another database: only "Все разделы", nothing chosen, and its sections fill the chooser.
        chooser.Reset();
        QCOMPARE(chooser.count(), 1);
        QCOMPARE(chooser.currentIndex(), -1);
        QVERIFY(!chooser.Chosen());
        chooser.FillOnce({"Other"});
        QCOMPARE(Offered(chooser), QStringList{u"Other"_s});
        QCOMPARE(chooser.currentIndex(), -1);
    }
};

QTEST_MAIN(SectionChooserTest)
#include "section_chooser_test.moc"
