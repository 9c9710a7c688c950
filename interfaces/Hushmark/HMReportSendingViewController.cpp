/*
 * Supplies what the support pages share: the controls, the checks of their input, the version
 * texts and the hand-over to the transport. loadView() wires the two buttons to the virtual send()
 * and cancel(), so a subclass changes what a button does by overriding the method. The checks are
 * not run by sendContent(); a page's send() has to call them first. The dialog is held weakly,
 * because it owns its pages.
 */
#include "interfaces/Hushmark/HMReportSendingViewController.h"

#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZSystemInfo.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/ProgressIndicator.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

#include <sys/utsname.h>

namespace {

// Strips spaces, tabs and line breaks at both ends. Text made of nothing else yields an empty
// string, which is what checkMessage() relies on.
std::string trimmed(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

void showProblem(const std::string& message, const std::string& informative) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(message);
    alert->setInformativeText(informative);
    addOKButton(*alert);
    alert->runModal();
}

} // namespace

HMReportSendingViewController::HMReportSendingViewController() {
    setPreferredContentSize({560, 400});
}

HMReportSendingViewController::~HMReportSendingViewController() = default;

void HMReportSendingViewController::loadView() {
    auto root = std::make_shared<appkit::View>(appkit::Rect{0, 0, 560, 400});
    _messageView = appkit::TextField::textFieldWithString({});
    _messageView->setMaximumNumberOfLines(0);
    _messageView->setFrame({20, 120, 520, 220});
    _messageView->setIdentifier("message");
    // Prefilled with the address stored by the last accepted report, or empty when there is none.
    _emailField = appkit::TextField::textFieldWithString(QZPrefs::lastEmailAddressUsed.get().value_or(""));
    _emailField->setPlaceholderString(Localized("Your e-mail address"));
    _emailField->setFrame({20, 80, 520, 24});
    _emailField->setIdentifier("email");
    sendButton = appkit::Button::make(Localized("Send"));
    // 450 + 90 = 540 leaves a margin of 20 in the width of 560; the cancel button ends at 440, 10
    // to the left.
    sendButton->setFrame({450, 20, 90, 28});
    sendButton->setKeyEquivalent("\r");
    cancelButton = appkit::Button::make(Localized("Cancel"));
    cancelButton->setFrame({350, 20, 90, 28});
    cancelButton->setKeyEquivalent("\x1b");
    progressIndicator = std::make_shared<appkit::ProgressIndicator>(appkit::Rect{20, 26, 16, 16});
    progressIndicator->setStyle(appkit::ProgressIndicatorStyle::spinning);
    // The spinner shows only while it runs. Nothing in this class starts it; that is left to the
    // page's send().
    progressIndicator->setDisplayedWhenStopped(false);

    // The page owns its buttons, so their actions must not own the page. The page has to be held
    // by a shared_ptr before its view is loaded, or shared_from_this() fails.
    std::weak_ptr<HMReportSendingViewController> weak =
        std::static_pointer_cast<HMReportSendingViewController>(shared_from_this());
    sendButton->setAction("send:", [weak](appkit::Control&) {
        if (auto self = weak.lock()) {
            self->send();
        }
    });
    cancelButton->setAction("cancel:", [weak](appkit::Control&) {
        if (auto self = weak.lock()) {
            self->cancel();
        }
    });
    for (const auto& view : std::initializer_list<std::shared_ptr<appkit::View>>{
             _messageView, _emailField, sendButton, cancelButton, progressIndicator}) {
        root->addSubview(view);
    }
    setView(root);
}

void HMReportSendingViewController::viewDidLoad() {
    awakeFromNib();
}

std::string HMReportSendingViewController::message() {
    loadViewIfNeeded();
    return _messageView->stringValue();
}

void HMReportSendingViewController::setMessage(const std::string& message) {
    loadViewIfNeeded();
    _messageView->setStringValue(message);
}

bool HMReportSendingViewController::checkEmail() {
    loadViewIfNeeded();
    // Only this local copy is trimmed; the field keeps what the user typed, so code that reads it
    // for a report sees any outer spaces.
    std::string email = trimmed(_emailField->stringValue());
    if (QZEmailFormatValidity(email)) {
        return true;
    }
    showProblem(Localized("Please enter a valid e-mail address."),
                Localized("We need it to reply to you. It is used for nothing else."));
    return false;
}

bool HMReportSendingViewController::checkMessage() {
    std::string text = message();
    // Blank text is refused first, even when unmodified messages are allowed.
    if (trimmed(text).empty()) {
        showProblem(Localized("Please describe the issue."),
                    Localized("The more you tell us, the sooner we can help."));
        return false;
    }
    // Compares the untrimmed text. With the initial message "Hello,\n\n", exactly that text is
    // refused, while "Hello,\n\nIt crashes" passes. The flag starts as true, so this check is off
    // until someone turns it on.
    if (!_allowsUnmodified && text == _initialMessage) {
        showProblem(Localized("Please describe the issue in your own words."),
                    Localized("The message still reads as it was prefilled."));
        return false;
    }
    return true;
}

std::string HMReportSendingViewController::appVersionString() {
    return QZAppSetup::version() + " (" + QZAppSetup::build() + ")";
}

std::string HMReportSendingViewController::osVersionString() {
    struct utsname system {};
    // uname() reports failure with a non-zero result; the report then carries just the system's
    // name.
    if (uname(&system) != 0) {
        return "Linux";
    }
    return std::string(system.sysname) + " " + system.release;
}

void HMReportSendingViewController::sendContent(const HMSupportReportTransport::Fields& fields,
                                                const std::string& path,
                                                std::function<void(bool accepted)> completionHandler) {
    // at() throws on a missing key, hence the count() first. Without an address an accepted report
    // stores only the date.
    std::string email = fields.count("email") ? fields.at("email") : std::string();
    // The callback captures the address and the handler but not the page, so it stays valid if the
    // page is gone when the answer arrives. A refused report leaves both preferences unchanged.
    HMSupportReportTransport::shared()->send(
        fields, path, [email, completionHandler = std::move(completionHandler)](bool accepted) {
            if (accepted) {
                QZPreferences::shared()->perform([&] {
                    if (!email.empty()) {
                        QZPrefs::lastEmailAddressUsed = std::optional<std::string>(email);
                    }
                    QZPrefs::lastReportSentDate =
                        std::optional<foundation::Date>(foundation::RunLoop::main().now());
                });
            }
            // The handler may be empty; when given, it hears of refusals as well as acceptance.
            if (completionHandler) {
                completionHandler(accepted);
            }
        });
}

void HMReportSendingViewController::send() {}

void HMReportSendingViewController::clear() {
    loadViewIfNeeded();
    // The old prefilled text is forgotten too, so a later message is not compared with it. The
    // e-mail address and the permission to send unmodified text stay.
    _initialMessage.clear();
    _messageView->setStringValue({});
}

void HMReportSendingViewController::cancel() {
    // A page that is in no dialog, or whose dialog is gone, ignores the button.
    if (auto d = dialog()) {
        d->close();
    }
}
