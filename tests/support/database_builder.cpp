/*
 * Writes whole folder trees of cheat texts to disk for the tests: a plain one that follows from
 * counters, a varied one of .txt files and one of .cht files. The two varied ones draw their
 * choices from a single seeded generator, so an added, removed or moved draw changes what comes
 * after it. Each builder goes the same way: make the root, make a section folder, build a name and
 * a text, write the file. Folders are made one level at a time and must not exist beforehand, and
 * a failed write throws std::runtime_error.
 */
#include "database_builder.h"

#include "temp_folder.h"
#include "text_encoding.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <array>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace varmelik::test_support {
namespace {

// "Коды и советы" in Windows-1251: the texts are what a Russian section holds.
constexpr std::string_view kCp1251Heading = "\xCA\xEE\xE4\xFB \xE8 \xF1\xEE\xE2\xE5\xF2\xFB";

// Pads with zeros on the left so that names sort by number as well as by bytes: 7 at width 3 after
// "Section " gives "Section 007". A longer number is kept whole, so 1234 gives "Section 1234".
std::string Numbered(std::string_view prefix, int number, int width) {
    std::string digits = std::to_string(number);
    if (digits.size() < static_cast<size_t>(width)) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    }
    return std::string(prefix) + digits;
}

}  // namespace

#ifdef _WIN32
void WriteBytes(const std::string& path, std::string_view bytes) {
    // Paths are UTF-8, as the catalogue holds them there; every name is made as it is written.
    const HANDLE file = CreateFileW(FixturePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot write " + path);
    }
    DWORD written = 0;
    const bool wrote =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
    // CloseHandle stands first in the condition so that the handle is closed even when the write
    // failed.
    if (CloseHandle(file) == 0 || !wrote || written != bytes.size()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Creates one level: the parent has to exist, and a folder already there is an error, so a builder
// cannot mix its files with older ones.
void MakeFolder(const std::string& path) {
    if (CreateDirectoryW(FixturePath(path).c_str(), nullptr) == 0) {
        throw std::runtime_error("cannot create " + path);
    }
}
#else
void WriteBytes(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // fclose comes first so that it runs whatever fwrite returned; it also flushes the buffer, so
    // a full disk may show up here rather than in fwrite.
    if (std::fclose(file) != 0 || written != bytes.size()) {
        throw std::runtime_error("cannot write " + path);
    }
}

void MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0) {
        throw std::runtime_error("cannot create " + path);
    }
}
#endif

// `serial` runs on across sections, so no two names in the tree are alike: with 2 sections of 3
// entries, the second section holds 3, 4 and 5.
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
            // Zero switches the needle off and is tested first, as a remainder by zero is
            // undefined. At 100 the entries 0, 100, 200 and so on get it, in the file name and in
            // the text's first line alike.
            if (shape.needleEvery > 0 && serial % shape.needleEvery == 0) {
                name += " Needle";
            }
            // The heading goes in as raw Windows-1251 and makes the whole text invalid as UTF-8:
            // 0xCA opens a two-byte sequence, but 0xEE cannot continue it.
            std::string text = name + "\r\n\r\n" + std::string(kCp1251Heading) + "\r\n";
            text += "IDDQD - god mode\r\nIDKFA - all weapons\r\n";
            WriteBytes(section + "/" + name + ".txt", text);
        }
    }
}

// Gives one byte per code point, so Ж goes in as D0 96 and comes out as C6. The loop relies on
// NextUtf8 to move `pos` forward.
std::string Cp1251FromUtf8(std::string_view utf8) {
    std::string bytes;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        NextUtf8(utf8, pos, cp);
        bytes.push_back(EncodeCp1251(cp));
    }
    return bytes;
}

