#include "database_builder.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

namespace varmelik::testing {
namespace {

// "Коды и советы" in Windows-1251: the texts are what a Russian section holds.
constexpr std::string_view kCp1251Heading = "\xCA\xEE\xE4\xFB \xE8 \xF1\xEE\xE2\xE5\xF2\xFB";

std::string Numbered(std::string_view prefix, int number, int width) {
    std::string digits = std::to_string(number);
    if (digits.size() < static_cast<size_t>(width)) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    }
    return std::string(prefix) + digits;
}

}  // namespace

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    if (std::fclose(file) != 0 || written != bytes.size()) {
        throw std::runtime_error("cannot write " + path);
    }
}

void MakeFolder(const std::string& path) {
#ifdef _WIN32
    const int result = mkdir(path.c_str());
#else
    const int result = mkdir(path.c_str(), 0755);
#endif
    if (result != 0) {
        throw std::runtime_error("cannot create " + path);
    }
}

void WriteSyntheticDatabase(const std::string& root, const SyntheticDatabase& shape) {
    MakeFolder(root);
    int serial = 0;
    for (int s = 0; s < shape.sections; ++s) {
        const std::string section = root + "/" + Numbered("Section ", s, 3);
        MakeFolder(section);
        for (int e = 0; e < shape.entriesPerSection; ++e, ++serial) {
            std::string name = shape.sharedPrefixNames ? Numbered("Game title number ", serial, 6) +
                                                             " - Special Edition (USA, Europe)"
                                                       : Numbered("Game ", serial, 6);
            if (shape.needleEvery > 0 && serial % shape.needleEvery == 0) {
                name += " Needle";
            }
            std::string text = name + "\r\n\r\n" + std::string(kCp1251Heading) + "\r\n";
            text += "IDDQD - god mode\r\nIDKFA - all weapons\r\n";
            WriteBytes(section + "/" + name + ".txt", text);
        }
    }
}

}  // namespace varmelik::testing
