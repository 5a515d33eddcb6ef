/*
 * Makes and deletes the scratch folder a test works in, with one implementation for Windows and
 * one for other platforms. The constructor claims a name that does not exist yet and keeps it in
 * path_, and the destructor deletes that tree. On Windows the destructor turns path_ into an
 * extended path with FixturePath and gives it to RemoveTree, which recurses with Win32 calls.
 * Elsewhere it restores permissions first and then lets std::filesystem remove everything. Errors
 * during removal are dropped on both sides.
 */
#include "temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#ifdef _WIN32
#include <process.h>
#include <windows.h>

#include <algorithm>
#endif

namespace varmelik::test_support {

#ifdef _WIN32
std::wstring FixturePath(const std::string& utf8) {
    // UTF-16 needs no more units than UTF-8 needs bytes, so this size is enough; the resize then
    // trims to the count written. "Ёж" is 4 bytes and ends as 2 units.
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                                        static_cast<int>(utf8.size()), wide.data(),
                                                        static_cast<int>(wide.size()))));
    // Returned before the clean-up below, which would collapse the two leading backslashes of the
    // prefix into one.
    if (wide.starts_with(L"\\\\?\\")) {
        return wide;
    }
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    // The extended form takes no doubled separator.
    wide.erase(std::unique(wide.begin(), wide.end(),
                           [](wchar_t a, wchar_t b) { return a == L'\\' && b == L'\\'; }),
               wide.end());
    if (wide.size() > 2 && wide[1] == L':' && wide[2] == L'\\') {
        wide.insert(0, L"\\\\?\\");
    }
    return wide;
}

namespace {

// Removes `path` and all it holds through extended paths: std::filesystem would stop at MAX_PATH
// and at names Win32 rewrites.
void RemoveTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    // A read-only file is not deleted.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileW(path.c_str());
        return;
    }
    // A junction or folder link is removed as a link, without entering it, so what it points to
    // survives.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        WIN32_FIND_DATAW item;
        const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &item);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring_view name = item.cFileName;
                if (name != L"." && name != L"..") {
                    RemoveTree(path + L"\\" + item.cFileName);
                }
            } while (FindNextFileW(find, &item));
            // The search handle is closed before RemoveDirectoryW, because an open handle would
            // keep the folder from going away.
            FindClose(find);
        }
    }
    RemoveDirectoryW(path.c_str());
}

}  // namespace
#endif

TempFolder::TempFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
#ifdef _WIN32
    // The process id keeps parallel test programs apart, the counter the folders of one program.
    // create_directory returns false for a folder that exists, and the loop then tries the next
    // number.
    static int counter = 0;
    for (;;) {
        const auto candidate =
            base / ("varmelik-" + std::to_string(_getpid()) + "-" + std::to_string(++counter));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate.string();
            break;
        }
    }
#else
    std::string pattern = (base / "varmelik-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in a null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = buffer.data();
#endif
}

TempFolder::~TempFolder() {
#ifdef _WIN32
    RemoveTree(FixturePath(path_));
#else
    std::error_code ignored;
    // Tests take permissions away; give them back so everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator enters a folder on the next increment, so permissions given here come in
        // time. Links are skipped because the change would reach their targets.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
#endif
}

}  // namespace varmelik::test_support
