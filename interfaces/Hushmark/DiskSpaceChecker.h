#pragma once
// Watches the free space of the volume a download writes to.
// checkDiskSpaceForItem(at:title:allowCacheAge:) answers how things stand:
// enough space, running low, or critically low (a live recording should stop
// then). When the level gets worse on a volume the user gets one on-screen
// notice naming the item; the notice comes again only after the space
// recovered in between.
//
// Free space comes from statvfs() of the folder (or its nearest existing
// parent): the bytes an unprivileged process may still use. Tests hand in
// their own provider. Main thread only.
#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

class DiskSpaceChecker {
public:
    enum Result : int {
        enoughSpace = 0,
        lowSpace = 1,
        criticallyLowSpace = 2,
        unknown = 3, // the volume could not be asked
    };

    // Free bytes of the volume holding the path; none when it cannot be asked.
    using FreeSpaceProvider = std::function<std::optional<std::uint64_t>(const std::filesystem::path& path)>;

    static constexpr std::uint64_t kDefaultLowSpaceThreshold = 2ull * 1024 * 1024 * 1024;
    static constexpr std::uint64_t kDefaultCriticalSpaceThreshold = 200ull * 1024 * 1024;

    DiskSpaceChecker();
    explicit DiskSpaceChecker(FreeSpaceProvider provider,
                              std::uint64_t lowSpaceThreshold = kDefaultLowSpaceThreshold,
                              std::uint64_t criticalSpaceThreshold = kDefaultCriticalSpaceThreshold);

    // The free space of a volume, through statvfs(): the path itself or its
    // nearest existing parent.
    [[nodiscard]] static std::optional<std::uint64_t> freeBytesOfVolume(const std::filesystem::path& path);

    // Checks the volume of `folder`. A volume asked less than `allowCacheAge`
    // seconds ago answers from that answer (0: always ask).
    Result checkDiskSpaceForItem(const foundation::URL& folder, const std::string& title,
                                 foundation::TimeInterval allowCacheAge);
    Result checkDiskSpaceForItem(const std::filesystem::path& folder, const std::string& title,
                                 foundation::TimeInterval allowCacheAge);

    // The level for a number of free bytes.
    [[nodiscard]] Result resultFor(std::uint64_t freeBytes) const;

private:
    struct Cached {
        foundation::Date date;
        std::uint64_t freeBytes = 0;
    };
    FreeSpaceProvider _provider;
    std::uint64_t _low;
    std::uint64_t _critical;
    std::map<std::string, Cached> _cache;         // by volume (the folder checked)
    std::map<std::string, Result> _notifiedLevel; // the worst level already told, by volume
};
