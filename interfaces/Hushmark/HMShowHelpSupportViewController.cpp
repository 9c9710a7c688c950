/*
 * Turns a report page into a way to the help book: the input fields are hidden, and the send
 * button is renamed and opens the index page instead of using the transport.
 */
#include "interfaces/Hushmark/HMShowHelpSupportViewController.h"

#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/TextField.h"

std::string HMShowHelpSupportViewController::reportTitle() const {
    return Localized("Help");
}

std::string HMShowHelpSupportViewController::subtitle() const {
    return Localized("Many questions are answered in the help. Have a look before you write to us.");
}

void HMShowHelpSupportViewController::loadView() {
    // The base creates the controls; until then these pointers are null.
    HMReportSendingViewController::loadView();
    sendButton->setTitle(Localized("Show Help"));
    _messageView->setHidden(true);
    _emailField->setHidden(true);
}

void HMShowHelpSupportViewController::send() {
    HelpBookManager::shared()->openPage("index", "html");
}
