#pragma once
// Every live window, in the order made (private to the library).
#include <vector>

namespace appkit {

class Window;
std::vector<Window*>& windowRegistry();

} // namespace appkit
