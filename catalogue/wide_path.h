#pragma once

// Windows keeps file names in UTF-16; through the ANSI code page any character outside it (☆,
// CJK, Cyrillic on a Western system) reads as "?" and no longer opens. On Windows the catalogue
// therefore holds every name and path as UTF-8 and goes through the wide functions with these.

#ifdef _WIN32

#include <string>
#include <string_view>

namespace varmelik {

std::wstring WidePath(std::string_view utf8);
std::string Utf8Path(std::wstring_view wide);

}  // namespace varmelik

#endif
