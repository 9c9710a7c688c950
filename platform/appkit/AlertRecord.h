#pragma once
// A snapshot of what an alert showed and how it was left, for records and
// presenters that must not keep the alert itself.
#include "platform/appkit/Alert.h"

#include <optional>
#include <string>
#include <vector>

namespace appkit {

struct AlertRecord {
    std::string messageText;
    std::string informativeText;
    AlertStyle style = AlertStyle::warning;
    std::vector<std::string> buttonTitles;
    std::vector<bool> destructive; // per button
    bool showsSuppressionButton = false;
    std::string suppressionTitle;
    bool suppressionChecked = false; // after the answer
    bool hasTextField = false;
    std::string textFieldInitialText; // before the answer ("" for secure fields)
    std::string textFieldText;        // after the answer ("" for secure fields)
    bool hasAccessoryView = false;

    // Snapshot of `alert` as it stands now.
    static AlertRecord of(const Alert& alert);
};

} // namespace appkit
