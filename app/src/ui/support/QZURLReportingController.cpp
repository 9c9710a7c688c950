/*
 * Turns a link, an optional failure kind and the user's message into the fields of a support
 * report. fill() copies the first two from a downloader, and setLinkString() can set the link
 * alone. send() runs the checks and only then has reportFields() gather everything, so the report
 * holds the values and the log as they are at that moment. clear() drops the link and the failure
 * kind along with the base class's own state.
 */
#include "app/src/ui/support/QZURLReportingController.h"

#include "app/src/preferences_keys/QZApplicationPreferences.h"

#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/TextField.h"

namespace {

bool isWebLink(const std::string& text) {
    const auto url = foundation::URL::make(text);
    if (!url || !url->host() || url->host()->empty()) {
        return false;
    }
    const auto scheme = url->scheme();
    return scheme && (*scheme == "http" || *scheme == "https");
}

} // namespace

QZURLReportingController::QZURLReportingController() {
    setTitle(reportTitle());
}

std::string QZURLReportingController::reportTitle() const {
    return Localized("Report Link Problem");
}

std::string QZURLReportingController::subtitle() const {
    return Localized("A link that Kestro cannot download.");
}

void QZURLReportingController::fill(const QZDownloader& downloader) {
    _linkString = downloader.url().absoluteString();
    const auto error = downloader.error();
    // Assigned even without an error, so the kind of an earlier failure does not stay for this
    // link.
    _errorType = error ? std::optional(error->code) : std::nullopt;
    std::string message =
        error ? Localized("The download failed: %@", error->localizedDescription()) : std::string();
    setInitialMessage(message);
    setMessage(message);
}

bool QZURLReportingController::validateLink() {
    if (isWebLink(_linkString)) {
        return true;
    }
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized("This URL seems to be invalid."));
    alert->setInformativeText(Localized("Please, enter the full URL including the http:// prefix."));
    addOKButton(*alert);
    alert->runModal();
    return false;
}

HMSupportReportTransport::Fields QZURLReportingController::reportFields() {
    HMSupportReportTransport::Fields fields;
    fields["url"] = _linkString;
    // Without a failure kind the "error" key is left out altogether, while a missing email field
    // still gives an empty "email" entry.
    if (_errorType) {
        fields["error"] = QZError::name(*_errorType);
    }
    fields["email"] = _emailField ? _emailField->stringValue() : std::string();
    fields["message"] = message() + "\n\n" + QZApplicationPreferences::shared()->shortenedLogString();
    fields["app_version"] = appVersionString();
    fields["os_version"] = osVersionString();
    return fields;
}

void QZURLReportingController::clear() {
    HMReportSendingViewController::clear();
    _linkString.clear();
    _errorType.reset();
}

void QZURLReportingController::send() {
    // The checks stop at the first that fails, so a bad link brings up its alert before the email
    // and the message are looked at.
    if (!validateLink() || !checkEmail() || !checkMessage()) {
        return;
    }
    sendContent(reportFields(), kReportPath, [](bool) {});
}