namespace {

constexpr std::array<std::string_view, 13> kPlatforms = {"Android",
                                                         "iOS",
                                                         "Java phones",
                                                         "Flash",
                                                         "N-Gage",
                                                         "PC",
                                                         "PlayStation 1 & 2",
                                                         "PlayStation 3",
                                                         "PlayStation Portable",
                                                         "PlayStation Vita",
                                                         "Xbox",
                                                         "Xbox 360",
                                                         "Sega Mega Drive"};

constexpr std::array<std::string_view, 16> kWords = {
    "Dragon", "Ninja", "Racing", "Star", "Shadow", "Soccer", "Kingdom", "Legends",
    "Mega",   "Turbo", "Space",  "Dark", "Hero",   "Puzzle", "Warrior", "Island"};

constexpr std::array<std::string_view, 8> kDecorations = {" [USA]",
                                                          ", The",
                                                          " 'Gold Edition'",
                                                          " \xE2\x98\x86",
                                                          " (Rev 1) [!]",
                                                          " - Director's Cut",
                                                          " [Europe], (En,Fr,De)",
                                                          ""};

// Thousands of names start alike, as series and re-releases do.
constexpr std::array<std::string_view, 3> kLongPrefixes = {
    "The Legend of the Ancient Kingdom Chronicles - Episode ",
    "Super Adventure Racing Championship Deluxe Edition ",
    "Super Adventure Racing Championship Deluxe Edition 2 - Turbo "};

constexpr std::array<std::string_view, 4> kRussianNames = {
    "Приключения кота Леопольда", "Ёжик в тумане", "Звёздные войны: Эпизод", "Гонки на выживание"};

constexpr std::array<std::string_view, 10> kEnglishLines = {
    "Enter these codes at the main menu:",
    "Infinite lives - hold L1+R1 and press Start, Select, Triangle",
    "All weapons: at the title screen press Up, Up, Down, Down, Left, Right, B, A",
    "Unlock every character by finishing the game on Hard",
    "God mode: IDDQD; all keys: IDKFA",
    "Password for the last stage: XJ9-ABC-77Q",
    "Pause the game and enter the code; a sound confirms it.",
    "Debug menu - press Select 10 times in the options screen",
    "Money cheat: type 'rosebud' in the console",
    "Hint: the hidden room is behind the waterfall in the second town."};

constexpr std::array<std::string_view, 8> kRussianLines = {
    "Коды вводятся в главном меню:",
    "Бесконечные жизни - зажмите L1+R1 и нажмите Start",
    "Все оружие: на заставке нажмите Вверх, Вверх, Вниз, Вниз, Влево, Вправо",
    "Режим бога: IDDQD, все ключи: IDKFA",
    "Пароль на последний уровень: ЖЁЛТЫЙ-ЁЖ-77",
    "Поставьте игру на паузу и введите код, звук подтвердит ввод.",
    "Секретная комната находится за водопадом во втором городе.",
    "Деньги: наберите в консоли «щедрость» и нажмите Enter."};

constexpr std::array<std::string_view, 3> kLevelSelect = {"Level Select", "level select",
                                                          "LEVEL SELECT"};
constexpr std::array<std::string_view, 3> kRussianLevelSelect = {"Выбор уровня", "выбор уровня",
                                                                 "ВЫБОР УРОВНЯ"};

enum class Language { English, Cp1251, Utf8 };

class RealWriter {
public:
    explicit RealWriter(unsigned seed) : random_(seed) {}

    // `n` must not be 0. The plain remainder gives the same numbers with any standard library,
    // which uniform_int_distribution does not promise, at the price of a slight bias towards low
    // values.
    size_t Pick(size_t n) { return random_() % n; }
    // Both ends are included: Between(6, 30) is 6 + Pick(25), so 6 to 30. `low` must not exceed
    // `high`.
    size_t Between(size_t low, size_t high) { return low + Pick(high - low + 1); }

    std::string Russian(std::string_view utf8, Language language) {
        return language == Language::Cp1251 ? Cp1251FromUtf8(utf8) : std::string(utf8);
    }

