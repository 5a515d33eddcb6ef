#include "Theme.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: dwmapi.h relies on its types.
#include <dwmapi.h>
#endif

#include <QApplication>
#include <QPainter>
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

#include <algorithm>
#include <initializer_list>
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

// The colours the edges of controls are drawn in, reaching 3:1 against what they sit on, with a
// margin for the rounding of the colours that Fusion derives.
constexpr double kEdgeContrast = 3.3;

// Meets kEdgeContrast against every colour of `around`.
bool StandsOut(const QColor& edge, std::initializer_list<QColor> around) {
    return std::all_of(around.begin(), around.end(), [&edge](const QColor& colour) {
        return ContrastRatio(edge, colour) >= kEdgeContrast;
    });
}

// An edge that must read: the window colour taken toward the text colour until it stands out
// from every colour of `around`. Fusion's own, the window colour 1.4 times darker, is 1.2:1 on
// the dark window and 1.7:1 on its light one.
QColor ReadableEdge(const QPalette& palette, std::initializer_list<QColor> around) {
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    constexpr int kSteps = 40;
    for (int step = 1; step < kSteps; ++step) {
        const float share = static_cast<float>(step) / kSteps;
        const auto mix = [share](float from, float to) { return from + (to - from) * share; };
        const QColor edge =
            QColor::fromRgbF(mix(window.redF(), text.redF()), mix(window.greenF(), text.greenF()),
                             mix(window.blueF(), text.blueF()));
        if (StandsOut(edge, around)) {
            return edge;
        }
    }
    return text;
}

// The outline of a box or a frame, on the window or the base.
QColor ReadableOutline(const QPalette& palette) {
    return ReadableEdge(palette, {palette.color(QPalette::Window), palette.color(QPalette::Base)});
}

// The edge of a scroll-bar handle, against the groove: Fusion shades the groove and the handle
// from the button colour, a little darker, or lighter by up to a quarter on a dark button.
QColor ReadableHandleEdge(const QPalette& palette) {
    const QColor button = palette.color(QPalette::Button);
    return ReadableEdge(palette, {button.darker(105), button.lighter(125)});
}

// The outline of a control that has the keyboard focus: Fusion's, the selection colour 1.25 times
// darker, made lighter (or darker) until it stands out from the window and the base. On the dark
// window Fusion's is 1.5:1: a focused box would read worse than one without the focus.
QColor ReadableFocus(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    QColor focus = palette.color(QPalette::Highlight).darker(125);
    const bool darkWindow = window.lightnessF() < 0.5F;
    for (int step = 0; step < 20 && !StandsOut(focus, {window, base}); ++step) {
        focus = darkWindow ? focus.lighter(110) : focus.darker(110);
    }
    return focus;
}

// Fusion with edges that read in either theme: a check box's outline, with the focus too, a
// scroll-bar handle's edge and a line edit's frame at 3:1 against what they sit on. The check box
// and the handle are drawn by Fusion and outlined again, in the same place; the line edit's
// frame, which Fusion draws in the window colour 1.4 times darker, is given the window colour
// whose shade it is.
class ReadableFusion final : public QProxyStyle {
public:
    explicit ReadableFusion(QStyle* fusion) : QProxyStyle(fusion) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        // The panel draws its frame through this same call.
        if (frame != nullptr && element == PE_FrameLineEdit) {
            QStyleOptionFrame readable = *frame;
            readable.palette.setColor(QPalette::Window,
                                      ReadableOutline(frame->palette).lighter(140));
            QProxyStyle::drawPrimitive(element, &readable, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_IndicatorCheckBox) {
            const bool focused = option->state.testFlag(State_HasFocus) &&
                                 option->state.testFlag(State_KeyboardFocusChange);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->translate(0.5, 0.5);
            painter->setPen(focused ? ReadableFocus(option->palette)
                                    : ReadableOutline(option->palette));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || bar == nullptr ||
            !bar->subControls.testFlag(SC_ScrollBarSlider) ||
            styleHint(SH_ScrollBar_Transient, option, widget) != 0) {
            return;
        }
        // Where Fusion draws the handle's edge, one pixel over the groove at its ends.
        const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        painter->save();
        painter->setPen(ReadableHandleEdge(option->palette));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(handle.adjusted(horizontal ? -1 : 0, horizontal ? 0 : -1,
                                          horizontal ? 0 : 1, horizontal ? 1 : 0));
        painter->restore();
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

// Darkens (or, on a dark window, lightens) the grey of what cannot be chosen until it reads at
// 3:1 against the window and the base: Fusion's, #bebebe, is 1.9:1 on the white of a menu. The
// pen gets kEdgeContrast, so the anti-aliased glyphs reach 3:1. True when anything changed.
bool MakeGreyReadable(QPalette& palette) {
    bool changed = false;
    const std::initializer_list<QColor> around = {
        palette.color(QPalette::Active, QPalette::Window),
        palette.color(QPalette::Active, QPalette::Base),
        palette.color(QPalette::Disabled, QPalette::Window),
        palette.color(QPalette::Disabled, QPalette::Base),
        palette.color(QPalette::Disabled, QPalette::Button)};
    const bool darkWindow = palette.color(QPalette::Window).lightnessF() < 0.5F;
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        QColor grey = palette.color(QPalette::Disabled, role);
        for (int step = 0; step < 20 && !StandsOut(grey, around); ++step) {
            grey = darkWindow ? grey.lighter(110) : grey.darker(110);
            changed = true;
        }
        palette.setColor(QPalette::Disabled, role, grey);
    }
    return changed;
}

void Remember() {
    LightLook& light = Light();
    if (light.remembered) {
        return;
    }
    light.remembered = true;
    // Fusion, where the system gives it (Linux without a desktop style), with the same readable
    // edges as the dark theme's; another system's style draws its own.
    if (QApplication::style()->name() == QStringLiteral("fusion")) {
        QApplication::setStyle(new ReadableFusion(QApplication::style()));
    }
    light.style = QApplication::style();
    light.paletteSet = QCoreApplication::testAttribute(Qt::AA_SetPalette);
    light.palette = QApplication::palette();
    const bool greyChanged = MakeGreyReadable(light.palette);
    if (MakeSelectionReadable(light.palette) || greyChanged) {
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
        QApplication::setStyle(new ReadableFusion(QStyleFactory::create(QStringLiteral("Fusion"))));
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
