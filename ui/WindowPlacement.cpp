#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "Settings.h"
#include "TextView.h"

namespace varmelik {
namespace {

// A window this much larger than all the screens together was never dragged to that size.
constexpr int kLargestOverScreens = 2;
// Points of zoom either way past which the text is no longer read.
constexpr int kMostZoom = 72;
// How much of the frame's top edge (the title bar) must be on a screen for the user to take it.
constexpr int kGrip = 64;

// Where a layout's geometry is kept.
struct GeometryKeys {
    Setting geometry;  // as saveGeometry gives it
    Setting size;      // the normal size, for a geometry Qt refuses
};

GeometryKeys KeysOf(WindowLayout layout) {
    if (layout == WindowLayout::TextOnly) {
        return {Setting::TextOnlyGeometry, Setting::TextOnlySize};
    }
    return {Setting::WindowGeometry, Setting::WindowSize};
}

std::optional<QSize> ReadSize(const QVariant& value) {
    if (!value.isValid()) {
        return std::nullopt;
    }
    const QSize size = value.toSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize largest =
        screen != nullptr ? screen->virtualSize() * kLargestOverScreens : QSize(0, 0);
    if (size.isEmpty() || size.width() > largest.width() || size.height() > largest.height()) {
        return std::nullopt;
    }
    return size;
}

// One width per pane, none negative and some room among them.
std::optional<QList<int>> ReadDivider(const QVariant& value, qsizetype panes) {
    const QVariantList items = value.toList();
    if (!value.isValid() || items.size() != panes) {
        return std::nullopt;
    }
    QList<int> sizes;
    for (const QVariant& item : items) {
        if (item.toInt() < 0) {
            return std::nullopt;
        }
        sizes << item.toInt();
    }
    if (std::all_of(sizes.cbegin(), sizes.cend(), [](int size) { return size == 0; })) {
        return std::nullopt;
    }
    return sizes;
}

// Whether the user could still take the window by its title bar: enough of the frame's top edge
// lies on one of the screens.
bool OnAScreen(const QRect& frame) {
    const QRect topEdge(frame.topLeft(), QSize(frame.width(), 1));
    const int grip = std::min(kGrip, frame.width());
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(), [&](const QScreen* screen) {
        return screen->geometry().intersected(topEdge).width() >= grip;
    });
}

void CentreOnPrimaryScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
}

// The screen `frame` lies on: the one under its centre, else the one it covers most, else the
// primary one.
const QScreen* ScreenOf(const QRect& frame) {
    if (const QScreen* screen = QGuiApplication::screenAt(frame.center())) {
        return screen;
    }
    const QScreen* best = QGuiApplication::primaryScreen();
    qint64 most = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > most) {
            most = area;
            best = screen;
        }
    }
    return best;
}

}  // namespace

