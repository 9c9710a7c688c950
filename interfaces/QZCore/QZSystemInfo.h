#pragma once
// Facts about the machine and small shared value helpers of the kit: the
// application's own data folder, the system version text, the processor
// kind, the e-mail format test and the compound error.
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// FileManager.Directories.applicationSupportDirectory: the application's own
// folder inside the platform's Application Support folder,
// <applicationSupport>/<application name>. Not created here.
[[nodiscard]] std::filesystem::path applicationSupportDirectory();

// NSOperatingSystemVersion.versionString: "14.2", with ".patch" only when the
// patch number is not zero ("14.2.1").
[[nodiscard]] std::string versionString(const foundation::OperatingSystemVersion& version);

class QZHardwareInfo final {
public:
    enum class ProcessorKind { arm64, x64, unknown };
    // The processor the program was built for.
    [[nodiscard]] static ProcessorKind processorKind();

    QZHardwareInfo() = delete;
};

// QZEmailFormatValidity(email:): a plausible address: one "@" with text on
// both sides, no spaces or control characters, a domain of dot-separated
// non-empty labels with at least one dot and a last label of two or more
// characters. It does not look the domain up.
[[nodiscard]] bool QZEmailFormatValidity(std::string_view email);

// An error that stands for several: its description is the failure reason
// given, and the errors it collects stay available. make() gives none for an
// empty list (there is nothing to report).
struct QZCompoundError : foundation::Error {
    std::vector<foundation::Error> errors;

    [[nodiscard]] static std::optional<QZCompoundError>
    make(std::string domain, long code, std::string failureReason, std::vector<foundation::Error> errors);
};
