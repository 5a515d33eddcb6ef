#include <QSettings>
#include <QSplitter>
#include <QWheelEvent>
#include <QtTest>

#include <cstdlib>
#include <memory>

#include "MainWindow.h"
#include "Settings.h"
#include "Startup.h"
#include "TextView.h"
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

// The parts of a geometry QWidget::saveGeometry wrote (its format 3) that a placement compares.
struct SavedGeometry {
    QRect frame;
    QRect normal;
    qint32 screen = -1;
    qint32 screenWidth = 0;
    bool maximized = false;
};

SavedGeometry ReadGeometry(const QByteArray& bytes) {
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    SavedGeometry saved;
    stream >> magic >> major >> minor >> saved.frame >> saved.normal >> saved.screen >> maximized >>
        fullScreen >> saved.screenWidth;
    saved.maximized = maximized != 0;
    return saved;
}

// `bytes` as saveGeometry wrote them, but for the width of the screen they were saved on.
QByteArray WithScreenWidth(QByteArray bytes, qint32 width) {
    // After the magic number, the version, two rectangles, the screen and two flags.
    constexpr int kScreenWidthAt = 4 + 2 + 2 + 16 + 16 + 4 + 1 + 1;
    QByteArray field;
    QDataStream(&field, QIODevice::WriteOnly) << width;
    return bytes.replace(kScreenWidthAt, field.size(), field);
}

// As the settings file holds it now, read afresh.
Placement Stored() {
    varmelik::Settings& settings = varmelik::Settings::Program();
    settings.Reload();
    const SavedGeometry geometry =
        ReadGeometry(settings.Value(varmelik::Setting::WindowGeometry).toByteArray());
    // The frame's position, as QWidget::pos gives it.
    const QPoint frameOffset = geometry.normal.topLeft() - geometry.frame.topLeft();
    Placement placement{
        geometry.normal.size(),
        geometry.maximized ? geometry.normal.topLeft() - frameOffset : geometry.frame.topLeft(),
        geometry.maximized,
        {},
        settings.Value(varmelik::Setting::Zoom).toInt()};
    for (const QVariant& size : settings.Value(varmelik::Setting::Divider).toList()) {
        placement.divider << size.toInt();
    }
    return placement;
}

}  // namespace

// The main window opens as the user left it, however the program ended.
class WindowPlacementTest final : public QObject {
    Q_OBJECT

