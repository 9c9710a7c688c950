#pragma once
// The engine's error value: what went wrong with one download. Its kind
// (`code`) decides what the application offers (retry, report, an
// explanation); its text is the engine's own sentence about the failure.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct QZError {
    // One byte; the raw values are part of the contract with the application
    // and of the saved queue, so they never change.
    enum class ErrorType : std::uint8_t {
        unknown = 0,
        invalidURL = 1,
        unsupportedLink = 2,
        networkError = 3,
        httpError = 4,
        downloadFailed = 5,
        fileSystemError = 6,
        postprocessingFailed = 7,
        ffmpegNotFound = 8,
        duplicateDownload = 9,
        tryAgain = 10,
        loginRequired = 11,
        noDestination = 12,
        cancelled = 13,
        retried = 14,
        notEnoughSpace = 15,
        needsGuidedExtraction = 16,
        drmProtected = 17,
        newerSystemRequired = 18,
    };

    // The error's own text (first member: the tiles show it after "Error: ").
    std::string text;
    // Whether `text` says more than the kind and is shown with it in reports.
    bool showsTextWithType = true;
    ErrorType code = ErrorType::unknown;
    // Extra detail for problem reports (never shown in the queue).
    std::optional<std::string> additionalDebugInformation;

    QZError() = default;
    QZError(ErrorType code, std::string text, bool showsTextWithType = true,
            std::optional<std::string> additionalDebugInformation = std::nullopt)
        : text(std::move(text)), showsTextWithType(showsTextWithType), code(code),
          additionalDebugInformation(std::move(additionalDebugInformation)) {}

    [[nodiscard]] std::uint8_t rawCode() const { return static_cast<std::uint8_t>(code); }
    // "The download was cancelled." and the like: a readable sentence.
    [[nodiscard]] std::string localizedDescription() const { return localizedDescription(code); }

    // Every kind, in raw-value order.
    [[nodiscard]] static const std::vector<ErrorType>& allCases();
    // The kind's title as shown in the problem report's pop-up.
    [[nodiscard]] static std::string localizedDescription(ErrorType type);
    // The kind's name as the engine prints it ("cancelled"), for reports and logs.
    [[nodiscard]] static std::string name(ErrorType type);
    // A saved raw value that is not a known kind reads as `unknown`.
    [[nodiscard]] static ErrorType typeFromRaw(std::int64_t raw);

    bool operator==(const QZError&) const = default;
};
