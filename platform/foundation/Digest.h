#pragma once
// Message digests as lower-case hexadecimal text.
#include "platform/foundation/Value.h"

#include <string>
#include <string_view>

namespace foundation {

// 32 lower-case hex digits of the MD5 digest of the bytes.
[[nodiscard]] std::string md5HexDigest(std::string_view bytes);
[[nodiscard]] std::string md5HexDigest(const Data& bytes);

} // namespace foundation
