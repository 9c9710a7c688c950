#pragma once
// One group of panes in the settings window's toolbar, in the order shown.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct QZPreferencePanesSection {
    QZPreferencePanesSection() = default;
    explicit QZPreferencePanesSection(std::vector<std::shared_ptr<QZPreferencePaneViewController>> panes,
                                      std::optional<std::string> title = std::nullopt)
        : title(std::move(title)), panes(std::move(panes)) {}

    std::optional<std::string> title; // untitled sections have none
    std::vector<std::shared_ptr<QZPreferencePaneViewController>> panes;
};
