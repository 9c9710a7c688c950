#pragma once
// Text for a terminal. Anything shown there may come from a server (a title,
// a file name, an error's text), so it is made printable first: control
// characters, escape sequences among them, would otherwise move the cursor,
// recolour or retitle the user's terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace terminal {

// The text with every control character (C0, DEL and C1, tabs and line
// breaks included) replaced by a space and invalid UTF-8 by "?".
[[nodiscard]] std::string printable(std::string_view text);
// Columns the printable text takes on a terminal: two for East Asian wide
// characters, none for combining marks, one for the rest.
[[nodiscard]] std::size_t columns(std::string_view text);
// At most `width` columns, cut between characters, "…" marking a cut.
[[nodiscard]] std::string fitted(std::string_view text, std::size_t width);
// Exactly `width` columns: fitted, then padded with spaces.
[[nodiscard]] std::string padded(std::string_view text, std::size_t width);

} // namespace terminal
