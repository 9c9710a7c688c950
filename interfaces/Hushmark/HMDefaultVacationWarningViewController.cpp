/*
 * Builds the vacation notice and its Continue button in code and passes the click on to a handler.
 * loadView() fills the label from warningText() once, and the button's action calls
 * continueToSupport(), which runs the handler set at that moment, if there is one.
 */
#include "interfaces/Hushmark/HMDefaultVacationWarningViewController.h"

#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"

#include <ctime>

namespace {

// "15 August 2025" in local time.
std::string dayText(foundation::Date date) {
    std::time_t seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[64];
    // %-d is a glibc extension that drops the leading zero; the month name follows the process's
    // locale.
    std::strftime(buffer, sizeof buffer, "%-d %B %Y", &local);
    return buffer;
}

} // namespace

HMDefaultVacationWarningViewController::HMDefaultVacationWarningViewController(HMDateRange dateRange,
                                                                               std::string nibName)
    : _dateRange(dateRange), _nibName(std::move(nibName)) {
    setPreferredContentSize({560, 400});
}

HMDefaultVacationWarningViewController::~HMDefaultVacationWarningViewController() = default;

std::string HMDefaultVacationWarningViewController::warningText() const {
    // The range ends before its end date: the last day away is the day before.
    auto lastDay = _dateRange.end.addingTimeInterval(-1);
    // A range from 1 August 00:00 to 16 August 00:00 names 15 August as the last day, since one
    // second before its end is 15 August 23:59:59.
    return Localized(
        "We are away from %@ to %@. You can still send us a message, but please expect our reply to "
        "take longer than usual.",
        dayText(_dateRange.start), dayText(lastDay));
}

void HMDefaultVacationWarningViewController::continueToSupport() {
    if (_continue) {
        // Runs a copy, so the closure stays alive even if the handler replaces _continue or lets
        // go of this controller.
        auto handler = _continue;
        handler();
    }
}

void HMDefaultVacationWarningViewController::loadView() {
    auto root = std::make_shared<appkit::View>(appkit::Rect{0, 0, 560, 400});
    _textField = appkit::TextField::labelWithString(warningText());
    _textField->setMaximumNumberOfLines(0);
    _textField->setFrame({20, 200, 520, 120});
    _continueButton = appkit::Button::make(Localized("Continue"));
    _continueButton->setFrame({450, 20, 90, 28});
    // The controller owns the button, so a strong capture in the action would form a cycle that
    // keeps both alive. shared_from_this() needs a shared_ptr to own the controller before its
    // view loads.
    std::weak_ptr<HMDefaultVacationWarningViewController> weak =
        std::static_pointer_cast<HMDefaultVacationWarningViewController>(shared_from_this());
    _continueButton->setAction("continueToSupport:", [weak](appkit::Control&) {
        if (auto self = weak.lock()) {
            self->continueToSupport();
        }
    });
    root->addSubview(_textField);
    root->addSubview(_continueButton);
    setView(root);
}
