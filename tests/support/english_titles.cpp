/*
 * Writes a folder tree of small game files whose names are fixed for the series and the Russian
 * section and drawn from a seeded generator for the fillers. The fixed series go first, dealt in
 * turn over the English sections, and each name is recorded in a set for its section. The fillers
 * come next and are checked against those sets, so the order of the two passes matters. The
 * Russian names go last into a folder of their own, outside the list the other passes choose from.
 */
#include "english_titles.h"

#include <array>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "database_builder.h"

namespace varmelik::test_support {
namespace {

constexpr std::array<std::string_view, 8> kEnglishSections = {
    "NES (ENG)",         "SNES (ENG)",        "Sega Genesis (ENG)", "Game Boy Advance (ENG)",
    "Nintendo 64 (ENG)", "PlayStation (ENG)", "PC (ENG)",           "Nintendo DS (ENG)"};
constexpr std::string_view kRussianSection = "PC (RUS)";

// The releases of one title, as collections name them. None starts with a letter, so no title
// runs on into a release's word when punctuation and blanks are dropped.
constexpr std::array<std::string_view, 12> kReleases = {
    "",        " (USA)",   " (Europe)", " (Japan)",      " (USA, Europe)",       " (Rev 1)",
    " (Beta)", " (Proto)", " [Hack]",   " (Game Genie)", " (Pro Action Replay)", " (Codebreaker)"};

// A count up to titles × 12 gives distinct names, since the releases start over after that. It may
// stop partway through a round: 128 names from 14 titles are nine full rounds and two titles of
// the tenth. Where the count equals the number of titles, only the empty release is used, so names
// such as "Spiderman Unlimited (Beta)" are written just as spelled.
struct Series {
    std::vector<std::string_view> titles;
    int count;  // names written: the titles, then each again in every release in turn
};

// The counts add up to 541, which with the five Russian names makes kEnglishSeriesNames, so a
// changed count needs that constant and the header's figures changed too. The order matters as
// well: it decides which section each name lands in.
const std::vector<Series>& AllSeries() {
    static const std::vector<Series> kSeries = {
        {{"The Legend of Zelda", "The Legend of Zelda - Ocarina of Time",
          "The Legend of Zelda - Majora's Mask", "The Legend of Zelda - Link's Awakening",
          "The Legend of Zelda - Link's Awakening DX", "The Legend of Zelda - The Minish Cap",
          "The Legend of Zelda - The Wind Waker", "The Legend of Zelda - Twilight Princess",
          "The Legend of Zelda - Phantom Hourglass", "The Legend of Zelda - Spirit Tracks",
          "The Legend of Zelda - Four Swords", "Legend of Zelda, The - Oracle of Ages",
          "Legend of Zelda, The - Oracle of Seasons", "Zelda II - The Adventure of Link"},
         128},
        {{"The Legend of Zelda - A Link to the Past (Europe) (Game Genie)"}, 1},
        {{"Spider-Man", "Spider-Man 2", "Spider-Man 3", "The Amazing Spider-Man",
          "The Amazing Spider-Man 2", "Ultimate Spider-Man", "Spider-Man - Web of Shadows",
          "Spider-Man - Shattered Dimensions", "Spider-Man and Venom - Maximum Carnage",
          "Spider-Man - Return of the Sinister Six", "Spider-Man - Friend or Foe"},
         111},
        {{"Spiderman - Mysterio's Menace [Hack]", "Spiderman Unlimited (Beta)"}, 2},
        {{"Mortal Kombat", "Mortal Kombat II", "Mortal Kombat 3", "Ultimate Mortal Kombat 3",
          "Mortal Kombat Trilogy", "Mortal Kombat 4", "Mortal Kombat - Deadly Alliance",
          "Mortal Kombat - Deception", "Mortal Kombat - Shaolin Monks",
          "Mortal Kombat Mythologies - Sub-Zero", "Mortal Kombat vs. DC Universe"},
         98},
        {{"Mortal Combat 5 (Unl)"}, 1},
        {{"Sonic the Hedgehog", "Sonic the Hedgehog 2", "Sonic the Hedgehog 3", "Sonic & Knuckles",
          "Sonic CD", "Sonic Spinball", "Sonic Adventure", "Sonic Advance", "Sonic Advance 2",
          "Sonic Rush", "Sonic Heroes", "Sonic Chaos"},
         60},
        {{"Doom", "Doom II - Hell on Earth", "Final Doom", "Ultimate Doom, The", "Doom 64",
          "Doom 3", "Doom RPG", "Doom 3 - Resurrection of Evil"},
         38},
        {{"Castlevania", "Castlevania II - Simon's Quest", "Castlevania III - Dracula's Curse",
          "Super Castlevania IV", "Castlevania - Bloodlines", "Castlevania - Symphony of the Night",
          "Castlevania - Aria of Sorrow", "Castlevania - Circle of the Moon"},
         35},
        {{"Contra", "Super Contra", "Contra III - The Alien Wars", "Contra Force",
          "Contra - Hard Corps", "Contra - Shattered Soldier", "Neo Contra", "Contra 4"},
         25},
        {{"Final Fantasy VII", "Final Fantasy VII (Disc 1)", "Final Fantasy VII (Disc 2)",
          "Final Fantasy VII (Disc 3)", "Final Fantasy VII - Dirge of Cerberus",
          "Crisis Core - Final Fantasy VII"},
         20},
        {{"Final Fantasy 7 - Ever Crisis (Android)", "Final Fantasy 7 - Ever Crisis (iOS)"}, 2},
        {{"Wolfenstein 3D", "Return to Castle Wolfenstein", "Wolfenstein - The New Order",
          "Wolfenstein - Enemy Territory"},
         10},
        {{"Elevator Action", "Elevator Action Returns", "Elevator Action EX"}, 6},
        {{"Ninja Golf"}, 3},
        {{"Double Dragon II & III"}, 1},
    };
    return kSeries;
}

// Common words of game titles; none holds a piece of the series' names above.
constexpr std::array<std::string_view, 72> kWords = {
    "Super",    "Mega",   "Dragon",  "Quest",   "Star",     "Wars",   "Racing", "Soccer",
    "World",    "Island", "Space",   "Fighter", "Street",   "Battle", "Tetris", "Kart",
    "Golf",     "Tennis", "Hockey",  "Ninja",   "Turtles",  "Bomber", "Metal",  "Gear",
    "Resident", "Silent", "Hill",    "Tomb",    "Raider",   "Prince", "Persia", "Lemmings",
    "Pinball",  "Chess",  "Puzzle",  "Tank",    "Jungle",   "Book",   "Lion",   "King",
    "Eye",      "Player", "Rally",   "Pro",     "Baseball", "Fury",   "Knight", "Thunder",
    "Blade",    "Rocket", "Hunter",  "Shadow",  "Monster",  "Empire", "Galaxy", "Crystal",
    "Magic",    "Sword",  "Warrior", "Zero",    "Fire",     "Ice",    "Storm",  "Jet",
    "Turbo",    "Ghost",  "Pirate",  "Robot",   "Kid",      "Ultra",  "Bubble", "Tales"};

// Russian names, each in UTF-8 or in Windows-1251 bytes as a copy from Windows keeps them.
struct RussianName {
    std::string_view utf8;
    bool cp1251;
};
// Both encodings occur within one series: the first part of "Ёжик в тумане" is in UTF-8 and the
// second in Windows-1251.
constexpr std::array<RussianName, 5> kRussianNames = {{
    {"Ёжик в тумане - Часть 1", false},
    {"Ёжик в тумане - Часть 2", true},
    {"Ведьмак", false},
    {"Ведьмак 2", false},
    {"Ведьмак 3 - Кровь и вино", true},
}};

// `section` is the folder's path, root included, and the folder must have been made before. The
// name's bytes go unchanged into both the file name and the first line, so the two share one
// encoding.
void WriteGame(const std::string& section, const std::string& name) {
    WriteBytes(section + "/" + name + ".txt",
               name + "\r\n\r\nGame Genie codes:\r\nSXIOPO - infinite lives\r\n");
}

}  // namespace

void WriteEnglishTitles(const std::string& root, const EnglishTitles& shape) {
    MakeFolder(root);
    std::vector<std::string> sections;
    // Runs parallel to `sections`: written[s] holds the names already in sections[s].
    std::vector<std::set<std::string>> written;
    for (const std::string_view section : kEnglishSections) {
        sections.push_back(root + "/" + std::string(section));
        MakeFolder(sections.back());
        written.emplace_back();
    }
    // The series' releases go round the sections, so every section holds some of each.
    size_t next = 0;
    // `next` isn't reset between series: the first 128 names end a round of the eight sections,
    // the single one after them goes to section 0, and "Spider-Man" starts in section 1.
    for (const Series& series : AllSeries()) {
        for (int i = 0; i < series.count; ++i, ++next) {
            const auto index = static_cast<size_t>(i);
            // For index 12 of the 11 Spider-Man titles, 12 % 11 = 1 picks "Spider-Man 2" and 12 /
            // 11 = 1 picks " (USA)", giving "Spider-Man 2 (USA)".
            const std::string name =
                std::string(series.titles[index % series.titles.size()]) +
                std::string(kReleases[index / series.titles.size() % kReleases.size()]);
            const size_t s = next % sections.size();
            written[s].insert(name);
            WriteGame(sections[s], name);
        }
    }
    std::mt19937 random(shape.seed);
    // The standard fixes mt19937's output but not that of its distributions, so a plain remainder
    // gives the same draws with any library. Each call uses up one value, and an added call shifts
    // all later fillers.
    const auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    // `i` counts files written, not tries. Words, numbers and releases allow 72 × 72 × 9 × 12 =
    // 559,872 names a section, so `fillers` must stay well below eight times that for the loop to
    // end.
    for (int i = 0; i < shape.fillers;) {
        std::string name = std::string(kWords[pick(kWords.size())]) + " " +
                           std::string(kWords[pick(kWords.size())]);
        // Of the draws 0 to 11, the eight from 2 to 9 add a number, as in "Mega Quest 7"; the
        // other four leave the two words alone.
        if (const size_t number = pick(12); number >= 2 && number <= 9) {
            // Two appends: GCC 12 for MinGW warns falsely of overlap (-Wrestrict) in " " + ….
            name += ' ';
            name += std::to_string(number);
        }
        name += kReleases[pick(kReleases.size())];
        const size_t s = pick(sections.size());
        // A name already in this section would land on the same path and leave fewer files than
        // asked for, so it is dropped and drawn anew. The same name in another section is kept.
        if (written[s].insert(name).second) {
            WriteGame(sections[s], name);
            ++i;
        }
    }
    const std::string russian = root + "/" + std::string(kRussianSection);
    MakeFolder(russian);
    for (const RussianName& name : kRussianNames) {
        WriteGame(russian, name.cp1251 ? Cp1251FromUtf8(name.utf8) : std::string(name.utf8));
    }
}

}  // namespace varmelik::test_support
