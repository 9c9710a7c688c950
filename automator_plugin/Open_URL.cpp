/*
 * Filters the input down to its URLs, chooses one application and passes both to the workspace in
 * a single open call. Input errors are settled before an application is looked up, so the error
 * dictionary speaks only of the input. Having no link or no application ends the action quietly,
 * with the same empty result.
 */
#include "automator_plugin/Open_URL.h"

#include "platform/appkit/Workspace.h"

automator::Object Open_URL::runWithInput(const automator::Object& input, const automator::BundleAction*,
                                         std::optional<automator::ErrorInfo>& error) {
    if (const auto* list = input.list()) {
        if (list->empty()) {
            // An empty list describes itself as "()", so the message reads "No URL provided. ()".
            error = automator::makeErrorInfo(kErrorNumber, "No URL provided. " + input.description());
        } else {
            std::vector<foundation::URL> urls;
            for (const auto& element : *list) {
                if (const auto* url = element.url()) {
                    urls.push_back(*url);
                }
            }
            _sendURLs(urls, error);
        }
    } else if (const auto* url = input.url()) {
        _sendURLs({*url}, error);
    } else {
        error = automator::makeErrorInfo(kErrorNumber, "Invalid input.");
    }
    return {};
}

void Open_URL::_sendURLs(const std::vector<foundation::URL>& urls, std::optional<automator::ErrorInfo>&) {
    // A list of nothing but texts leaves no link; the application is not
    // started for nothing.
    if (urls.empty()) {
        return;
    }
    auto application = _urlForApplication();
    if (!application) {
        return;
    }
    appkit::Workspace::shared().open(urls, *application, appkit::WorkspaceOpenConfiguration{});
}

std::optional<foundation::URL> Open_URL::_urlForApplication() const {
    auto& workspace = appkit::Workspace::shared();
    for (const auto& application : workspace.runningApplications()) {
        if (!application.bundleIdentifier) {
            continue;
        }
        if (*application.bundleIdentifier == kStoreEditionIdentifier ||
            *application.bundleIdentifier == kDirectEditionIdentifier) {
            // The first match in the workspace's order wins, whichever edition it is.
            return application.bundleURL;
        }
    }
    auto scheme = foundation::URL::make("kestro://");
    // A running copy needs no scheme lookup; this is the fallback.
    return scheme ? workspace.urlForApplicationToOpen(*scheme) : std::nullopt;
}
