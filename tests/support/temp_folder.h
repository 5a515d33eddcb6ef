#pragma once

#include <filesystem>
#include <string>

namespace varmelik::testing {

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

}  // namespace varmelik::testing
