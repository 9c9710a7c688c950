#pragma once
// The settings as support reports carry them: the dump shortenedLogString
// (a fenced text block) and dictionaryRepresentation (names and values, the
// application's QZReflectablePreferences). Both read the store when asked and
// keep nothing.
//
//     QZApplicationPreferences::install();   // the kit now reads our dictionary
//     report += QZApplicationPreferences::shared()->shortenedLogString();
//
// The dump, line by line (a single line feed between lines, none at the end):
//     ```
//     ==================== <MD5 of the executable's fingerprint> ==========================
//     audioFormat: m4a
//     ... ten more labelled engine settings ...
//     -----
//     <each report option that differs from its usual value, "name: value">
//     ```
// Main thread.
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QZApplicationPreferences final : public QZReflectablePreferences {
public:
    [[nodiscard]] static std::shared_ptr<QZApplicationPreferences> shared();
    // Makes shared() the kit's reflectable preferences.
    static void install();

    // QZPreferences.shared.shortenedLogString
    [[nodiscard]] std::string shortenedLogString() const;
    // QZPreferences.shared.dictionaryRepresentation: the engine's dictionary
    // with the application's eleven entries merged in (ours win).
    [[nodiscard]] foundation::Dictionary dictionaryRepresentation() const override;

    // The guided-extraction options record as a value, for the entry
    // "userGuidedExtractionOptions". The guided-extraction layer installs its
    // provider; until then (or when it gives none) the entry reads "nil".
    using OptionsProvider = std::function<std::optional<foundation::Value>()>;
    static void setUserGuidedExtractionOptionsProvider(OptionsProvider provider);

    // The standard description of a date: "2025-01-31 12:00:00 +0000" (UTC).
    [[nodiscard]] static std::string dateDescription(foundation::Date date);

private:
    // _lastEmailString: the last support e-mail address with how long ago the
    // last report went out.
    [[nodiscard]] static std::string _lastEmailString();
};
