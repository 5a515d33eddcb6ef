#include "Theme.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: dwmapi.h relies on its types.
#include <dwmapi.h>
#endif

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#ifdef VARMELIK_DESKTOP_PORTAL
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

#include <utility>

#include "GameListView.h"
#include "Settings.h"

namespace varmelik {
namespace {

// What the application looked like before the first ApplyTheme: the light theme.
struct LightLook {
    bool remembered = false;
    // While dark is on, the light style is held by `keeper`: QApplication::setStyle deletes the
    // style it replaces when the application still owns it.
    QPointer<QStyle> style;
    QPointer<QObject> keeper;
    QPalette palette;
    // Set by the application itself rather than taken from the style and the system: then it is
    // put back as it was, not taken from the style again.
    bool paletteSet = false;
};

LightLook& Light() {
    static LightLook look;
    return look;
}

Theme& Current() {
    static Theme theme = Theme::Light;
    return theme;
}

// Fusion, but for the frame of a line edit: Fusion draws it a shade darker than the window, which
// vanishes on the dark base that the search box shares with the panel around it. It takes the
// shade that light Fusion's frame has against white instead (#555555 on #1e1e1e, 2.2:1).
class DarkFusion final : public QProxyStyle {
public:
    DarkFusion() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (frame != nullptr && (element == PE_FrameLineEdit || element == PE_PanelLineEdit)) {
            // Fusion's frame is the window colour made 1.4 times darker.
            QStyleOptionFrame lighter = *frame;
            lighter.palette.setColor(QPalette::Window, QColor(0x77, 0x77, 0x77));
            QProxyStyle::drawPrimitive(element, &lighter, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

std::function<std::optional<Theme>()>& SystemQuery() {
    static std::function<std::optional<Theme>()> query;
    return query;
}

#ifdef _WIN32
// DWMWA_USE_IMMERSIVE_DARK_MODE, which older MinGW headers lack.
constexpr DWORD kImmersiveDarkMode = 20;

bool HasTitleBar(const QWidget* widget) {
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

void PaintTitleBar(QWidget* window, bool dark) {
    const BOOL value = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), kImmersiveDarkMode, &value,
                          sizeof value);
}

// Gives each window opened while dark is on a dark title bar, before it first appears: the show
// event comes once the native window exists and before it is on screen.
class TitleBarPainter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && Current() == Theme::Dark && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (HasTitleBar(widget)) {
                PaintTitleBar(widget, true);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The windows already made, hidden ones too: a hidden information window keeps its native window
// between openings.
void PaintTitleBars(bool dark) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (HasTitleBar(widget) && widget->testAttribute(Qt::WA_WState_Created)) {
            PaintTitleBar(widget, dark);
        }
    }
}
#endif

// Darkens (or, under dark text, lightens) the selection until its text reads well: Fusion's light
// selection, #308cc6 under white, reads at 3.7:1. The pair gets 6:1, so the thin, anti-aliased
// strokes of a row's glyphs still reach 4.5:1. True when anything changed.
bool MakeSelectionReadable(QPalette& palette) {
    constexpr double kReadable = 6;
    bool changed = false;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        QColor selection = palette.color(group, QPalette::Highlight);
        const bool lightText = text.lightnessF() > 0.5F;
        for (int step = 0; step < 20 && ContrastRatio(text, selection) < kReadable; ++step) {
            selection = lightText ? selection.darker(110) : selection.lighter(110);
            changed = true;
        }
        palette.setColor(group, QPalette::Highlight, selection);
    }
    return changed;
}

void Remember() {
    LightLook& light = Light();
    if (light.remembered) {
        return;
    }
    light.remembered = true;
    light.style = QApplication::style();
    light.paletteSet = QCoreApplication::testAttribute(Qt::AA_SetPalette);
    light.palette = QApplication::palette();
    if (MakeSelectionReadable(light.palette)) {
        QApplication::setPalette(light.palette);
        light.paletteSet = true;
    }
#ifdef _WIN32
    qApp->installEventFilter(new TitleBarPainter(qApp));
#endif
}

std::optional<Theme> AskSystem() {
#ifdef _WIN32
    // "Choose your default app mode"; missing before Windows 10 1809.
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\"
                       "Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (!light.isValid()) {
        return std::nullopt;
    }
    return light.toInt() == 0 ? Theme::Dark : Theme::Light;
#elif defined(VARMELIK_DESKTOP_PORTAL)
    // The desktop portal's colour scheme: 1 prefers dark, 2 prefers light, 0 says nothing. The
    // portal may still be starting: start-up waits for it only briefly.
    constexpr int kTimeoutMs = 250;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    // ReadOne is the portal's second version; the first has only Read, whose answer is wrapped in
    // one variant more.
    for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), method);
        call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
        const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            QVariant value = reply.arguments().constFirst();
            while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
                value = qvariant_cast<QDBusVariant>(value).variant();
            }
            switch (value.toUInt()) {
                case 1:
                    return Theme::Dark;
                case 2:
                    return Theme::Light;
                default:
                    return std::nullopt;
            }
        }
        // No portal, no answer in time, no such setting: asking again would not help.
        if (reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")) {
            break;
        }
    }
    return std::nullopt;
