#pragma once

#include <QSettings>

namespace varmelik {

// The user's settings: the recent folders, the favourites, the window as it was left, the theme.
// An INI file on every system, so that tests can point it at a folder of their own
// (QSettings::setPath). Each value is written as it changes: the object returned is a temporary,
// and a QSettings writes its changes out when it goes.
QSettings UserSettings();

}  // namespace varmelik
