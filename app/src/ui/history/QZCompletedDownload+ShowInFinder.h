#pragma once
// QZCompletedDownload.showInFinder(): shows a record's downloaded file in the
// file manager, or says "File not found." when there is none to show.
#include "interfaces/KestroCore/QZCompletedDownload.h"

// The file is revealed when the record names a local file (a file URL) that
// is there; a failed check counts as not there. Anything else shows the
// "File not found." notice and opens nothing.
void showInFinder(const QZCompletedDownload& record);
