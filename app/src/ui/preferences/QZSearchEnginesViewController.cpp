/*
 * Supplies only the localized title of its pane; view, loading and saving are left to the base
 * class.
 */
#include "app/src/ui/preferences/QZSearchEnginesViewController.h"

#include "interfaces/QZCore/Localized.h"

QZSearchEnginesViewController::QZSearchEnginesViewController()
    : QZPreferencePaneViewController("QZSearchEnginesViewController") {}

std::string QZSearchEnginesViewController::paneName() const {
    return Localized("Search Engines");
}
