#pragma once
// The application's ways into the support dialog at its link problem report
// (extensions of the kit's dialog): for a failed download, or for a link and
// a message. Both rely on a QZURLReportingController among the dialog's
// pages; without one nothing is shown.
#include "platform/foundation/URL.h"

#include <string>

class HMSupportDialogWindowController;
class QZDownloader;

// HMSupportDialogWindowController.reportDownloader(_:)
void reportDownloader(HMSupportDialogWindowController& dialog, const QZDownloader& downloader);
// HMSupportDialogWindowController.showDialogReportingURL(_:withDefaultMessage:)
void showDialogReportingURL(HMSupportDialogWindowController& dialog, const foundation::URL& url,
                            const std::string& withDefaultMessage);
