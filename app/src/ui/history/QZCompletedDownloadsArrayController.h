#pragma once
// The list of history records behind the history grid, the way an array
// controller in entity mode keeps it: its content comes from one context of
// the history store (the view context), newest first, narrowed by a filter
// (the search text, matched by the store's folded search); it follows that
// context, so records removed, cleared or added through it leave or join the
// list without anyone asking (one re-fetch however many saves came in one
// go). Whoever shows the list hears of every change through
// `arrangedObjectsDidChange`. Main thread only.
#include "interfaces/KestroCore/QZCompletedDownloadsController.h"

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZCompletedDownloadsArrayController final
    : public std::enable_shared_from_this<QZCompletedDownloadsArrayController> {
public:
    using Record = std::shared_ptr<QZCompletedDownload>;
    static constexpr const char* kEntityName = "QZCompletedDownload";

    QZCompletedDownloadsArrayController() = default;
    QZCompletedDownloadsArrayController(const QZCompletedDownloadsArrayController&) = delete;
    QZCompletedDownloadsArrayController& operator=(const QZCompletedDownloadsArrayController&) = delete;

    // The records shown, in order.
    [[nodiscard]] const std::vector<Record>& arrangedObjects() const { return _arranged; }

    // Empties the list (setContent(nil)); the filter stays.
    void clearContent();
    // The context the records come from; the list follows its saves.
    [[nodiscard]] const std::shared_ptr<QZCompletedDownloadsContext>& managedObjectContext() const {
        return _context;
    }
    void setManagedObjectContext(std::shared_ptr<QZCompletedDownloadsContext> context);
    [[nodiscard]] const std::string& entityName() const { return _entityName; }
    void setEntityName(std::string name) { _entityName = std::move(name); }
    // Reads the records again from the context (filtered).
    void fetch();

    // The search text records must contain (in title or page address); none
    // shows every record. Setting it arranges the list again at once.
    [[nodiscard]] const std::optional<std::string>& filterText() const { return _filterText; }
    void setFilterText(std::optional<std::string> text);

    // After every change of arrangedObjects.
    std::function<void()> arrangedObjectsDidChange;

private:
    void _contextDidChange();

    std::shared_ptr<QZCompletedDownloadsContext> _context;
    std::string _entityName;
    std::optional<std::string> _filterText;
    std::vector<Record> _arranged;
    bool _hasFetched = false;
    bool _refetchPending = false;
    foundation::NotificationCenter::Token _observation;
};
