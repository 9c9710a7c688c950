/*
 * Turns the log's actions into lines of text. The constructor observes the log's change
 * notification and fills the rows once itself; each notice then rebuilds all rows from the log,
 * which must not be null.
 */
#include "app/src/ui/preferences/SuppressedActionsView.h"

#include "app/src/logging/QZURLRedaction.h"

#include "interfaces/QZCore/Localized.h"

SuppressedActionsView::SuppressedActionsView(std::shared_ptr<SuppressedActionsLogManager> log)
    : _log(std::move(log)) {
    setTitle(Localized("While Away"));
    setPreferredContentSize({260, 480});
    _changes = foundation::NotificationCenter::defaultCenter().addObserver(
        SuppressedActionsLogManager::didChangeNotification, _log.get(),
        [this](const foundation::Notification&) { _reload(); });
    _reload();
}

std::string SuppressedActionsView::title(SuppressedAction::Kind kind) {
    switch (kind) {
    case SuppressedAction::Kind::duplicateDownloadPrompt:
        return Localized("Duplicate download prompt");
    case SuppressedAction::Kind::loginPrompt:
        return Localized("Login prompt ignored");
    case SuppressedAction::Kind::unsupportedLink:
        return Localized("Unsupported link ignored");
    }
    // Reached only by a value outside the listed kinds, which gets an empty title.
    return {};
}

void SuppressedActionsView::_reload() {
    _rows.clear();
    for (const auto& action : _log->actions()) {
        // The link goes through QZRedactedURLString first, so the row holds that result and not
        // the raw URL.
        _rows.push_back(title(action.kind) + " - " + QZRedactedURLString(action.url) + " (" +
                        action.date.iso8601() + ")");
    }
}
