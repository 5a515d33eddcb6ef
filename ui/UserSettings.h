#pragma once

#include <QSettings>
#include <QString>

namespace varmelik {

// The user's settings: the recent folders, the favourites, the window as it was left, the theme.
// An INI file on every system, so that tests can point it at a folder of their own
// (QSettings::setPath). Each value is written as it changes: the object returned is a temporary,
// and a QSettings writes its changes out when it goes.
// A copy kept on a removable drive is portable: with a file portable.txt beside the program the
// settings are kept in varmelik-cheats.ini there (PortableSettingsFile), not in the user's profile.
QSettings UserSettings();

// The program's folder when the settings are kept there (a portable copy), empty otherwise.
QString PortableProgramFolder();

// The INI file the settings are kept in when `programFolder` (the program's own folder) holds the
// file portable.txt; empty when it does not.
QString PortableSettingsFile(const QString& programFolder);

}  // namespace varmelik
