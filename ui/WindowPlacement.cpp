#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "TextView.h"
#include "UserSettings.h"

namespace varmelik {
namespace {

const QString kSizeKey = QStringLiteral("mainWindow/size");
const QString kPositionKey = QStringLiteral("mainWindow/position");
const QString kMaximizedKey = QStringLiteral("mainWindow/maximized");
const QString kDividerKey = QStringLiteral("mainWindow/divider");
const QString kZoomKey = QStringLiteral("mainWindow/zoom");

// A window this much larger than all the screens together was never dragged to that size.
constexpr int kLargestOverScreens = 2;
// Points of zoom either way past which the text is no longer read.
constexpr int kMostZoom = 72;
// How much of the frame's top edge (the title bar) must be on a screen for the user to take it.
constexpr int kGrip = 64;

std::optional<QSize> ReadSize(const QVariant& value) {
    if (value.typeId() != QMetaType::QSize) {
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

std::optional<QPoint> ReadPoint(const QVariant& value) {
    if (value.typeId() != QMetaType::QPoint) {
        return std::nullopt;
    }
    return value.toPoint();
}

// What the INI file holds is text: only "true" and "false" are taken, as QSettings writes them.
std::optional<bool> ReadFlag(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    const QString text = value.toString();
    if (text == QLatin1String("true") || text == QLatin1String("false")) {
        return text == QLatin1String("true");
    }
    return std::nullopt;
}

std::optional<int> ReadInt(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
        return std::nullopt;  // "1,2" reads as a list, of which toInt would take nothing
    }
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// One width per pane, none negative and some room among them.
std::optional<QList<int>> ReadDivider(const QVariant& value, qsizetype panes) {
    const QVariantList items = value.toList();
    if (items.size() != panes) {
        return std::nullopt;
    }
    QList<int> sizes;
    for (const QVariant& item : items) {
        const std::optional<int> size = ReadInt(item);
        if (!size || *size < 0) {
            return std::nullopt;
        }
        sizes << *size;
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

}  // namespace

void WindowPlacement::Keep(QMainWindow& window) {
    new WindowPlacement(window);  // owned by the window
}

WindowPlacement::WindowPlacement(QMainWindow& window)
    : QObject(&window),
      window_(window),
      splitter_(window.findChild<QSplitter*>(QStringLiteral("splitter"))),
      text_(window.findChild<TextView*>(QStringLiteral("textView"))) {
    Restore();
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &WindowPlacement::SaveAll);
    window_.installEventFilter(this);
    if (splitter_ != nullptr) {
        splitter_->installEventFilter(this);
        connect(splitter_, &QSplitter::splitterMoved, this, [this] {
            restoredDivider_.clear();
            QSettings settings = UserSettings();
            SaveDivider(settings);
        });
    }
    if (text_ != nullptr) {
        connect(text_, &TextView::ZoomChanged, this, [this] {
            QSettings settings = UserSettings();
            SaveZoom(settings);
        });
    }
}

void WindowPlacement::Restore() {
    const QSettings settings = UserSettings();
    window_.adjustSize();
    if (const std::optional<QSize> size = ReadSize(settings.value(kSizeKey))) {
        window_.resize(*size);
    }
    const std::optional<QPoint> position = ReadPoint(settings.value(kPositionKey));
    if (position && OnAScreen(QRect(*position, window_.size()))) {
        window_.move(*position);
    } else {
        CentreOnPrimaryScreen(window_);
    }
    normal_ = QRect(window_.pos(), window_.size());
    // Shown maximised; the geometry set above is the one it returns to.
    if (ReadFlag(settings.value(kMaximizedKey)).value_or(false)) {
        window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
    }
    if (splitter_ != nullptr) {
        restoredDivider_ =
            ReadDivider(settings.value(kDividerKey), splitter_->count()).value_or(QList<int>{});
    }
    if (text_ != nullptr) {
        const std::optional<int> zoom = ReadInt(settings.value(kZoomKey));
        if (zoom && std::abs(*zoom) <= kMostZoom) {
            text_->SetZoomLevel(*zoom);
        }
    }
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
                // Taken now, not when written: a resize followed at once by maximising keeps it.
                KeepNormal();
                pause_.start();
                break;
            case QEvent::WindowStateChange:
                pause_.start();
                break;
            case QEvent::Close:
                SaveAll();
                break;
            default:
                break;
        }
    } else if (watched == splitter_ && event->type() == QEvent::Resize &&
               !restoredDivider_.isEmpty()) {
        // Before the splitter lays its panes out at its new width: the divider goes where it was,
        // in proportion when the width is not the one it was saved at.
        splitter_->setSizes(restoredDivider_);
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::SaveAll() {
    pause_.stop();
    if (window_.isVisible()) {
        // Shown and settled: from now on the divider moves as the splitter moves it.
        restoredDivider_.clear();
    }
    KeepNormal();
    QSettings settings = UserSettings();
    settings.setValue(kSizeKey, normal_.size());
    settings.setValue(kPositionKey, normal_.topLeft());
    settings.setValue(kMaximizedKey, window_.windowState().testFlag(Qt::WindowMaximized));
    SaveDivider(settings);
    SaveZoom(settings);
}

void WindowPlacement::KeepNormal() {
    if (!(window_.windowState() &
          (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        normal_ = QRect(window_.pos(), window_.size());
    }
}

void WindowPlacement::SaveDivider(QSettings& settings) const {
    if (splitter_ == nullptr) {
        return;
    }
    QVariantList sizes;
    for (const int size : splitter_->sizes()) {
        sizes << size;
    }
    settings.setValue(kDividerKey, sizes);
}

void WindowPlacement::SaveZoom(QSettings& settings) const {
    if (text_ != nullptr) {
        settings.setValue(kZoomKey, text_->ZoomLevel());
    }
}

}  // namespace varmelik