    // Two sections share a platform, the even one Russian and the odd one English. With 13
    // platforms, 0 to 25 need no number; 26 comes back to the first platform and gets " 26" so
    // that the name stays unique.
    std::string SectionName(int s) {
        const auto platform = static_cast<size_t>(s / 2);
        std::string name(kPlatforms[platform % kPlatforms.size()]);
        name += s % 2 == 0 ? " (Russian)" : " (English)";
        if (platform >= kPlatforms.size()) {
            // Appended in two steps: MinGW's GCC 12 warns falsely (-Wrestrict) on " " + string.
            name += ' ';
            name += std::to_string(s);
        }
        return name;
    }

    // About three names in ten take a long prefix, and in a Russian section one in ten is Russian
    // in Windows-1251; the rest are two words. In an English section a 3 falls to the words as
    // well. `serial` is in every form, so a name does not repeat within one database.
    std::string EntryName(int serial, bool russianSection) {
        std::string name;
        const size_t kind = Pick(10);
        if (kind < 3) {
            name = std::string(kLongPrefixes[Pick(kLongPrefixes.size())]) + Numbered("", serial, 5);
        } else if (kind == 3 && russianSection) {
            name = Cp1251FromUtf8(std::string(kRussianNames[Pick(kRussianNames.size())]) + " " +
                                  std::to_string(serial));
        } else {
            name = std::string(kWords[Pick(kWords.size())]) + " " +
                   std::string(kWords[Pick(kWords.size())]) + " " + std::to_string(serial);
        }
        name += kDecorations[Pick(kDecorations.size())];
        return name + ".txt";
    }

    // Eight-digit hex codes joined by "+", one line of about `length` characters.
    std::string CodeLine(size_t length) {
        static constexpr std::string_view kHex = "0123456789ABCDEF";
        std::string line;
        // The loop ends at the first code that reaches `length`, so the line can run over by up to
        // 8 characters: at one short of it, a "+" and 8 digits still go in. A `length` of 8 gives
        // one code; 9 to 17 give two, 17 characters in all.
        line.reserve(length + 9);
        while (line.size() < length) {
            if (!line.empty()) {
                line.push_back('+');
            }
            const size_t zeros = Pick(3) == 0 ? 4 : 0;  // many codes start 0000, as addresses do
            line.append(zeros, '0');
            for (size_t i = zeros; i < 8; ++i) {
                line.push_back(kHex[Pick(16)]);
            }
        }
        return line;
    }

    std::string Line(Language language) {
        if (language == Language::English) {
            return std::string(kEnglishLines[Pick(kEnglishLines.size())]);
        }
        return Russian(kRussianLines[Pick(kRussianLines.size())], language);
    }

    std::string LevelSelect(Language language) {
        if (language == Language::English) {
            return std::string(kLevelSelect[Pick(kLevelSelect.size())]) +
                   ": at the title screen hold A and press Start";
        }
        return Russian(std::string(kRussianLevelSelect[Pick(kRussianLevelSelect.size())]) +
                           ": на заставке зажмите A и нажмите Start",
                       language);
    }

    std::string Text(std::string_view title, Language language) {
        const std::string_view end = Pick(10) == 0 ? "\n" : "\r\n";
        std::string text = std::string(title) + std::string(end) + std::string(end);
        const size_t lines = Between(6, 30);
        // `lines` is an index the loop does not reach, so it stands for no such line. About one
        // text in 50 gets a level select line, in place of an ordinary one; about one in nine gets
        // a code line, put in after line `codeAt` and so beyond the count.
        const size_t levelSelectAt = Pick(50) == 0 ? Pick(lines) : lines;
        const size_t codeAt = Pick(9) == 0 ? Pick(lines) : lines;
        for (size_t i = 0; i < lines; ++i) {
            text += i == levelSelectAt ? LevelSelect(language) : Line(language);
            text += end;
            if (i == codeAt) {
                text += CodeLine(Between(2000, 15000));
                text += end;
            }
        }
        return text;
    }

