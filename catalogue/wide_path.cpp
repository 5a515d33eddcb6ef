/*
 * Converts paths between UTF-8 and UTF-16 and builds the extended form that the wide Win32
 * functions take. A folder goes through ExtendedPath, which lets Windows resolve it and then picks
 * a prefix by the shape of the result; AppendRelative adds names behind that prefix without
 * resolving them again. The functions share no state beyond the constant prefixes.
 */
#include "wide_path.h"

#ifdef _WIN32

#include <windows.h>

#include <algorithm>

namespace varmelik {
namespace {

constexpr std::wstring_view kExtended = L"\\\\?\\";
constexpr std::wstring_view kDevice = L"\\\\.\\";
constexpr std::wstring_view kExtendedUnc = L"\\\\?\\UNC\\";

}  // namespace

std::wstring WidePath(std::string_view utf8) {
    // The conversion call treats a length of 0 as an error, so empty input is answered here.
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    // With no output buffer the call only returns the units needed; as the length is passed
    // explicitly, no terminating NUL is counted.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8Path(std::wstring_view wide) {
    std::string utf8;
    Utf8PathInto(wide, utf8);
    return utf8;
}

void Utf8PathInto(std::wstring_view wide, std::string& out) {
    out.clear();
    if (wide.empty()) {
        return;
    }
    const int size = static_cast<int>(wide.size());
    // Three bytes per unit at most (a pair of units is four bytes): one call for the common case.
    out.resize(wide.size() * 3);
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(),
                                           static_cast<int>(out.size()), nullptr, nullptr);
    // A failed conversion returns 0 and leaves `out` empty.
    out.resize(static_cast<size_t>(std::max(length, 0)));
}

std::wstring ExtendedPath(std::string_view utf8) {
    std::wstring wide = WidePath(utf8);
    if (wide.starts_with(kExtended)) {
        return wide;
    }
    std::wstring full(std::max<size_t>(wide.size() + 1, MAX_PATH), L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            return wide;  // opening it fails as the plain path would
        }
        // On success the length excludes the NUL, so it is below the buffer size; otherwise it is
        // the size needed and the loop asks again.
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);  // the size asked for counts the terminating NUL
    }
    // Must precede the next test, since a device path also starts with two backslashes.
    if (full.starts_with(kDevice)) {
        return full;
    }
    if (full.starts_with(L"\\\\")) {
        // The 2 is a start position: "\\server\share" loses its leading backslashes and becomes
        // "\\?\UNC\server\share".
        return std::wstring(kExtendedUnc).append(full, 2);
    }
    return std::wstring(kExtended).append(full);
}

void AppendRelative(std::wstring& extendedFolder, std::string_view relative) {
    if (relative.empty()) {
        return;
    }
    // A drive root ends in its separator already.
    if (!extendedFolder.empty() && extendedFolder.back() != L'\\') {
        extendedFolder.push_back(L'\\');
    }
    // Taken after the separator is added, so the conversion and the replacement below touch only
    // the new names.
    const size_t start = extendedFolder.size();
    const int size = static_cast<int>(relative.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, relative.data(), size, nullptr, 0);
    extendedFolder.resize(start + static_cast<size_t>(length));
    MultiByteToWideChar(CP_UTF8, 0, relative.data(), size, extendedFolder.data() + start, length);
    // An extended path takes only "\" between names; "/" is in no Windows name.
    std::replace(extendedFolder.begin() + static_cast<std::ptrdiff_t>(start), extendedFolder.end(),
                 L'/', L'\\');
}

std::wstring ExtendedPath(std::string_view folder, std::string_view relative) {
    std::wstring path = ExtendedPath(folder);
    AppendRelative(path, relative);
    return path;
}

}  // namespace varmelik

#endif
