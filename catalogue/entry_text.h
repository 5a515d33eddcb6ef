#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varmelik {

// Reads a whole entry file and normalises it. std::nullopt when the path cannot be opened or is
// not a regular file (a folder, a named pipe, a socket or a device never blocks or half-reads).
std::optional<std::string> LoadEntryText(const std::string& path);

// Lines end at CR LF, a lone CR or a lone LF (LF CR is two ends); the first NUL ends the text.
// Returns the lines joined again with CR LF after every line; empty input gives empty output.
std::string NormalizeEntryText(std::string_view raw);

}  // namespace varmelik