QRect FitOnScreen(const QRect& frame, const QSize& minimum, const QRect& available) {
    const QSize size = frame.size().boundedTo(available.size()).expandedTo(minimum);
    // Too large even so: its top left corner, with the title bar, stays on the screen.
    const int x = std::clamp(frame.x(), available.left(),
                             std::max(available.left(), available.right() + 1 - size.width()));
    const int y = std::clamp(frame.y(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

void WindowPlacement::Keep(QMainWindow& window, WindowLayout layout) {
    new WindowPlacement(window, layout);  // owned by the window
}

WindowPlacement* WindowPlacement::Of(const QMainWindow& window) {
    return window.findChild<WindowPlacement*>(QString(), Qt::FindDirectChildrenOnly);
}

WindowPlacement::WindowPlacement(QMainWindow& window, WindowLayout layout)
    : QObject(&window),
      window_(window),
      layout_(layout),
      splitter_(window.findChild<QSplitter*>(QStringLiteral("splitter"))),
      text_(window.findChild<TextView*>(QStringLiteral("textView"))) {
    Restore();
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &WindowPlacement::SaveAll);
    window_.installEventFilter(this);
    if (splitter_ != nullptr) {
        splitter_->installEventFilter(this);
        for (int i = 0; i < splitter_->count(); ++i) {
            splitter_->handle(i)->installEventFilter(this);
        }
        connect(splitter_, &QSplitter::splitterMoved, this, [this] {
            restoredDivider_.clear();
            pause_.start();
        });
    }
    if (text_ != nullptr) {
        connect(text_, &TextView::ZoomChanged, this, [this] { pause_.start(); });
    }
}

void WindowPlacement::Restore() {
    Settings& settings = Settings::Program();
    window_.adjustSize();
    if (!RestoreGeometry(layout_)) {
        // The text alone never placed yet goes where the full window was, less its list.
        if (layout_ == WindowLayout::Full || !RestoreGeometry(WindowLayout::Full)) {
            RestoreOld();
        }
        if (layout_ == WindowLayout::TextOnly) {
            PlaceTextAlone();
        }
    }
    FitOnItsScreen();
    if (splitter_ != nullptr && layout_ == WindowLayout::Full) {
        restoredDivider_ = ReadDivider(settings.Value(Setting::Divider), splitter_->count())
                               .value_or(QList<int>{});
    }
    if (text_ != nullptr) {
        const int zoom = settings.Value(Setting::Zoom).toInt();
        if (std::abs(zoom) <= kMostZoom) {
            text_->SetZoomLevel(zoom);
        }
    }
}

bool WindowPlacement::RestoreGeometry(WindowLayout layout) {
    const Settings& settings = Settings::Program();
    const GeometryKeys keys = KeysOf(layout);
    if (!settings.Contains(keys.geometry)) {
        return false;
    }
    if (!window_.restoreGeometry(settings.Value(keys.geometry).toByteArray())) {
        // Saved on a screen of another width, or not Qt's: the size alone, centred.
        if (const std::optional<QSize> size = ReadSize(settings.Value(keys.size))) {
            window_.resize(*size);
        }
        CentreOnPrimaryScreen(window_);
    }
    return true;
}

void WindowPlacement::PlaceTextAlone() {
    // The list and the divider's handle come off the window's left, so the text stays put.
    int list = 0;
    if (splitter_ != nullptr && splitter_->count() > 1) {
        const QList<int> divider =
            ReadDivider(Settings::Program().Value(Setting::Divider), splitter_->count())
                .value_or(splitter_->sizes());
        list = divider.front() + splitter_->handleWidth();
    }
    QRect normal = window_.normalGeometry();
    const Qt::WindowStates states = window_.windowState();
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        window_.setWindowState(states & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    }
    normal.setLeft(std::min(normal.left() + list, normal.right() + 1 - window_.minimumWidth()));
    window_.setGeometry(normal);
}

void WindowPlacement::ChangeLayout(WindowLayout layout, const std::function<void()>& change) {
    if (layout == layout_) {
        change();
        return;
    }
    SaveAll();
    layout_ = layout;
    change();
    // The layout's new minimum size holds before the window takes its new geometry.
    if (QLayout* windowLayout = window_.layout()) {
        windowLayout->activate();
    }
    if (!RestoreGeometry(layout)) {
        if (layout == WindowLayout::TextOnly) {
            PlaceTextAlone();
        } else {
            window_.adjustSize();
            CentreOnPrimaryScreen(window_);
        }
    }
    FitOnItsScreen();
    restoredDivider_.clear();
    if (splitter_ != nullptr && layout == WindowLayout::Full) {
        restoredDivider_ =
            ReadDivider(Settings::Program().Value(Setting::Divider), splitter_->count())
                .value_or(QList<int>{});
        if (!restoredDivider_.isEmpty()) {
            splitter_->setSizes(restoredDivider_);
        }
    }
    pause_.start();
}

void WindowPlacement::RestoreOld() {
    const Settings& settings = Settings::Program();
    if (const std::optional<QSize> size = ReadSize(settings.Value(Setting::WindowSize))) {
        window_.resize(*size);
    }
    const QVariant position = settings.Value(Setting::OldWindowPosition);
    if (position.isValid() && OnAScreen(QRect(position.toPoint(), window_.size()))) {
        window_.move(position.toPoint());
    } else {
        CentreOnPrimaryScreen(window_);
    }
    // Shown maximised; the geometry set above is the one it returns to.
    if (settings.Value(Setting::OldWindowMaximized).toBool()) {
        window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
    }
}

void WindowPlacement::FitOnItsScreen() {
    const Qt::WindowStates states = window_.windowState();
    const bool maximized = states.testFlag(Qt::WindowMaximized);
    // No frame until the window is shown and the system has framed it; fitted again then.
    const QMargins frame(window_.geometry().left() - window_.frameGeometry().left(),
                         window_.geometry().top() - window_.frameGeometry().top(),
                         window_.frameGeometry().right() - window_.geometry().right(),
                         window_.frameGeometry().bottom() - window_.geometry().bottom());
    const QRect normal =
        maximized ? window_.normalGeometry().marginsAdded(frame) : window_.frameGeometry();
    const QScreen* screen = ScreenOf(normal);
    if (screen == nullptr) {
        return;
    }
    const QRect fitted =
        FitOnScreen(normal, window_.minimumSize().grownBy(frame), screen->availableGeometry());
    if (fitted == normal) {
        return;
    }
    if (maximized) {
        // The normal geometry of a maximised window is set while it is not.
        window_.setWindowState(states & ~Qt::WindowMaximized);
        window_.setGeometry(fitted.marginsRemoved(frame));
        window_.setWindowState(states);
        return;
    }
    window_.resize(fitted.size().shrunkBy(frame));
    window_.move(fitted.topLeft());  // the frame's position
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                pause_.start();
                break;
            case QEvent::Close:
                SaveAll();
                break;
            case QEvent::Show:
                if (!shown_) {
                    shown_ = true;
                    // Framed by now, or in a moment: its frame too must be on the screen.
                    QTimer::singleShot(0, this, &WindowPlacement::FitOnItsScreen);
                }
                break;
            default:
                break;
        }
    } else if (watched == splitter_) {
        if (event->type() == QEvent::Resize && !restoredDivider_.isEmpty()) {
            // Before the splitter lays its panes out at its new width: the divider goes where it
            // was, in proportion when the width is not the one it was saved at.
            splitter_->setSizes(restoredDivider_);
        }
    } else if (event->type() == QEvent::MouseButtonRelease && pause_.isActive()) {
        // A handle of the splitter let go: the drag has ended.
        SaveAll();
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::SaveAll() {
    pause_.stop();
    if (window_.isVisible()) {
        // Shown and settled: from now on the divider moves as the splitter moves it.
        restoredDivider_.clear();
    }
    Settings& settings = Settings::Program();
    const GeometryKeys keys = KeysOf(layout_);
    const int zoom = text_ != nullptr ? text_->ZoomLevel() : 0;
    if (layout_ == WindowLayout::TextOnly) {
        // The list is folded away: the divider stays as the full window left it.
        settings.Set({{keys.geometry, window_.saveGeometry()},
                      {keys.size, window_.normalGeometry().size()},
                      {Setting::Zoom, zoom}});
    } else {
        QVariantList divider;
        if (splitter_ != nullptr) {
            for (const int size : splitter_->sizes()) {
                divider << size;
            }
        }
        settings.Set({{keys.geometry, window_.saveGeometry()},
                      {keys.size, window_.normalGeometry().size()},
                      {Setting::Divider, divider},
                      {Setting::Zoom, zoom}});
    }
    // Kept whole in the geometry from now on.
    settings.Remove({Setting::OldWindowPosition, Setting::OldWindowMaximized});
}

}  // namespace varmelik
