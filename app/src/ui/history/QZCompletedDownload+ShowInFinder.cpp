/*
 * Has the file viewer select a record's file if it still exists on disk, and posts a system
 * notification otherwise.
 */
#include "app/src/ui/history/QZCompletedDownload+ShowInFinder.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"

#include "platform/appkit/Workspace.h"
#include "platform/foundation/UUID.h"

#include <filesystem>
#include <system_error>

void showInFinder(const QZCompletedDownload& record) {
    const auto& file = record.firstFileURL;
    std::error_code error;
    // The order matters: the path is read only from a present file URL, and the error_code form of
    // exists reports failure without throwing.
    if (file && file->isFileURL() && std::filesystem::exists(file->path(), error) && !error) {
        appkit::Workspace::shared().activateFileViewerSelecting({*file});
        return;
    }
    QZSystemNotificationCenter::shared()->showNotification(
        QZSystemNotification("exclamationmark.triangle", Localized("File not found."), std::nullopt,
                             foundation::makeUUIDString()));
}
