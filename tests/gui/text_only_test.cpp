#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "MainWindow.h"
#include "SearchPane.h"
#include "Settings.h"
#include "Startup.h"
#include "WindowPlacement.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::MainWindow;
using varmelik::Setting;
using varmelik::WindowLayout;

namespace {

// Counts the times a widget was hidden and shown again.
class ShowCounter final : public QObject {
public:
    int hides = 0;
    int shows = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        hides += event->type() == QEvent::Hide ? 1 : 0;
        shows += event->type() == QEvent::Show ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

QVariant Stored(Setting setting) {
    varmelik::Settings::Program().Reload();
    return varmelik::Settings::Program().Value(setting);
}

}  // namespace

// Reading beside a game: the window above the others ("Поверх всех окон") and the text alone
// ("Только текст"), each kept between runs.
class TextOnlyTest final : public QObject, public varmelik::test_support::MainWindowFixture {
    Q_OBJECT

    // The main window as the program opens it, placed as it was left.
    MainWindow& Start() {
        window_ = std::make_unique<MainWindow>();
        if (window_->Open(Root())) {
            qFatal("cannot open %s", qPrintable(Root()));
        }
        varmelik::WindowPlacement::Keep(*window_, window_->Layout());
        window_->show();
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get())) {
            qFatal("the main window did not come up");
        }
        return *window_;
    }
    QAction* Action(const char* name) const { return Find<QAction>(name); }
    bool SearchShown() const { return Find<SearchPane>("listPane")->isVisible(); }
    void Press(const QKeySequence& key) { QTest::keySequence(window_.get(), key); }
    void ShowGame(const QString& name) {
        auto* list = Find<QListView>("gameList");
        const qsizetype row = Rows().indexOf(name);
        QVERIFY(row >= 0);
        list->setCurrentIndex(list->model()->index(static_cast<int>(row), 0));
    }
    // The window's geometry written once it has settled.
    static void WaitForSaved(Setting geometry, const QByteArray& now) {
        QTRY_COMPARE(Stored(geometry).toByteArray(), now);
    }

