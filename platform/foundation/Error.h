#pragma once
// The one error type of the code base. Operations that can fail throw it;
// callers that must not unwind catch it and show `description`.
#include <exception>
#include <string>

namespace foundation {

struct Error : std::exception {
    std::string domain;
    long code = 0;
    std::string description;    // a full sentence a person can read
    std::string failureReason;  // optional detail, may be empty

    Error() = default;
    Error(std::string domain, long code, std::string description, std::string failureReason = {})
        : domain(std::move(domain)), code(code), description(std::move(description)),
          failureReason(std::move(failureReason)) {}

    [[nodiscard]] const char* what() const noexcept override { return description.c_str(); }
};

// Domains used by the platform layer.
inline constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";

}  // namespace foundation
