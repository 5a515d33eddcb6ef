#pragma once

// Windows keeps file names in UTF-16; through the ANSI code page any character outside it (☆,
// CJK, Cyrillic on a Western system) reads as "?" and no longer opens. On Windows the catalogue
// therefore holds every name and path as UTF-8 and goes through the wide functions with these.
//
// Win32 also rewrites the plain paths it is given: it stops at MAX_PATH (260) characters, drops a
// name's trailing dots and blanks and turns "aux.txt" or "con.txt" into a device. Every path the
// catalogue opens or lists is therefore extended ("\\?\C:\...", "\\?\UNC\server\share\..."),
// which Win32 passes on as it is: only the database folder is normalised, once, and the names
// listed under it are appended unchanged.

#ifdef _WIN32

#include <string>
#include <string_view>

namespace varmelik {

std::wstring WidePath(std::string_view utf8);
std::string Utf8Path(std::wstring_view wide);
// Utf8Path into `out`, which keeps its memory from one name to the next.
void Utf8PathInto(std::wstring_view wide, std::string& out);

// `utf8` made absolute (GetFullPathNameW: the current folder, "/" for "\", "." and "..") and
// extended. A path already extended, or naming a device ("\\.\"), stays as it is.
std::wstring ExtendedPath(std::string_view utf8);

// `relative` (names joined by "\" or "/") under `extendedFolder` as it is: a trailing dot or
// blank and a device name keep their meaning as parts of a file name.
void AppendRelative(std::wstring& extendedFolder, std::string_view relative);

// ExtendedPath(folder) with AppendRelative(relative).
std::wstring ExtendedPath(std::string_view folder, std::string_view relative);

}  // namespace varmelik

#endif