private slots:
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    void init() {
        varmelik::test_support::ClearSettings();
        Prepare();
        Section(u"Games"_s);
        Entry(u"Games"_s, u"Alpha.txt"_s, "alpha codes\r\n");
        Entry(u"Games"_s, u"Beta.txt"_s, "beta codes\r\n");
        Entry(u"Games"_s, u"Gamma.txt"_s, "gamma codes\r\n");
    }

    void cleanup() {
        window_.reset();
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
        Finish();
    }

    // Set through the window's own flag: the window is never hidden, keeps its place and its
    // native window; the next run starts above the others.
    void staysOnTopWithoutHidingAndIsKept() {
        MainWindow& window = Start();
        QAction* onTop = Action("staysOnTopAction");
        QVERIFY(onTop->isCheckable());
        QVERIFY(!onTop->isChecked());
        QVERIFY(!window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        ShowCounter counter;
        window.installEventFilter(&counter);
        const QPoint place = window.pos();
        const WId native = window.winId();
        for (const bool on : {true, false, true}) {
            onTop->trigger();
            QCOMPARE(onTop->isChecked(), on);
            QCOMPARE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on);
            QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
            QCOMPARE(Stored(Setting::StaysOnTop).toBool(), on);
        }
        QVERIFY(window.isVisible());
        QCOMPARE(counter.hides, 0);
        QCOMPARE(counter.shows, 0);
        QCOMPARE(window.pos(), place);
        QCOMPARE(window.winId(), native);
        window.removeEventFilter(&counter);
        window_.reset();

        MainWindow& again = Start();
        QVERIFY(Action("staysOnTopAction")->isChecked());
        QVERIFY(again.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // The search pane folds away and the window is the text alone, with the menus; it has a
    // geometry of its own, apart from the full window's, and both come back as they were left,
    // also in the next run.
    void textOnlyHasAPlaceOfItsOwn() {
        MainWindow& window = Start();
        window.setGeometry(QRect(60, 50, 1000, 640));
        QTRY_COMPARE(window.geometry(), QRect(60, 50, 1000, 640));
        auto* splitter = Find<QSplitter>("splitter");
        splitter->setSizes({300, 1000 - 300 - splitter->handleWidth()});
        const QList<int> divider = splitter->sizes();
        QWidget* text = Find<QPlainTextEdit>("textView");
        const int textLeft = text->mapToGlobal(QPoint(0, 0)).x();
        WaitForSaved(Setting::WindowGeometry, window.saveGeometry());
        const QRect full = window.geometry();

        Press(QKeySequence(u"Ctrl+Shift+L"_s));
        QVERIFY(Action("textOnlyAction")->isChecked());
        QCOMPARE(window.Layout(), WindowLayout::TextOnly);
        QVERIFY(!SearchShown());
        QVERIFY(text->isVisible());
        QVERIFY(window.menuBar()->isVisible());
        // The first time the text stays where it was, the list folded away from its left.
        QTRY_COMPARE(text->mapToGlobal(QPoint(0, 0)).x(), textLeft);
        QCOMPARE(window.geometry().right(), full.right());
        QCOMPARE(window.height(), full.height());
        // Narrow enough to sit beside a game, the find bar whole inside the text.
        QVERIFY2(window.minimumSizeHint().width() < 450,
                 qPrintable(QString::number(window.minimumSizeHint().width())));
        const QRect alone(700, 120, 430, 520);
        window.setGeometry(alone);
        QTRY_COMPARE(window.geometry(), alone);
        Press(QKeySequence::Find);
        auto* findBar = Find<QWidget>("findBar");
        QVERIFY(findBar->isVisible());
        QVERIFY(QRect(QPoint(0, 0), text->size())
                    .contains(QRect(text->mapFrom(findBar->parentWidget(), findBar->pos()),
                                    findBar->size())));
        WaitForSaved(Setting::TextOnlyGeometry, window.saveGeometry());
        QCOMPARE(Stored(Setting::WindowGeometry).toByteArray().isEmpty(), false);

        Action("textOnlyAction")->trigger();
        QCOMPARE(window.Layout(), WindowLayout::Full);
        QVERIFY(SearchShown());
        QTRY_COMPARE(window.geometry(), full);
        QTRY_COMPARE(splitter->sizes(), divider);
        Action("textOnlyAction")->trigger();
        QTRY_COMPARE(window.geometry(), alone);
        QCOMPARE(Stored(Setting::TextOnly).toBool(), true);
        window_->close();
        window_.reset();

        // The next run opens as the text alone, where it was left; the full window is as it was.
        MainWindow& again = Start();
        QCOMPARE(again.Layout(), WindowLayout::TextOnly);
        QVERIFY(Action("textOnlyAction")->isChecked());
        QVERIFY(!SearchShown());
        QCOMPARE(again.geometry(), alone);
        Action("textOnlyAction")->trigger();
        QTRY_COMPARE(again.geometry(), full);
        QTRY_COMPARE(Find<QSplitter>("splitter")->sizes(), divider);
        QCOMPARE(Stored(Setting::TextOnly).toBool(), false);
    }

    void keysThatSearchBringTheSearchPaneBack_data() {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("focus");  // the control that has the focus after it
        QTest::newRow("Ctrl+L") << QKeySequence(u"Ctrl+L"_s) << u"searchBox"_s;
        QTest::newRow("Ctrl+K") << QKeySequence(u"Ctrl+K"_s) << u"searchBox"_s;
        QTest::newRow("Ctrl+Shift+F") << QKeySequence(u"Ctrl+Shift+F"_s) << u"findEdit"_s;
        QTest::newRow("Esc clears the search") << QKeySequence(Qt::Key_Escape) << u"textView"_s;
        QTest::newRow("the item's own key") << QKeySequence(u"Ctrl+Shift+L"_s) << u"textView"_s;
    }

    void keysThatSearchBringTheSearchPaneBack() {
        QFETCH(QKeySequence, key);
        QFETCH(QString, focus);
        MainWindow& window = Start();
        auto* box = Find<QLineEdit>("searchBox");
        box->setText(u"a"_s);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(Rows(), (QStringList{u"Alpha.txt"_s, u"Beta.txt"_s, u"Gamma.txt"_s}));
        ShowGame(u"Beta.txt"_s);
        box->setFocus();
        window.SetTextOnly(true);
        QVERIFY(!SearchShown());
        // The focus left the pane as it folded away.
        QCOMPARE(QApplication::focusWidget(), Find<QWidget>("textView"));
        Press(key);
        QVERIFY(SearchShown());
        QCOMPARE(window.Layout(), WindowLayout::Full);
        QVERIFY(!Action("textOnlyAction")->isChecked());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        if (key == QKeySequence(Qt::Key_Escape)) {
            QCOMPARE(box->text(), QString());
        }
        if (key == QKeySequence(u"Ctrl+Shift+F"_s)) {
            QVERIFY(Find<QCheckBox>("findEverywhere")->isChecked());
        }
    }

    // Going back and forward and choosing a favourite show their games in the text alone.
    void backForwardAndFavouritesStayInTheTextAlone() {
        MainWindow& window = Start();
        ShowGame(u"Alpha.txt"_s);
        ShowGame(u"Beta.txt"_s);
        Press(QKeySequence(u"Ctrl+D"_s));  // Beta is a favourite
        window.SetTextOnly(true);
        Press(QKeySequence(Qt::ALT | Qt::Key_Left));
        QCOMPARE(Text(), u"alpha codes"_s);
        Press(QKeySequence(Qt::ALT | Qt::Key_Right));
        QCOMPARE(Text(), u"beta codes"_s);
        ShowGame(u"Gamma.txt"_s);  // as the list would, folded away
        QCOMPARE(Text(), u"gamma codes"_s);
        QAction* favourite = nullptr;
        for (QAction* item : Find<QMenu>("favouritesMenu")->actions()) {
            if (item->text().startsWith(u"Beta.txt"_s)) {
                favourite = item;
            }
        }
        QVERIFY(favourite != nullptr);
        favourite->trigger();
        QCOMPARE(Text(), u"beta codes"_s);
        QCOMPARE(window.Layout(), WindowLayout::TextOnly);
        QVERIFY(!SearchShown());
    }
};

// A screen with room for the full window and the text alone beside it.
int main(int argc, char** argv) {
    return varmelik::test_support::RunOnScreens<TextOnlyTest>(R"({"screens": [
            {"name": "wide", "x": 0, "y": 0, "width": 1600, "height": 1200,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
                                                              argc, argv);
}

#include "text_only_test.moc"
