#pragma once

#include <filesystem>
#include <string>

namespace varmelik::test_support {

#ifdef _WIN32
// A test's own path in the extended form, made without the catalogue's code: "/" read as "\",
// "\\?\" put before an absolute drive path. Through it a test makes names Win32 would rewrite
// ("name.", "aux.txt") and paths past MAX_PATH.
std::wstring FixturePath(const std::string& utf8);
#endif

// A fresh folder for one test, removed with everything in it when the test ends.
class TempFolder final {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

}  // namespace varmelik::test_support
