#include "interfaces/QZCore/QZSystemInfo.h"

#include "platform/foundation/FileManager.h"

#include <algorithm>
#include <optional>

std::filesystem::path applicationSupportDirectory() {
    return foundation::folders::applicationSupport() / foundation::Bundle::main().name;
}

std::string versionString(const foundation::OperatingSystemVersion& version) {
    std::string out = std::to_string(version.major) + "." + std::to_string(version.minor);
    if (version.patch != 0) {
        out += "." + std::to_string(version.patch);
    }
    return out;
}

QZHardwareInfo::ProcessorKind QZHardwareInfo::processorKind() {
#if defined(__aarch64__)
    return ProcessorKind::arm64;
#elif defined(__x86_64__)
    return ProcessorKind::x64;
#else
    return ProcessorKind::unknown;
#endif
}

bool QZEmailFormatValidity(std::string_view email) {
    if (email.empty() || email.size() > 254) {
        return false;
    }
    if (std::any_of(email.begin(), email.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; })) {
        return false;
    }
    const auto at = email.find('@');
    if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    const auto domain = email.substr(at + 1);
    if (domain.find('.') == std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    std::string_view last;
    while (start <= domain.size()) {
        const auto dot = domain.find('.', start);
        last = domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (last.empty()) {
            return false;
        }
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return last.size() >= 2;
}

std::optional<QZCompoundError> QZCompoundError::make(std::string domain, long code, std::string failureReason,
                                                     std::vector<foundation::Error> errors) {
    if (errors.empty()) {
        return std::nullopt;
    }
    QZCompoundError error;
    error.domain = std::move(domain);
    error.code = code;
    error.description = failureReason;
    error.failureReason = std::move(failureReason);
    error.errors = std::move(errors);
    return error;
}