    // Some 25 characters a line, with a few lines of 5,000 to 15,000.
    std::string LargeText(std::string_view title, Language language, size_t bytes) {
        std::string text = std::string(title) + "\r\n\r\n";
        // The last line starts below `bytes` and adds at most 15,010 characters (15,000, up to 8
        // over, and CRLF), so 16 KiB of slack avoids a reallocation while the text grows.
        text.reserve(bytes + size_t{16} * 1024);
        size_t line = 0;
        while (text.size() < bytes) {
            if (++line % 30000 == 0) {
                text += CodeLine(Between(5000, 15000));
            } else if (line % 100 == 0) {
                text += Line(language);
            } else {
                text += "Level ";
                text += std::to_string(line);
                text += ": ";
                text += CodeLine(Between(8, 12));
            }
            text += "\r\n";
        }
        return text;
    }

private:
    std::mt19937 random_;
};

}  // namespace

// Returns the paths relative to `root`, in the order written, not sorted. `root` must not exist
// yet, while its parent must.
std::vector<std::string> WriteRealDatabase(const std::string& root, const RealDatabase& shape) {
    RealWriter writer(shape.seed);
    std::vector<std::string> entries;
    MakeFolder(root);
    int serial = 0;
    int large = 0;
    for (int s = 0; s < shape.sections; ++s) {
        const std::string section = writer.SectionName(shape.firstSection + s);
        MakeFolder(root + "/" + section);
        // The language is read back from the section's name, so this has to match the suffix that
        // SectionName adds.
        const bool russian = section.find("(Russian)") != std::string::npos;
        for (int e = 0; e < shape.entriesPerSection; ++e, ++serial) {
            const std::string name = writer.EntryName(serial, russian);
            Language language = Language::English;
            if (russian) {
                language = writer.Pick(3) == 0 ? Language::Utf8 : Language::Cp1251;
            }
            std::string title = name.substr(0, name.size() - 4);
            // Both tests are needed. The second looks for single bytes, and a UTF-8 decoration
            // holds some of them too: E2 is also "в" in Windows-1251. Such a title is still UTF-8,
            // so the first test keeps it. The file's name is left as it was.
            if (language == Language::Utf8 && !IsUtf8Text(title) &&
                title.find_first_of(Cp1251FromUtf8("АЁЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя")) !=
                    std::string::npos) {
                title = "Коды и советы";  // a Windows-1251 name would make the text 1251
            }
            std::string text;
            // At most one large entry per section, in its middle: with 10 entries it is number 5.
            // The first sections get them until `largeEntries` is used up, so fewer sections than
            // that give fewer large entries.
            if (large < shape.largeEntries && e == shape.entriesPerSection / 2) {
                static constexpr std::array<double, 3> kScale = {1.0, 1.7, 3.0};
                const auto bytes = static_cast<size_t>(static_cast<double>(shape.largeEntryBytes) *
                                                       kScale[static_cast<size_t>(large) % 3]);
                text = writer.LargeText(title, language, bytes);
                ++large;
            } else {
                text = writer.Text(title, language);
            }
            WriteBytes(root + "/" + section + "/" + name, text);
            entries.push_back(section + "/" + name);
        }
    }
    return entries;
}

