#include "temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#ifdef _WIN32
#include <process.h>
#endif

namespace varmelik::testing {

TempFolder::TempFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
#ifdef _WIN32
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
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = buffer.data();
#endif
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Tests take permissions away; give them back so everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace varmelik::testing
