#pragma once
// Random (version 4, variant 1) UUIDs in the platform's upper-case text form,
// e.g. "1B4E28BA-2FA1-41D2-883F-0016D3CCA427". Thread-safe.
#include <string>

namespace foundation {

[[nodiscard]] std::string makeUUIDString();

}  // namespace foundation