namespace {

// The platforms' folder names and how their codes are written: an address of 8 hexadecimal
// digits starting with `prefix` and a value of `valueDigits` digits (0: single tokens of
// `single` shape).
struct ChtPlatform {
    std::string_view section;
    std::string_view prefix;
    int valueDigits;
    std::string_view single;  // a token's shape, 'h' standing for a hexadecimal digit
};

// `prefix` may have at most 8 characters, since the rest of the address is counted as 8 minus its
// size. ChtPlatformOf takes the first name that begins the section, so a name that starts with
// another one's has to stand before it.
constexpr std::array<ChtPlatform, 7> kChtPlatforms = {{
    {"Sony - PlayStation", "80", 4, ""},
    {"Nintendo - Nintendo DS", "02", 8, ""},
    {"Sega - Saturn", "16", 4, ""},
    {"Nintendo - Nintendo 64", "81", 4, ""},
    {"Nintendo - Game Boy Advance", "82", 4, ""},
    {"Nintendo - Super Nintendo Entertainment System", "", 0, "7Ehhhhhh"},
    {"Sega - Mega Drive - Genesis", "", 0, "FFhhhh:hhhh"},
}};

constexpr std::array<std::string_view, 16> kChtNames = {
    "Infinite Health",     "Max Money",     "Have All Weapons",   "Moon Jump (Hold L2)",
    "Infinite Lives - P1", "Stage Select",  "Always First Place", "Infinite Time",
    "Debug Menu Enabled",  "Max Stats",     "Walk Through Walls", "All Cars Unlocked",
    "Infinite Ammo",       "One Hit Kills", "No Random Battles",  "Max Experience"};

constexpr std::array<std::string_view, 4> kChtLongTails = {
    " - Enable this code at the title screen, then load your saved game; disable it before "
    "saving again, or the save may not load on a real console without the code",
    " (press L1+R1+Select together during play to activate, L2+R2+Select to deactivate; "
    "works in every stage except the last boss fight, where the game resets the value)",
    " - Must be on. Without this master code none of the others work on the PAL release; the "
    "NTSC-U release does not need it and may freeze at the memory card check",
    " for both players in versus mode and in the story mode, including the bonus chapters "
    "unlocked after finishing the game once on the normal difficulty or harder"};

constexpr std::array<std::string_view, 4> kChtHeadings = {"--- Stats ---", "--- Items ---",
                                                          "Unlockables", "Master Codes"};

constexpr std::array<std::string_view, 3> kChtRussianNames = {
    "Бесконечное здоровье", "Максимум денег", "Все уровни открыты"};

class ChtWriter {
public:
    explicit ChtWriter(unsigned seed) : random_(seed) {}

    size_t Pick(size_t n) { return random_() % n; }

    void Hex(std::string& out, size_t digits) {
        static constexpr std::string_view kHex = "0123456789ABCDEF";
        for (size_t i = 0; i < digits; ++i) {
            out.push_back(kHex[Pick(16)]);
        }
    }

    std::string Code(const ChtPlatform& platform) {
        std::string code;
        // Mostly one line, some two, a few up to eight.
        const size_t kind = Pick(20);
        // Of 20 equally likely draws, 14 give one line, 4 give two and 2 give 3 to 8. The second
        // Pick is made in the last case alone.
        const size_t lines = kind < 14 ? 1 : kind < 18 ? 2 : 3 + Pick(6);
        for (size_t i = 0; i < lines; ++i) {
            if (!code.empty()) {
                code.push_back('+');
            }
            if (platform.valueDigits == 0) {
                for (const char c : platform.single) {
                    if (c == 'h') {
                        Hex(code, 1);
                    } else {
                        code.push_back(c);
                    }
                }
                continue;
            }
            // Address and value are joined by the same "+" that parts the lines. Prefix "80" and 4
            // value digits give 80, six digits, "+" and four digits, 13 characters a line.
            code.append(platform.prefix);
            Hex(code, 8 - platform.prefix.size());
            code.push_back('+');
            Hex(code, static_cast<size_t>(platform.valueDigits));
        }
        return code;
    }

    std::string Description() {
        // Of 100 draws, 0 to 3 return a Russian name, 4 to 13 put a phrase in front, 97 to 99 add
        // a long tail, and the 83 others leave the name bare.
        const size_t kind = Pick(100);
        if (kind < 4) {
            return std::string(kChtRussianNames[Pick(kChtRussianNames.size())]);
        }
        std::string name(kChtNames[Pick(kChtNames.size())]);
        if (kind < 14) {
            // The quotes are written as entities because the text goes between plain quotes in the
            // file, where a bare one would end the value.
            name = "Press &quot;Select&quot; for " + name;
        }
        if (kind >= 97) {
            name += kChtLongTails[Pick(kChtLongTails.size())];
        }
        return name;
    }

