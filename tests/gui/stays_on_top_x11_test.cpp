#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>
#include <memory>

#include "MainWindow.h"
#include "Settings.h"
#include "Startup.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::MainWindow;

namespace {

// What the X server and the window manager say, through xprop.
QString Xprop(const QStringList& arguments) {
    QProcess process;
    process.start(u"xprop"_s, arguments);
    process.waitForFinished(10000);
    return QString::fromLatin1(process.readAllStandardOutput());
}

// The window's _NET_WM_STATE, as the window manager keeps it.
QString WmState(const QWidget& window) {
    return Xprop({u"-id"_s, QString::number(window.winId()), u"_NET_WM_STATE"_s});
}

// The managed windows from the bottom of the stack to its top.
QList<WId> Stacking() {
    QList<WId> windows;
    const QString list = Xprop({u"-root"_s, u"_NET_CLIENT_LIST_STACKING"_s});
    static const QRegularExpression kId(u"0x[0-9a-f]+"_s);
    for (auto it = kId.globalMatch(list); it.hasNext();) {
        windows << it.next().captured().toULongLong(nullptr, 16);
    }
    return windows;
}

bool Above(const QWidget& upper, const QWidget& lower) {
    const QList<WId> stack = Stacking();
    const qsizetype up = stack.indexOf(upper.winId());
    const qsizetype low = stack.indexOf(lower.winId());
    return up >= 0 && low >= 0 && up > low;
}

// Counts the X server's UnmapNotify events for one window: a window hidden to change its flags
// would be unmapped and mapped again.
class UnmapCounter final : public QAbstractNativeEventFilter {
public:
    explicit UnmapCounter(WId window) : window_(window) {}
    int unmaps = 0;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        // An xcb event: its type in the first byte (the top bit marks one sent by a client);
        // an UnmapNotify (18) names the window unmapped at byte 8.
        constexpr quint8 kUnmapNotify = 18;
        const auto* bytes = static_cast<const unsigned char*>(message);
        quint32 window = 0;
        std::memcpy(&window, bytes + 8, sizeof window);
        if ((bytes[0] & 0x7F) == kUnmapNotify && window == window_) {
            ++unmaps;
        }
        return false;
    }

private:
    WId window_;
};

}  // namespace

// "Поверх всех окон" on a real X server with a window manager (openbox under Xvfb): the window
// manager is asked for _NET_WM_STATE_ABOVE and keeps the window above a game's window, without
// the window being unmapped; turned off, the game comes above again.
class StaysOnTopX11Test final : public QObject, public varmelik::test_support::MainWindowFixture {
    Q_OBJECT

    // A game in a window, activated as the player clicks it.
    static void Activate(QWidget& window) {
        window.raise();
        window.activateWindow();
        QTest::qWait(200);
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != u"xcb"_s) {
            QFAIL("runs on X11: tests/gui/with-window-manager.sh starts Xvfb and openbox");
        }
        QVERIFY2(Xprop({u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}).contains(u"window id"_s),
                 "no window manager on the display");
        varmelik::PrepareApplication(QLocale(QLocale::Russian));
    }

    void init() {
        varmelik::test_support::ClearSettings();
        Prepare();
        Section(u"Games"_s);
        Entry(u"Games"_s, u"Alpha.txt"_s, "alpha codes\r\n");
    }

    void cleanup() {
        window_.reset();
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
        Finish();
    }

    void keepsAboveAGameAndLetsItGo() {
        MainWindow& window = Open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget game;
        game.setWindowTitle(u"A game in a window"_s);
        game.setGeometry(100, 100, 640, 480);
        game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&game));
        Activate(game);
        QTRY_VERIFY(Above(game, window));
        QVERIFY(!WmState(window).contains(u"_NET_WM_STATE_ABOVE"_s));

        UnmapCounter unmaps(window.winId());
        QCoreApplication::instance()->installNativeEventFilter(&unmaps);
        const WId native = window.winId();
        QAction* onTop = varmelik::test_support::Child<QAction>(&window, "staysOnTopAction");
        onTop->trigger();
        QTRY_VERIFY(WmState(window).contains(u"_NET_WM_STATE_ABOVE"_s));
        QTRY_VERIFY(Above(window, game));
        // The player clicks into the game: the program stays above it.
        Activate(game);
        QVERIFY(Above(window, game));

        onTop->trigger();
        QTRY_VERIFY(!WmState(window).contains(u"_NET_WM_STATE_ABOVE"_s));
        Activate(game);
        QTRY_VERIFY(Above(game, window));
        QCoreApplication::instance()->removeNativeEventFilter(&unmaps);
        QCOMPARE(unmaps.unmaps, 0);
        QCOMPARE(window.winId(), native);
        QVERIFY(window.isVisible());
    }

    // Kept on: the next run's window is above from its first showing.
    void startsAboveWhenKept() {
        varmelik::Settings::Program().Set(varmelik::Setting::StaysOnTop, true);
        MainWindow& window = Open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(WmState(window).contains(u"_NET_WM_STATE_ABOVE"_s));
    }
};

QTEST_MAIN(StaysOnTopX11Test)
#include "stays_on_top_x11_test.moc"
