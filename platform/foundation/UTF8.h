#pragma once
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no
// cut-off sequences. Text from outside is checked with this before it is
// treated as text.
#include <string_view>

namespace foundation {

[[nodiscard]] bool isValidUTF8(std::string_view bytes);

} // namespace foundation
