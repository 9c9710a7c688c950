#pragma once
// The engine's text helpers for links: finding every link in a text
// (String.allURLs) and making a typed address parseable
// (URL.fixedUpURLStringByEscapingNonASCIICharacters).
#include "platform/foundation/URL.h"

#include <string>
#include <string_view>
#include <vector>

// Every link in `text`, in order of appearance, as the platform's link
// detector finds them (web addresses with a scheme, "www." addresses as http,
// "mailto:" addresses), duplicates included.
[[nodiscard]] std::vector<foundation::URL> allURLs(std::string_view text);

// The text with every byte outside ASCII percent-encoded ("%C3%A9"), so an
// address typed with accented letters or other scripts parses as a URL.
// ASCII passes through unchanged, "%" and spaces included.
[[nodiscard]] std::string fixedUpURLStringByEscapingNonASCIICharacters(std::string_view text);
