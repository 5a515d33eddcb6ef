/*
 * Opens the real main window, changes its size, position, divider, zoom or maximised state as a
 * user would, and checks what the settings hold and what the next window shows. Windows come from
 * Start(), which attaches WindowPlacement before showing them. Shown() reads a live window and
 * Stored() reads the settings, both into a Placement, so the two can be compared directly. The
 * settings go to a temporary directory chosen in initTestCase(), which must happen before settings
 * are first opened, and init() empties them so that one case leaves nothing to the next.
 */
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cstdlib>
#include <memory>

#include "MainWindow.h"
#include "Startup.h"
#include "TextView.h"
#include "UserSettings.h"
#include "WindowPlacement.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::MainWindow;
using varmelik::test_support::Child;

namespace {

// What of the main window is kept between runs, as shown or as stored.
struct Placement {
    QSize size;
    QPoint position;
    bool maximized = false;
    // Pane widths from left to right, without the handle between them.
    QList<int> divider;
    int zoom = 0;

    // Compares every field, so one QCOMPARE covers the whole placement, and a stray change in a
    // field that a test did not touch also fails it.
    bool operator==(const Placement&) const = default;
};

QByteArray Describe(const Placement& placement) {
    QStringList divider;
    for (const int size : placement.divider) {
        divider << QString::number(size);
    }
    // Each arg() fills the lowest-numbered marker left, so the calls must stay in the order of the
    // markers. The result reads like "900x700 at (40, 30), divider 250 645, zoom 3", with ",
    // maximised" after the position when that is set.
    return QStringLiteral("%1x%2 at (%3, %4)%5, divider %6, zoom %7")
        .arg(placement.size.width())
        .arg(placement.size.height())
        .arg(placement.position.x())
        .arg(placement.position.y())
        .arg(placement.maximized ? u", maximised"_s : QString())
        .arg(divider.join(u' '))
        .arg(placement.zoom)
        .toUtf8();
}

// What QCOMPARE prints of a Placement, under the name it looks for.
// NOLINTNEXTLINE(readability-identifier-naming)
char* toString(const Placement& placement) {
    // QCOMPARE frees the returned text with delete[], which is what qstrdup() allocates for. The
    // QByteArray is a temporary, so returning its own data would leave a dangling pointer.
    return qstrdup(Describe(placement).constData());
}

QSplitter* Splitter(const QWidget& window) {
    return Child<QSplitter>(&window, "splitter");
}
TextView* Text(const QWidget& window) {
    return Child<TextView>(&window, "textView");
}

// The window as shown: its normal geometry, unless maximised.
Placement Shown(const MainWindow& window) {
    // While the window is maximised, size() is the size it fills, whereas the stored size is the
    // normal one. Comparing Shown() with Stored() as a whole therefore suits only a window that is
    // not maximised.
    return {window.size(), window.pos(), window.isMaximized(), Splitter(window)->sizes(),
            Text(window)->ZoomLevel()};
}

// As the settings file holds it now, read afresh.
Placement Stored() {
    const QSettings settings = varmelik::UserSettings();
    // A missing key yields an empty QVariant, which converts to an invalid size, the point (0, 0),
    // false or 0. Nothing fails here; a value not yet written shows up as a mismatch in the
    // comparison.
    Placement placement{settings.value(u"mainWindow/size"_s).toSize(),
                        settings.value(u"mainWindow/position"_s).toPoint(),
                        settings.value(u"mainWindow/maximized"_s).toString() == u"true"_s,
                        {},
                        settings.value(u"mainWindow/zoom"_s).toInt()};
    // An INI file gives list entries back as text, so each one is converted to a number before it
    // can equal the splitter's own sizes.
    for (const QVariant& size : settings.value(u"mainWindow/divider"_s).toList()) {
        placement.divider << size.toInt();
    }
    return placement;
}

}  // namespace

// The main window opens as the user left it, however the program ended.
class WindowPlacementTest final : public QObject {
    Q_OBJECT

    QTemporaryDir settings_;