    // The main window as the program opens it.
    static std::unique_ptr<MainWindow> Start() {
        auto window = std::make_unique<MainWindow>();
        varmelik::WindowPlacement::Keep(*window);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            qFatal("the main window did not come up");
        }
        return window;
    }
    static void ClearSettings() { varmelik::Settings::Program().Clear(); }
    // The settings file holds the group with `lines` and nothing else.
    static void WriteSettings(const QByteArray& lines) {
        const QString path = varmelik::Settings::Program().FileName();
        varmelik::test_support::WriteFile(path, "[mainWindow]\n" + lines + '\n');
        varmelik::Settings::Program().Reload();
    }
    // What the first start shows, with nothing kept.
    static Placement FirstStart() {
        ClearSettings();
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
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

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
        const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QVariant>("shown");  // none: centred
        QTest::newRow("on the screen")
            << screens.topLeft() + QPoint(10, 20) << QVariant(screens.topLeft() + QPoint(10, 20));
        // Brought whole onto the screen it mostly lies on.
        QTest::newRow("partly past the left edge")
            << QPoint(screens.left() - 500, 20) << QVariant(QPoint(screens.left(), 20));
        QTest::newRow("right of every screen") << QPoint(screens.right() + 100, 20) << QVariant();
        QTest::newRow("below every screen") << QPoint(10, screens.bottom() + 100) << QVariant();
        QTest::newRow("above every screen") << QPoint(10, screens.top() - 2000) << QVariant();
        QTest::newRow("a sliver of the title bar on the screen")
            << QPoint(screens.right() - 5, 20) << QVariant();
    }

    // Kept by an earlier version, key by key: the saved size stays; the window goes where the
    // first start would put one of that size.
    void positionOnNoScreenIsIgnored() {
        QFETCH(QPoint, position);
        QFETCH(QVariant, shown);
        const QSize saved = FirstStart().size + QSize(40, 20);
        WriteSettings("size=@Size(" + QByteArray::number(saved.width()) + ' ' +
                      QByteArray::number(saved.height()) + ')');
        const QPoint centred = Start()->pos();

        WriteSettings("size=@Size(" + QByteArray::number(saved.width()) + ' ' +
                      QByteArray::number(saved.height()) + ")\nposition=@Point(" +
                      QByteArray::number(position.x()) + ' ' + QByteArray::number(position.y()) +
                      ')');
        const auto window = Start();
        QCOMPARE(window->size(), saved);
        QCOMPARE(window->pos(), shown.isValid() ? shown.toPoint() : centred);
    }

    // On a screen smaller than the one it was left on, or left near a corner, the window comes
    // back whole on the screen it lands on: Qt's restore alone moves a window only when it is
    // wholly off its screen, and never shrinks one.
    void comesBackWholeOnItsScreen_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QRect>("left");  // from the top left corner of the screen's free area
        QTest::newRow("larger than its screen") << 1 << QRect(40, 30, 1800, 1100);
        QTest::newRow("near the bottom right corner") << 0 << QRect(1470, 876, 900, 700);
        QTest::newRow("past the top left corner") << 1 << QRect(-300, -10, 900, 700);
        QTest::newRow("as wide as its screen, a pixel off") << 0 << QRect(1, 0, 1600, 700);
    }

    void comesBackWholeOnItsScreen() {
        QFETCH(int, screen);
        QFETCH(QRect, left);
        const QRect available = QGuiApplication::screens().at(screen)->availableGeometry();
        auto first = Start();
        const QRect placed = left.translated(available.topLeft());
        first->setGeometry(placed);
        QTRY_COMPARE(first->geometry(), placed);
        first->close();
        first.reset();

        const auto second = Start();
        QVERIFY2(available.contains(second->frameGeometry()), Describe(Shown(*second)).constData());
        // As large as still fits with its frame, and moved no further than it must be.
        const QSize frame = second->frameGeometry().size() - second->size();
        const QSize fits = placed.size().boundedTo(available.size() - frame);
        QCOMPARE(second->size(), fits.expandedTo(second->minimumSize()));
        if (available.contains(QRect(placed.topLeft(), fits + frame))) {
            QCOMPARE(second->pos(), placed.topLeft());
        }
    }

    // Saved on a screen of another width (another computer, another scaling), the geometry is
    // refused by Qt: the size left comes back, centred as at the first start.
    void refusedGeometryKeepsItsSizeCentred() {
        auto first = Start();
        Resize(*first, first->size() + QSize(120, 60));
        const QSize left = first->size();
        first->close();
        first.reset();
        varmelik::Settings& settings = varmelik::Settings::Program();
        settings.Set(
            varmelik::Setting::WindowGeometry,
            WithScreenWidth(settings.Value(varmelik::Setting::WindowGeometry).toByteArray(), 4000));
        QVERIFY(!MainWindow().restoreGeometry(
            settings.Value(varmelik::Setting::WindowGeometry).toByteArray()));

        const auto second = Start();
        QCOMPARE(second->size(), left);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(second->pos(), screen.center() - QRect(QPoint(), left).center());
    }

    // A drag of the divider is written once it ends, not at every pixel it passes.
    void draggingTheDividerIsOneWrite() {
        const auto window = Start();
        QTest::qWait(2 * varmelik::WindowPlacement::kPauseMs);  // the start's own placement
        const int writes = varmelik::Settings::Program().Writes();
        QWidget* handle = Splitter(*window)->handle(1);
        const QPoint grip = handle->mapToGlobal(handle->rect().center());
        const int listWidth = Splitter(*window)->sizes().front();
        // Each pixel from where it was taken, as the handle follows the mouse.
        const auto at = [handle, grip](int by) {
            return handle->mapFromGlobal(grip + QPoint(by, 0));
        };
        QTest::mousePress(handle, Qt::LeftButton, {}, at(0));
        for (int by = 1; by <= 60; ++by) {
            QTest::mouseMove(handle, at(by));
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at(60));
        QCOMPARE(Splitter(*window)->sizes().front(), listWidth + 60);
        QCOMPARE(varmelik::Settings::Program().Writes() - writes, 1);
        QCOMPARE(Stored().divider, Splitter(*window)->sizes());
    }

    // What an earlier version kept, key by key, is read once; from the first save on the window
    // is kept whole, and the old keys are gone.
    void oldKeysAreReadOnceThenKeptWhole() {
        WriteSettings("size=@Size(900 640)\nposition=@Point(30 40)\nmaximized=false");
        auto first = Start();
        QCOMPARE(first->size(), QSize(900, 640));
        QCOMPARE(first->pos(), QPoint(30, 40));
        first->close();
        first.reset();
        const varmelik::Settings& settings = varmelik::Settings::Program();
        QVERIFY(settings.Contains(varmelik::Setting::WindowGeometry));
        QVERIFY(!settings.Contains(varmelik::Setting::OldWindowPosition));
        QVERIFY(!settings.Contains(varmelik::Setting::OldWindowMaximized));
        const auto second = Start();
        QCOMPARE(second->size(), QSize(900, 640));
        QCOMPARE(second->pos(), QPoint(30, 40));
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
        QTest::newRow("maximised a number") << QByteArray("maximized=1");
        QTest::newRow("zoom not a number") << QByteArray("zoom=big");
        QTest::newRow("zoom a fraction") << QByteArray("zoom=2.5");
        QTest::newRow("zoom a list") << QByteArray("zoom=2, 3");
        QTest::newRow("zoom past reading") << QByteArray("zoom=100000");
        QTest::newRow("divider not numbers") << QByteArray("divider=wide, narrow");
        QTest::newRow("divider one width") << QByteArray("divider=300");
        QTest::newRow("divider three widths") << QByteArray("divider=100, 200, 300");
        QTest::newRow("divider a negative width") << QByteArray("divider=-5, 600");
        QTest::newRow("divider no room") << QByteArray("divider=0, 0");
        QTest::newRow("a binary blob") << QByteArray("size=@ByteArray(\\x1\\x2)");
        QTest::newRow("geometry not Qt's")
            << QByteArray("geometry=@ByteArray(\\x1\\x2\\x3\\x4\\x5)");
        QTest::newRow("geometry as text") << QByteArray("geometry=wide");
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

// Two screens side by side, the second smaller: where windows are left and come back. The
// offscreen platform lists them by name, the first the primary screen.
int main(int argc, char** argv) {
    return varmelik::test_support::RunOnScreens<WindowPlacementTest>(R"({"screens": [
            {"name": "a-wide", "x": 0, "y": 0, "width": 1600, "height": 1200,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "b-small", "x": 1600, "y": 0, "width": 1024, "height": 768,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
                                                                     argc, argv);
}

#include "window_placement_test.moc"
