#pragma once
// A small mutation fuzzer for the program's own parsers (g++ has no
// libFuzzer). Each target takes bytes; the driver feeds it its seed corpus,
// then mutations of the seeds (bit flips, interesting bytes and integers,
// inserted, deleted, repeated and spliced ranges, the target's own tokens)
// for a fixed number of seconds. A crash, a sanitizer report, an escaped
// exception or an input that runs too long is a finding: the input is
// written to the findings folder and the program ends unsuccessfully.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct Target {
    std::string name;
    // Refuses nothing: every input must return (expected errors are caught
    // by the target itself).
    std::function<void(std::string_view input)> run;
    // Mutations stay below this size.
    std::size_t maxSize = 64 * 1024;
    // Fragments worth inserting (keywords, markers of the format).
    std::vector<std::string> tokens;
};

// Every target, in a fixed order.
[[nodiscard]] const std::vector<Target>& targets();

// Ends the program as a finding when `condition` is false (an invariant of
// a target's result).
void check(bool condition, const char* what);

} // namespace fuzz
