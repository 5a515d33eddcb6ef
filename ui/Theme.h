#pragma once

#include <QPalette>

#include <functional>
#include <optional>

namespace varmelik {

// The look of every window of the program. Light is the look the system gives the program, but for
// a selection too pale under its text and a grey too pale for what cannot be chosen (Fusion's),
// which are darkened, and, where the system gives Fusion, outlines and scroll-bar handles that
// read at 3:1; Dark is Qt's Fusion style with those edges and DarkPalette(), and on Windows dark
// title bars.
enum class Theme { Light, Dark };

// Puts `theme` on the whole application: every window already open is drawn anew in it, and every
// one opened later (the information windows, the message boxes) opens in it. The light style and
// palette are those the application had at the first call, made readable as above, and put back
// exactly.
void ApplyTheme(Theme theme);
Theme CurrentTheme();

// The user's choice ("Вид" → "Тёмная тема"): kept in the settings at once, and applied.
void ChooseTheme(Theme theme);
// The theme the user chose last; until they have chosen, the one the system asks programs for;
// light where it asks for none.
Theme PreferredTheme();
// Applies PreferredTheme(): at start-up, before the first window is built.
void ApplyPreferredTheme();

// What the system asks programs for: on Windows its colour mode for apps, on Linux the desktop
// portal's colour scheme. None where it says nothing, or does not answer at once.
std::optional<Theme> SystemTheme();
// Makes SystemTheme() answer with `query` instead of asking the system (tests); an empty function
// asks the system again.
void SetSystemThemeQuery(std::function<std::optional<Theme>()> query);

// The dark theme's colours: text at 4.5:1 or more against whatever it is drawn on (selected rows
// too), links and disabled text at 3:1 or more.
QPalette DarkPalette();

}  // namespace varmelik
