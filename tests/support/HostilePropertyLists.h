#pragma once
// Binary property lists that once crashed the program's readers: what every
// reader of user files (webloc, custom-integration documents, the reading
// list's bookmarks) is checked against.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A binary property list of these objects (the first on top), with
// references `refSize` and offsets `offsetSize` bytes wide.
[[nodiscard]] std::string binaryPlist(const std::vector<std::string>& objects, int refSize = 1,
                                      int offsetSize = 8);
// The marker of a container, string or data object whose length follows
// as a 16-byte integer, as the format allows.
[[nodiscard]] std::string wideLength(unsigned marker, std::uint64_t length);

// A dictionary whose UTF-16 key holds a NUL, its length written as a
// 16-byte integer (70 bytes).
[[nodiscard]] std::string binaryPlistWithNULKey();
// 120,000 arrays nested through counts written as 16-byte integers.
[[nodiscard]] std::string binaryPlistNestedTooDeeply();

} // namespace testsupport
