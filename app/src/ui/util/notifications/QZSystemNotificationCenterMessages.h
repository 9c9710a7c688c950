#pragma once
// QZSystemNotificationCenter.showMessage(_:description:identifier:): the
// application's extension of the kit's notice centre, a confirmation banner
// with an optional subtitle. The engine's guided-extraction layer shows its
// messages through it.
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"

#include <optional>
#include <string>

void showMessage(QZSystemNotificationCenter& center, const std::string& message,
                 const std::optional<std::string>& description, const std::string& identifier);