    // `cheats` must not be negative, as the cast for the reserve would turn it into a huge size.
    // With 0 the count line and a blank one are the whole text.
    std::string Text(const ChtPlatform& platform, int cheats) {
        std::string text = "cheats = " + std::to_string(cheats) + "\n\n";
        text.reserve(static_cast<size_t>(cheats) * 100);
        for (int i = 0; i < cheats; ++i) {
            const std::string key = "cheat" + std::to_string(i) + "_";
            // Of 80 draws, 2 give a heading, which is a description with an empty code; 2 give a
            // cheat with a handler, address and value in place of a code; 76 give an ordinary one.
            const size_t kind = Pick(80);
            if (kind <= 1) {
                text += key + "desc = \"" + std::string(kChtHeadings[Pick(kChtHeadings.size())]) +
                        "\"\n" + key + "code = \"\"\n";
            } else if (kind <= 3) {
                text += key + "desc = \"" + Description() + "\"\n";
                text += key + "handler = \"1\"\n";
                text += key + "address = \"" + std::to_string(Pick(1u << 21)) + "\"\n";
                text += key + "value = \"" + std::to_string(Pick(256)) + "\"\n";
                text += key + "memory_search_size = \"" + std::to_string(3 + Pick(3)) + "\"\n";
                text += key + "cheat_type = \"" + std::to_string(1 + Pick(7)) + "\"\n";
                if (Pick(2) == 0) {
                    text += key + "big_endian = \"false\"\n";
                    text += key + "repeat_count = \"1\"\n";
                    text += key + "repeat_add_to_value = \"0\"\n";
                    text += key + "repeat_add_to_address = \"1\"\n";
                }
            } else {
                text += key + "desc = \"" + Description() + "\"\n";
                text += key + "code = \"" + Code(platform) + "\"\n";
            }
            // Files written by hand often leave out what the emulator writes.
            if (Pick(5) < 3) {
                text += key + "enable = false\n";
            }
        }
        return text;
    }

private:
    std::mt19937 random_;
};

// Matching by beginning lets a section with a number after its name find its platform. An unknown
// section falls back to the first row. The reference points into a constant table and stays valid.
const ChtPlatform& ChtPlatformOf(std::string_view section) {
    for (const ChtPlatform& platform : kChtPlatforms) {
        if (section.starts_with(platform.section)) {
            return platform;
        }
    }
    return kChtPlatforms[0];
}

}  // namespace

std::string ChtText(std::string_view section, int cheats, unsigned seed) {
    return ChtWriter(seed).Text(ChtPlatformOf(section), cheats);
}

std::vector<std::string> WriteChtDatabase(const std::string& root, const ChtDatabase& shape) {
    ChtWriter writer(shape.seed);
    std::vector<std::string> entries;
    MakeFolder(root);
    for (int s = 0; s < shape.sections; ++s) {
        const ChtPlatform& platform = kChtPlatforms[static_cast<size_t>(s) % kChtPlatforms.size()];
        std::string section(platform.section);
        // The seven platforms repeat from section 7 on, and the number keeps the repeated folder
        // apart: MakeFolder would throw on the same name.
        if (static_cast<size_t>(s) >= kChtPlatforms.size()) {
            section += ' ';
            section += std::to_string(s);
        }
        MakeFolder(root + "/" + section);
        if (s == 0 && shape.largeEntry) {
            const std::string entry = section + "/Large Collection (World).cht";
            WriteBytes(root + "/" + entry, writer.Text(platform, kLargeChtCheats));
            entries.push_back(entry);
        }
        for (int e = 0; e < shape.entriesPerSection; ++e) {
            std::string name(kWords[writer.Pick(kWords.size())]);
            name += ' ';
            name += kWords[writer.Pick(kWords.size())];
            // The number is unique across sections: with 100 entries each, entry 5 of section 2
            // gets 205. Without it, two draws of the same words in a section would overwrite a
            // file.
            const std::string entry = section + "/" + name + " " +
                                      std::to_string(s * shape.entriesPerSection + e) +
                                      " (USA).cht";
            WriteBytes(root + "/" + entry,
                       writer.Text(platform, 20 + static_cast<int>(writer.Pick(381))));
            entries.push_back(entry);
        }
    }
    return entries;
}

}  // namespace varmelik::test_support
