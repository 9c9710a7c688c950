#pragma once
// The content of the search and top-downloads popover. The caller makes it
// the content of a transient popover once and keeps it.
#include "platform/appkit/ViewController.h"

class QZSearchAndTopDownloadsViewController final : public appkit::ViewController {
public:
    QZSearchAndTopDownloadsViewController();
};