    // The main window as the program opens it.
    static std::unique_ptr<MainWindow> Start() {
        // Keep() comes before show(), so the placement is attached before the window first
        // appears.
        auto window = std::make_unique<MainWindow>();
        varmelik::WindowPlacement::Keep(*window);
        window->show();
        window->activateWindow();
        // The window system shows and activates a window asynchronously, so geometry read earlier
        // might not be final. qFatal() ends the run because QVERIFY, which contains a plain
        // return, cannot be used in a function that returns a value.
        if (!QTest::qWaitForWindowActive(window.get())) {
            qFatal("the main window did not come up");
        }
        return window;
    }
    static void ClearSettings() { varmelik::UserSettings().clear(); }
    // The settings file holds the group with `lines` and nothing else.
    static void WriteSettings(const QByteArray& lines) {
        // The temporary QSettings is gone once the path is read, so no settings object of this
        // function is open while the file is replaced. `lines` may hold several keys separated by
        // newlines, all under the one group.
        const QString path = varmelik::UserSettings().fileName();
        varmelik::test_support::WriteFile(path, "[mainWindow]\n" + lines + '\n');
    }
    // What the first start shows, with nothing kept.
    static Placement FirstStart() {
        ClearSettings();
        // The temporary window lives until the end of this statement and is destroyed before the
        // second clearing, so whatever it wrote while open is removed as well.
        Placement placement = Shown(*Start());
        ClearSettings();
        return placement;
    }

    // The window manager may apply the new size later, hence the polling. A failed check returns
    // only from this helper and not from the test that called it, so callers look at
    // currentTestFailed() where going on would mislead. The same holds for Move() and
    // DragDivider().
    static void Resize(MainWindow& window, QSize size) {
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
    }
    static void Move(MainWindow& window, QPoint position) {
        window.move(position);
        QTRY_COMPARE(window.pos(), position);
    }
    // The user drags the divider `by` pixels to the right.
    static void DragDivider(MainWindow& window, int by) {
        // QSplitter numbers a handle after the widget to its right, so handle 1 lies between the
        // first and second panes; handle 0 is always hidden.
        QWidget* handle = Splitter(window)->handle(1);
        const QPoint grip = handle->rect().center();
        const int listWidth = Splitter(window)->sizes().front();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(by, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(by, 0));
        // The list must grow by exactly the distance dragged: from 200 with `by` 50 to 250. A drag
        // stopped by a pane's minimum width would fail here.
        QCOMPARE(Splitter(window)->sizes().front(), listWidth + by);
    }
    // Ctrl with the wheel, turned `turns` times by `by` (120 is one notch of a mouse wheel).
    static void WheelZoom(MainWindow& window, int turns, int by) {
        QWidget* viewport = Text(window)->viewport();
        for (int i = 0; i < turns; ++i) {
            // Only the angle delta is filled in; the pixel delta stays null. Ctrl travels in the
            // event itself, so no key press has to be simulated.
            QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, by), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                              false);
            // sendEvent() delivers at once instead of queueing, so the zoom level can be checked
            // as soon as the loop ends.
            QApplication::sendEvent(viewport, &wheel);
        }
    }

