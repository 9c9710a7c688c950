#pragma once
// The list of actions that automated mode did not ask about ("While Away"),
// over the engine's log, which it follows by itself. Each entry shows its
// kind's title, its link and when it happened.
#include "interfaces/KestroCore/SuppressedActionsLogManager.h"

#include "platform/appkit/ViewController.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <string>
#include <vector>

class SuppressedActionsView final : public appkit::ViewController {
public:
    explicit SuppressedActionsView(std::shared_ptr<SuppressedActionsLogManager> log);

    // SuppressedAction.ActionType's title.
    [[nodiscard]] static std::string title(SuppressedAction::Kind kind);
    // The rows as shown, oldest first.
    [[nodiscard]] const std::vector<std::string>& rows() const { return _rows; }
    [[nodiscard]] const std::shared_ptr<SuppressedActionsLogManager>& log() const { return _log; }

private:
    void _reload();
    std::shared_ptr<SuppressedActionsLogManager> _log;
    std::vector<std::string> _rows;
    foundation::NotificationCenter::Token _changes;
};
