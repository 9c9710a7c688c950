/*
 * Turns the text argument into links and hands them to the shared downloads controller in one
 * call; a missing or non-string argument and a text without links both return before the
 * controller is touched.
 */
#include "app/src/QZOpenAllURLsInTextCommand.h"

#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/KestroCore/StringURLs.h"

foundation::Value QZOpenAllURLsInTextCommand::performDefaultImplementation() {
    const auto& raw = arguments();
    const auto argument = raw.find(kTextArgument);
    if (argument == raw.end() || !argument->second.string()) {
        return kNothingQueued;
    }
    const auto links = allURLs(*argument->second.string());
    if (links.empty()) {
        return kNothingQueued;
    }
    QZDownloadsController::shared()->processLinks(links, std::nullopt,
                                                  QZDownloader::PostProcessingOption::followPreference);
    return kQueued;
}