private slots:
    void initTestCase() {
        varmelik::PrepareApplication(QLocale(QLocale::Russian));
        QVERIFY(settings_.isValid());
        // Qt applies a new path only to QSettings objects created afterwards, so this must come
        // before the first window and the first ClearSettings().
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
    }

    // Qt Test calls this before each test function and again before each data row.
    void init() { ClearSettings(); }

    // The tests hold their windows in local smart pointers, so by now they are destroyed; a window
    // still visible means that something outlived its test.
    void cleanup() { QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0); }

    // Nothing kept: the designed size and divider, centred on the primary screen, as always.
    void firstStartIsAsDesigned() {
        const auto window = Start();
        QCOMPARE(window->centralWidget()->size(), MainWindow::kDesignedClient);
        // The handle takes its share of the client width. With a client of 900, a list of 250 and
        // a handle of 5, the panes would be 250 and 645.
        QCOMPARE(Splitter(*window)->sizes(),
                 (QList<int>{MainWindow::kDesignedListWidth,
                             MainWindow::kDesignedClient.width() - MainWindow::kDesignedListWidth -
                                 Splitter(*window)->handleWidth()}));
        QCOMPARE(Text(*window)->ZoomLevel(), 0);
        QVERIFY(!window->isMaximized());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Within the frame's own width, which the window manager adds around the window.
        const QPoint offCentre = window->frameGeometry().center() - screen.center();
        // What the frame adds to the window is the allowed error. A frame adding 2 by 30 pixels
        // permits 2 across and 30 down; without a frame the centre must match exactly.
        const QSize frame = window->frameGeometry().size() - window->size();
        QVERIFY2(
            std::abs(offCentre.x()) <= frame.width() && std::abs(offCentre.y()) <= frame.height(),
            Describe(Shown(*window)).constData());
    }

    // The text in each row selects the branches to run in the test. "all" runs resize, move,
    // divider and wheel, but not the keys, touchpad or smallest branches, whose checks expect a
    // zoom that starts from 0.
    void eachChangeIsWrittenAtOnceAndComesBack_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("resized") << u"resize"_s;
        QTest::newRow("moved") << u"move"_s;
        QTest::newRow("divider dragged") << u"divider"_s;
        QTest::newRow("zoomed with the keys") << u"keys"_s;
        QTest::newRow("zoomed with Ctrl and the wheel") << u"wheel"_s;
        QTest::newRow("zoomed with a touchpad's small turns") << u"touchpad"_s;
        QTest::newRow("zoomed out below the smallest size") << u"smallest"_s;
        QTest::newRow("all of them") << u"all"_s;
    }

    // Written while the window is still up; the window then goes without being closed, as a
    // program that is killed, and the next one opens as it was.
    void eachChangeIsWrittenAtOnceAndComesBack() {
        QFETCH(QString, change);
        const Placement firstStart = FirstStart();
        auto first = Start();
        // Taken before any zooming, as the base against which both the smallest size and the
        // reopened window are measured.
        const qreal designed = Text(*first)->font().pointSizeF();
        const bool all = change == u"all"_s;
        if (all || change == u"resize"_s) {
            Resize(*first, first->size() + QSize(300, 200));
        }
        if (all || change == u"move"_s) {
            Move(*first, QPoint(40, 30));
        }
        if (all || change == u"divider"_s) {
            DragDivider(*first, 50);
        }
        if (change == u"keys"_s) {
            // Three steps in and one out leave 3 - 1 = 2, so both directions are exercised.
            for (const QKeySequence::StandardKey key :
                 {QKeySequence::ZoomIn, QKeySequence::ZoomIn, QKeySequence::ZoomIn,
                  QKeySequence::ZoomOut}) {
                QTest::keySequence(first.get(), key);
            }
            QCOMPARE(Text(*first)->ZoomLevel(), 2);
        }
        if (all || change == u"wheel"_s) {
            WheelZoom(*first, 3, 120);
            QCOMPARE(Text(*first)->ZoomLevel(), 3);
        }
        if (change == u"touchpad"_s) {
            // Small turns must add up: 5 x 30 = 150, which is one full notch of 120 with 30 left
            // over, hence level 1 and not 0 or 5.
            WheelZoom(*first, 5, 30);
            QCOMPARE(Text(*first)->ZoomLevel(), 1);
        }
        if (change == u"smallest"_s) {
            WheelZoom(*first, 40, -120);
            QCOMPARE(Text(*first)->font().pointSizeF(), 1.0);
            // The level must stop where the font stops. From a designed size of 10 points it would
            // be -9 and not -40, otherwise zooming in again would seem to do nothing for many
            // turns.
            QCOMPARE(designed + Text(*first)->ZoomLevel(), 1.0);
        }
        // The helpers' failures do not leave this function, so it stops here rather than compare a
        // window that was never changed as intended.
        if (QTest::currentTestFailed()) {
            return;
        }
        QTRY_COMPARE(Stored(), Shown(*first));
        const Placement left = Shown(*first);
        // Without this, a change that had no effect would pass, since an untouched window also
        // comes back as it was.
        QVERIFY(left != firstStart);

        first.reset();
        const auto second = Start();
        // The first window is already destroyed, so the second can match it only through what was
        // stored.
        QCOMPARE(Shown(*second), left);
        QCOMPARE(Text(*second)->font().pointSizeF(), designed + left.zoom);
    }

    // Maximised it comes back maximised, and un-maximised it returns to the normal size it had.
    void maximisedComesBackOverItsNormalSize() {
        auto first = Start();
        const QSize normal = first->size() + QSize(100, 50);
        Resize(*first, normal);
        first->showMaximized();
        QTRY_VERIFY(first->isMaximized());
        QTRY_VERIFY(Stored().maximized);
        // The size kept while maximised is the one to return to, not the size of the filled
        // screen.
        QCOMPARE(Stored().size, normal);

        first.reset();
        const auto second = Start();
        QVERIFY(second->isMaximized());
        second->showNormal();
        QTRY_VERIFY(!second->isMaximized());
        QTRY_COMPARE(second->size(), normal);
        // Leaving the maximised state must reach the settings too, or the next start would
        // maximise again.
        QTRY_VERIFY(!Stored().maximized);
    }

    void positionOnNoScreenIsIgnored_data() {
        // The rectangle around all screens together. QRect::right() is the last column inside it:
        // for one screen 1920 wide starting at 0 it is 1919, so "right of every screen" is x =
        // 2019 and the sliver row is x = 1914, with six columns visible.
        const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on the screen") << screens.topLeft() + QPoint(10, 20) << true;
        QTest::newRow("partly past the left edge") << QPoint(screens.left() - 500, 20) << true;
        QTest::newRow("right of every screen") << QPoint(screens.right() + 100, 20) << false;
        QTest::newRow("below every screen") << QPoint(10, screens.bottom() + 100) << false;
        QTest::newRow("above every screen") << QPoint(10, screens.top() - 2000) << false;
        QTest::newRow("a sliver of the title bar on the screen")
            << QPoint(screens.right() - 5, 20) << false;
    }

    // The saved size stays; the window goes where the first start would put one of that size.
    void positionOnNoScreenIsIgnored() {
        QFETCH(QPoint, position);
        QFETCH(bool, kept);
        // Differs from the first start's size, so a window that dropped the saved size along with
        // the bad position would be noticed.
        const QSize saved = FirstStart().size + QSize(40, 20);
        WriteSettings("size=@Size(" + QByteArray::number(saved.width()) + ' ' +
                      QByteArray::number(saved.height()) + ')');
        // Opened with a size but no position, this window shows where a rejected position has to
        // lead.
        const QPoint centred = Start()->pos();

        WriteSettings("size=@Size(" + QByteArray::number(saved.width()) + ' ' +
                      QByteArray::number(saved.height()) + ")\nposition=@Point(" +
                      QByteArray::number(position.x()) + ' ' + QByteArray::number(position.y()) +
                      ')');
        const auto window = Start();
        QCOMPARE(window->size(), saved);
        QCOMPARE(window->pos(), kept ? position : centred);
    }

    void unreadableValuesAreIgnored_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("size not a size") << QByteArray("size=large");
        QTest::newRow("size a number") << QByteArray("size=900");
        QTest::newRow("size negative") << QByteArray("size=@Size(-900 700)");
        QTest::newRow("size empty") << QByteArray("size=@Size(0 0)");
        QTest::newRow("size beyond all the screens") << QByteArray("size=@Size(100000 100000)");
        QTest::newRow("position not a point") << QByteArray("position=left");
        QTest::newRow("position a size") << QByteArray("position=@Size(10 10)");
        QTest::newRow("maximised neither true nor false") << QByteArray("maximized=perhaps");
        // Qt's own conversion to bool would take 1 as true; the row demands the window stay
        // un-maximised.
        QTest::newRow("maximised a number") << QByteArray("maximized=1");
        QTest::newRow("zoom not a number") << QByteArray("zoom=big");
        QTest::newRow("zoom a fraction") << QByteArray("zoom=2.5");
        // A comma in an INI value makes QSettings read a list, so this is a different type and not
        // merely odd text.
        QTest::newRow("zoom a list") << QByteArray("zoom=2, 3");
        QTest::newRow("zoom past reading") << QByteArray("zoom=100000");
        QTest::newRow("divider not numbers") << QByteArray("divider=wide, narrow");
        QTest::newRow("divider one width") << QByteArray("divider=300");
        QTest::newRow("divider three widths") << QByteArray("divider=100, 200, 300");
        QTest::newRow("divider a negative width") << QByteArray("divider=-5, 600");
        QTest::newRow("divider no room") << QByteArray("divider=0, 0");
        QTest::newRow("a binary blob") << QByteArray("size=@ByteArray(\\x1\\x2)");
    }

    void unreadableValuesAreIgnored() {
        QFETCH(QByteArray, line);
        const Placement firstStart = FirstStart();
        WriteSettings(line);
        // The whole placement is compared, so a bad value must neither take effect nor disturb the
        // other fields.
        QCOMPARE(Shown(*Start()), firstStart);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so moc's output for it has to be included
// below, after the definition.
QTEST_MAIN(WindowPlacementTest)

#include "window_placement_test.moc"
