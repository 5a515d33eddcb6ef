#pragma once

#include <string>

namespace varmelik::test_support {

// A collection of English game names as public ones are, for what searching names must cope with:
// long series, each title in several releases ("Spider-Man 2 (USA)", "The Legend of Zelda - Ocarina
// of Time (Europe) (Game Genie)"), a few oddly written ones ("Spiderman", "Mortal Combat 5
// (Unl)", "Double Dragon II & III"), Russian names in a Russian section ("Ёжик в тумане -
// Часть 1", "Ведьмак"), and `fillers` titles made of common words, most holding an "s". Every
// series has a fixed size whatever `fillers` is:
//   The Legend of Zelda 129 (one of them "… Zelda - A Link to the Past …"), Spider-Man 111
//   and Spiderman 2, Mortal Kombat 98 and Mortal Combat 1, Sonic 60, Doom 38, Castlevania 35,
//   Contra 25, Final Fantasy VII 20 and Final Fantasy 7 2, Wolfenstein 10, Elevator Action 6,
//   Ninja Golf 3, Ведьмак 3, Ёжик в тумане 2.
// The same bytes for the same shape; one short text per game.
struct EnglishTitles {
    int fillers = 2000;
    unsigned seed = 1;
};
// The names written besides the fillers.
inline constexpr int kEnglishSeriesNames = 546;
void WriteEnglishTitles(const std::string& root, const EnglishTitles& shape);

}  // namespace varmelik::test_support
