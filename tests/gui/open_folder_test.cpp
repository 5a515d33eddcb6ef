#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

#include "DatabaseFolder.h"
#include "FileNames.h"
#include "InfoDialog.h"
#include "MainWindow.h"
#include "Startup.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::testing::BoxRecorder;

// Another database than the one the window started on: "Файл" → "Открыть папку…", a folder
// dropped on the window, and the recent folders kept between runs.
class OpenFolderTest final : public QObject, public varmelik::testing::MainWindowFixture {
    Q_OBJECT

    QTemporaryDir settings_;

    // A second database beside the first: `holder`/files/Consoles/Beta.txt.
    QString OtherDatabase(const QString& holder = u"other"_s) {
        QString folder = dir_->filePath(holder);
        [&] { QVERIFY(QDir(folder).mkpath(u"files/Consoles"_s)); }();
        varmelik::testing::WriteFile(folder + u"/files/Consoles/Beta.txt"_s, "beta codes\n");
        return folder;
    }
    void ChooseInDialog(const QString& folder) {
        varmelik::SetNextFolderAnswer([folder] { return folder; });
        Find<QAction>("openFolderAction")->trigger();
        varmelik::SetNextFolderAnswer({});
    }
    QStringList Sections() const {
        QStringList items;
        const auto* chooser = Find<QComboBox>("sectionChooser");
        for (int i = 0; i < chooser->count(); ++i) {
            items << chooser->itemText(i);
        }
        return items;
    }
    // "Недавние папки" as the user sees it opened: each item's text and whether it can be chosen.
    QList<QPair<QString, bool>> RecentItems() const {
        auto* menu = Find<QMenu>("recentMenu");
        emit menu->aboutToShow();
        QList<QPair<QString, bool>> items;
        for (const QAction* action : menu->actions()) {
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
    void initTestCase() {
        varmelik::PrepareApplication(QLocale(QLocale::Russian));
        QVERIFY(settings_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
    }

    void init() {
        QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                  QCoreApplication::applicationName())
            .clear();
        Prepare();
        Section(u"Games"_s);
        Entry(u"Games"_s, u"Alpha.txt"_s, "alpha codes\n");
        Entry(u"Games"_s, u"Beta Quest.txt"_s, "quest codes\n");
        Open();
    }

    void cleanup() {
        Finish();
        QCOMPARE(varmelik::testing::VisibleTopLevels(), 0);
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
        QCOMPARE(Sections(), (QStringList{u"Все разделы"_s, u"Consoles"_s}));
        QCOMPARE(Find<QLineEdit>("searchBox")->text(), u"Beta"_s);
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});
        QCOMPARE(Text(), Welcome());
        QVERIFY(Find<QComboBox>("sectionChooser")->toolTip().endsWith(u"files"_s));
        QCOMPARE(varmelik::testing::VisibleTopLevels(), 1);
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
        QCOMPARE(Sections(), (QStringList{u"Все разделы"_s, u"Games"_s}));
        QVERIFY(RecentItems().front().first != gone);

        // Cancelling the dialog changes nothing either.
        ChooseInDialog(QString());
        QCOMPARE(boxes.Boxes().size(), 1);
        QCOMPARE(Rows(), (QStringList{u"Alpha.txt"_s, u"Beta Quest.txt"_s}));
    }

    void droppedFolderOpens() {
        const QString other = OtherDatabase();
        // A file is not a database.
        QVERIFY(!Drop({QUrl::fromLocalFile(Root() + u"/Games/Alpha.txt"_s)}));
        QVERIFY(!Drop({QUrl::fromLocalFile(other), QUrl::fromLocalFile(Root())}));
        QCOMPARE(Rows(), (QStringList{u"Alpha.txt"_s, u"Beta Quest.txt"_s}));

        QVERIFY(Drop({QUrl::fromLocalFile(other)}));
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});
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

        // A folder that has gone is greyed, and the others still open.
        varmelik::testing::RemoveTree(opened[0]);
        const QList<QPair<QString, bool>> items = RecentItems();
        QCOMPARE(items[items.indexOf({opened[0], false})].second, false);
        auto* menu = Find<QMenu>("recentMenu");
        menu->actions().at(static_cast<qsizetype>(items.indexOf({opened[1], true})))->trigger();
        QCOMPARE(Rows(), QStringList{u"Beta.txt"_s});
        QCOMPARE(RecentItems().front().first, opened[1]);
    }
};

QTEST_MAIN(OpenFolderTest)
#include "open_folder_test.moc"