#else
    return std::nullopt;
#endif
}

}  // namespace

QPalette DarkPalette() {
    // Text #e8e8e8 is 13.6:1 on the base #1e1e1e and 11.2:1 on the window #2d2d2d; white on the
    // selection #225a94 is 7.1:1 (on Fusion's own #308cc6 it would be 3.7:1); the grey of disabled
    // and placeholder text 5.9:1 on the base; the link #7ab8ff 8.0:1. Thin anti-aliased glyphs
    // measure lower than their pen: the margins keep them above 4.5:1 and 3:1.
    const QColor window(0x2d, 0x2d, 0x2d);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xe8, 0xe8, 0xe8);
    const QColor grey(0x9a, 0x9a, 0x9a);
    const QColor button(0x38, 0x38, 0x38);
    const QColor highlight(0x22, 0x5a, 0x94);
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const auto set = [&palette, group](QPalette::ColorRole role, const QColor& colour) {
            palette.setColor(group, role, colour);
        };
        set(QPalette::Window, window);
        set(QPalette::WindowText, disabled ? grey : text);
        set(QPalette::Base, disabled ? window : base);
        set(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
        set(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
        set(QPalette::ToolTipText, text);
        set(QPalette::PlaceholderText, grey);
        set(QPalette::Text, disabled ? grey : text);
        set(QPalette::Button, button);
        set(QPalette::ButtonText, disabled ? grey : text);
        set(QPalette::BrightText, Qt::white);
        set(QPalette::Light, QColor(0x4a, 0x4a, 0x4a));
        set(QPalette::Midlight, QColor(0x3c, 0x3c, 0x3c));
        set(QPalette::Mid, QColor(0x26, 0x26, 0x26));
        set(QPalette::Dark, QColor(0x1a, 0x1a, 0x1a));
        set(QPalette::Shadow, QColor(0x0a, 0x0a, 0x0a));
        // The same selection in a window without the focus: it stays as readable.
        set(QPalette::Highlight, disabled ? button : highlight);
        set(QPalette::HighlightedText, disabled ? grey : QColor(Qt::white));
        set(QPalette::Link, QColor(0x7a, 0xb8, 0xff));
        set(QPalette::LinkVisited, QColor(0xc0, 0xa0, 0xff));
    }
    return palette;
}

void ApplyTheme(Theme theme) {
    Remember();
    if (theme == Current()) {
        return;
    }
    LightLook& light = Light();
    Current() = theme;
    if (theme == Theme::Dark) {
        // The palette first: restyling the windows then draws them once, in the new colours.
        QApplication::setPalette(DarkPalette());
        if (light.style != nullptr) {
            if (light.keeper == nullptr) {
                light.keeper = new QObject(qApp);
            }
            light.style->setParent(light.keeper);
        }
        QApplication::setStyle(new DarkFusion);
    } else {
        // A palette that sets nothing leaves it to the style and the system again, as at start.
        QApplication::setPalette(light.paletteSet ? light.palette : QPalette());
        if (light.style != nullptr) {
            QApplication::setStyle(light.style);
        }
    }
#ifdef _WIN32
    PaintTitleBars(theme == Theme::Dark);
#endif
}

Theme CurrentTheme() {
    return Current();
}

void ChooseTheme(Theme theme) {
    Settings::Program().Set(Setting::DarkTheme, theme == Theme::Dark);
    ApplyTheme(theme);
}

Theme PreferredTheme() {
    const QVariant chosen = Settings::Program().Value(Setting::DarkTheme);
    if (chosen.isValid()) {
        return chosen.toBool() ? Theme::Dark : Theme::Light;
    }
    return SystemTheme().value_or(Theme::Light);
}

void ApplyPreferredTheme() {
    ApplyTheme(PreferredTheme());
}

std::optional<Theme> SystemTheme() {
    return SystemQuery() ? SystemQuery()() : AskSystem();
}

void SetSystemThemeQuery(std::function<std::optional<Theme>()> query) {
    SystemQuery() = std::move(query);
}

}  // namespace varmelik
