/*
 * Keeps a process-wide, mutex-guarded table of site extensions, keyed by the address of the class
 * object rather than its contents.
 */
#include "interfaces/KestroCore/QZUserGuidedExtractionInterface.h"

#include <map>
#include <mutex>

namespace {

std::mutex extensionsMutex;
// Built on first use, so it is ready even for registrations during static initialization.
std::map<const QZDownloaderClass*, std::shared_ptr<const QZUGEExtension>>& extensions() {
    static std::map<const QZDownloaderClass*, std::shared_ptr<const QZUGEExtension>> registered;
    return registered;
}

} // namespace

std::shared_ptr<const QZUGEExtension> QZUGEExtensionOf(const QZDownloaderClass& downloaderClass) {
    std::lock_guard lock(extensionsMutex);
    auto found = extensions().find(&downloaderClass);
    // The caller gets its own shared_ptr, so the extension outlives a replacement or removal.
    return found == extensions().end() ? nullptr : found->second;
}

void QZSetUGEExtension(const QZDownloaderClass& downloaderClass,
                       std::shared_ptr<const QZUGEExtension> extension) {
    std::lock_guard lock(extensionsMutex);
    if (extension) {
        extensions()[&downloaderClass] = std::move(extension);
    } else {
        extensions().erase(&downloaderClass);
    }
}
