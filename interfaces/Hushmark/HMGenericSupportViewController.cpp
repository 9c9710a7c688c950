/*
 * Collects the fields of a support report and sends them, with the buttons locked while the
 * request runs. send() checks the input, builds the fields through reportFields() and passes a
 * callback that learns whether the report was accepted. A failed send leaves the typed text in
 * place for another try, while an accepted one clears the page and then cancels it.
 */
#include "interfaces/Hushmark/HMGenericSupportViewController.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/ProgressIndicator.h"
#include "platform/appkit/TextField.h"

// Returned by reference, so assigning to the result installs the provider for every instance. It
// starts empty.
std::function<std::string()>& HMGenericSupportViewController::additionalReportStringProvider() {
    static std::function<std::string()> provider;
    return provider;
}

std::string HMGenericSupportViewController::reportTitle() const {
    return Localized("Contact Support");
}

std::string HMGenericSupportViewController::subtitle() const {
    return Localized("Something not working as it should? Let us know and we'll get back to you.");
}

HMSupportReportTransport::Fields HMGenericSupportViewController::reportFields() {
    loadViewIfNeeded();
    HMSupportReportTransport::Fields fields;
    fields["email"] = _emailField->stringValue();
    fields["message"] = message();
    fields["app_version"] = appVersionString();
    fields["os_version"] = osVersionString();
    fields["application_state"] = QZAppSetup::applicationStateProvider()->stateText();
    // Without a provider the key is absent, not present with an empty text.
    if (const auto& provider = additionalReportStringProvider()) {
        fields["additional_info"] = provider();
    }
    return fields;
}

void HMGenericSupportViewController::send() {
    // A failed e-mail check stops here, and the message is not checked in that round.
    if (!checkEmail() || !checkMessage()) {
        return;
    }
    sendButton->setEnabled(false);
    cancelButton->setEnabled(false);
    progressIndicator->startAnimation();
    // The weak pointer keeps a running request from holding the controller alive. Once the
    // controller is gone, the callback shows neither alert nor notification.
    std::weak_ptr<HMGenericSupportViewController> weak =
        std::static_pointer_cast<HMGenericSupportViewController>(shared_from_this());
    sendContent(reportFields(), kReportPath, [weak](bool accepted) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // The controls are restored before the result is looked at, so both outcomes unlock them.
        self->sendButton->setEnabled(true);
        self->cancelButton->setEnabled(true);
        self->progressIndicator->stopAnimation();
        if (!accepted) {
            auto alert = appkit::Alert::make();
            alert->setMessageText(Localized("The report could not be sent."));
            alert->setInformativeText(Localized("Please check your Internet connection and try again."));
            addOKButton(*alert);
            alert->runModal();
            return;
        }
        QZSystemNotificationCenter::shared()->showNotification(QZSystemNotification::makeConfirmation(
            Localized("Report sent"), Localized("Thank you! We'll get back to you soon."),
            "com.brackwell.hushmark.support.sent"));
        self->clear();
        self->cancel();
    });
}
