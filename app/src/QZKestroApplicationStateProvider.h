#pragma once
// The application's part of every support report: after the kit's facts, the
// preferences file's creation date, the custom integrations, the page of the
// guided-extraction window, the engine's queue facts and every downloader of
// the queue. Computed afresh at each read; links are reduced as in the log.
#include "interfaces/QZCore/QZAppSetup.h"

#include "platform/foundation/Date.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QZDownloader;

class QZKestroApplicationStateProvider final : public QZBasicApplicationStateProvider {
public:
    [[nodiscard]] std::vector<QZApplicationStateItem> stateItems() const override;

    // One downloader as the "Downloaders" item lists it.
    [[nodiscard]] static std::string describe(const QZDownloader& downloader);
    // The preferences file whose creation date the report gives.
    [[nodiscard]] static std::filesystem::path preferencesFile();
    // The birth time of a file, when the file system keeps one.
    [[nodiscard]] static std::optional<foundation::Date> creationDate(const std::filesystem::path& file);
    // A date in the short date style of the user's locale, without the time.
    [[nodiscard]] static std::string shortDateString(foundation::Date date);
};
