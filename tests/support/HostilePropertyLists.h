#pragma once
// Binary property lists that once crashed the program's readers: what every
// reader of user files (webloc, custom-integration documents, the reading
// list's bookmarks) is checked against.
#include <string>

namespace testsupport {

// A dictionary whose UTF-16 key holds a NUL, its length written as a
// 16-byte integer (70 bytes).
[[nodiscard]] std::string binaryPlistWithNULKey();
// 120,000 arrays nested through counts written as 16-byte integers.
[[nodiscard]] std::string binaryPlistNestedTooDeeply();

} // namespace testsupport
