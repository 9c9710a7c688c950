#pragma once
// Property lists in the platform's XML and binary formats. Output goes
// through libplist; XML input is read with pugixml and binary input with a
// bounded reader of our own, both strict where libplist's readers are not. Booleans, integers and reals stay
// apart; dates and data round-trip (XML keeps dates to the second and cannot
// carry control characters other than tab and line breaks; libplist keeps
// dates between 1933 and 2069 and clamps others). Hostile input is refused
// with an Error, never a crash.
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace foundation::plist {

enum class Format { xml, binary };

// Files larger than this are refused before they are read.
inline constexpr std::size_t kMaxFileSize = 64 * 1024 * 1024;

// Either format, detected from the bytes. Throws Error (kCocoaErrorDomain,
// 3840) when the bytes are not a property list. `format` receives the
// format that was read.
[[nodiscard]] Value read(const Data& bytes, Format* format = nullptr);
[[nodiscard]] Value read(std::string_view bytes, Format* format = nullptr);
// Throws Error when the file cannot be read, is larger than `maxSize` or is
// not a property list.
[[nodiscard]] Value readFile(const std::filesystem::path& path, std::size_t maxSize = kMaxFileSize,
                             Format* format = nullptr);

// A null Value (anywhere inside) cannot be written: throws Error
// (kCocoaErrorDomain, 3851).
[[nodiscard]] std::string writeXML(const Value& value);
[[nodiscard]] Data writeBinary(const Value& value);

} // namespace foundation::plist
