/*
 * Grades the free bytes behind a folder against two thresholds and shows a notice when the grade
 * worsens. A check takes the figure from a recent enough cached answer or from the provider, then
 * compares its grade with the one the previous successful check stored. Cache and stored grades
 * are both keyed by the folder's path text.
 */
#include "interfaces/Hushmark/DiskSpaceChecker.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"

#include "platform/foundation/RunLoop.h"

#include <sys/statvfs.h>

DiskSpaceChecker::DiskSpaceChecker() : DiskSpaceChecker(&DiskSpaceChecker::freeBytesOfVolume) {}

DiskSpaceChecker::DiskSpaceChecker(FreeSpaceProvider provider, std::uint64_t lowSpaceThreshold,
                                   std::uint64_t criticalSpaceThreshold)
    : _provider(std::move(provider)), _low(lowSpaceThreshold), _critical(criticalSpaceThreshold) {}

std::optional<std::uint64_t> DiskSpaceChecker::freeBytesOfVolume(const std::filesystem::path& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    // A folder that is not made yet lives on its parent's volume.
    std::filesystem::path probe = path;
    std::error_code ec;
    // Climbs until something exists: with only /data present, /data/a/b is measured at /data. The
    // root is its own parent and a relative name runs out to an empty path, so both end the loop.
    while (!std::filesystem::exists(probe, ec)) {
        auto parent = probe.parent_path();
        if (parent.empty() || parent == probe) {
            return std::nullopt;
        }
        probe = parent;
    }
    struct statvfs info {};
    if (statvfs(probe.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // f_bavail counts blocks of f_frsize bytes; widening both first keeps the product in 64 bits
    // even where those types are narrower.
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

DiskSpaceChecker::Result DiskSpaceChecker::resultFor(std::uint64_t freeBytes) const {
    // Both bounds are exclusive. With the defaults, 100 MiB is critical, 1 GiB is low and exactly
    // 2 GiB is enough; testing low first would hide the critical level.
    if (freeBytes < _critical) {
        return criticallyLowSpace;
    }
    if (freeBytes < _low) {
        return lowSpace;
    }
    return enoughSpace;
}

DiskSpaceChecker::Result DiskSpaceChecker::checkDiskSpaceForItem(const foundation::URL& folder,
                                                                 const std::string& title,
                                                                 foundation::TimeInterval allowCacheAge) {
    return checkDiskSpaceForItem(folder.filePath(), title, allowCacheAge);
}

DiskSpaceChecker::Result DiskSpaceChecker::checkDiskSpaceForItem(const std::filesystem::path& folder,
                                                                 const std::string& title,
                                                                 foundation::TimeInterval allowCacheAge) {
    const std::string volume = folder.string();
    const foundation::Date now = foundation::RunLoop::main().now();

    std::optional<std::uint64_t> freeBytes;
    if (auto it = _cache.find(volume);
        it != _cache.end() && allowCacheAge > 0 && now.timeIntervalSince(it->second.date) < allowCacheAge) {
        freeBytes = it->second.freeBytes;
    } else {
        freeBytes = _provider ? _provider(folder) : std::nullopt;
        if (freeBytes) {
            _cache[volume] = Cached{now, *freeBytes};
        }
    }
    // A failed query returns before the stored level is touched, so it neither warns nor counts as
    // a recovery.
    if (!freeBytes) {
        return unknown;
    }

    Result result = resultFor(*freeBytes);
    // A new folder starts at enoughSpace, so a first check that finds little space already warns.
    // The comparison relies on the enum rising with severity: enough, low, critical, low, critical
    // gives notices at the second, third and fifth check.
    Result& told = _notifiedLevel.try_emplace(volume, enoughSpace).first->second;
    if (result > told) {
        auto center = QZSystemNotificationCenter::shared();
        if (result == criticallyLowSpace) {
            center->showNotification(QZSystemNotification(
                "exclamationmark.triangle", Localized("Your disk is almost full."),
                Localized("Downloading %@ may fail.", title), "com.brackwell.hushmark.diskspace.critical"));
        } else {
            center->showNotification(QZSystemNotification(
                "externaldrive", Localized("Your disk is running out of space."),
                Localized("Downloading %@", title), "com.brackwell.hushmark.diskspace.low"));
        }
    }
    // Once the space recovered, a later shortage is told again.
    told = result;
    return result;
}
