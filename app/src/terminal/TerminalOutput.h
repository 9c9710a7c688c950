#pragma once
// Writing to the terminal: every byte, across interrupted and partial writes.
#include <string_view>

namespace terminal {

// Gives up quietly when standard output is closed or broken: nothing the
// front shows is worth failing for.
void writeToStandardOutput(std::string_view bytes);

} // namespace terminal
