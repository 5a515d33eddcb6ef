#pragma once

#include <string>
#include <string_view>

namespace varmelik::test_support {

// A cheat's code without what may stand between its tokens (separators, blanks, line breaks
// and literal backslash-n): what CheatCodeText must keep of a code, character for character.
// Shared by the tests and the fuzz target.
inline std::string CodeCharacters(std::string_view code) {
    std::string kept;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code.substr(i, 2) == "\\n") {
            ++i;
            continue;
        }
        const char c = code[i];
        if (c != '+' && c != ';' && c != ' ' && c != '\t' && c != '\v' && c != '\f' && c != '\n') {
            kept.push_back(c);
        }
    }
    return kept;
}

}  // namespace varmelik::test_support
