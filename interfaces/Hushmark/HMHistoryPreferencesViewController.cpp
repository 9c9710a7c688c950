/*
 * Supplies the localized name of the History settings pane.
 */
#include "interfaces/Hushmark/HMHistoryPreferencesViewController.h"

#include "interfaces/QZCore/Localized.h"

std::string HMHistoryPreferencesViewController::paneName() const {
    return Localized("History");
}
