/*
 * Sets the preferred content size of the popover's content.
 */
#include "app/src/ui/search/QZSearchAndTopDownloadsViewController.h"

QZSearchAndTopDownloadsViewController::QZSearchAndTopDownloadsViewController() {
    setPreferredContentSize({360, 420});
}
