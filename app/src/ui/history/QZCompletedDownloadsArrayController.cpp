/*
 * Holds the records last read from one context and reads them again when that context announces a
 * change or the filter is set. _hasFetched gates both: nothing is read until fetch() has been
 * called once, nor after clearContent() until it is called again.
 */
#include "app/src/ui/history/QZCompletedDownloadsArrayController.h"

#include "interfaces/QZCore/QZLog.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"

void QZCompletedDownloadsArrayController::clearContent() {
    _arranged.clear();
    _hasFetched = false;
    if (arrangedObjectsDidChange) {
        arrangedObjectsDidChange();
    }
}

void QZCompletedDownloadsArrayController::setManagedObjectContext(
    std::shared_ptr<QZCompletedDownloadsContext> context) {
    if (context == _context) {
        return;
    }
    _context = std::move(context);
    _observation.reset();
    if (!_context) {
        return;
    }
    // Empty unless a shared_ptr already owns this controller, in which case the observer would
    // never reach it; create the controller with make_shared before setting a context.
    std::weak_ptr<QZCompletedDownloadsArrayController> weak = weak_from_this();
    _observation = foundation::NotificationCenter::defaultCenter().addObserver(
        QZCompletedDownloadsController::didChangeNotification, _context.get(),
        [weak](const foundation::Notification&) {
            if (auto self = weak.lock()) {
                self->_contextDidChange();
            }
        });
}

void QZCompletedDownloadsArrayController::fetch() {
    std::vector<Record> records;
    if (_context) {
        try {
            records = _filterText ? _context->fetchCompletedDownloads(*_filterText)
                                  : _context->fetchAllCompletedDownloads();
        } catch (const foundation::Error& error) {
            // The error ends here with records still empty, so a failed read empties the list and
            // listeners are told as usual.
            QZLog("Failed to read the download history: " + error.description + " " + error.failureReason);
        }
    }
    _arranged = std::move(records);
    _hasFetched = true;
    if (arrangedObjectsDidChange) {
        arrangedObjectsDidChange();
    }
}

void QZCompletedDownloadsArrayController::setFilterText(std::optional<std::string> text) {
    _filterText = std::move(text);
    if (_hasFetched) {
        fetch();
    }
}

// Saves announce themselves one notification each; every notification
// already queued runs before the re-fetch, so a burst costs one.
void QZCompletedDownloadsArrayController::_contextDidChange() {
    if (!_hasFetched || _refetchPending) {
        return;
    }
    _refetchPending = true;
    std::weak_ptr<QZCompletedDownloadsArrayController> weak = weak_from_this();
    foundation::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) {
            // Cleared before the fetch, so a change announced during it can queue another one.
            // _hasFetched is tested again because clearContent() may have run while this block
            // waited.
            self->_refetchPending = false;
            if (self->_hasFetched) {
                self->fetch();
            }
        }
    });
}
