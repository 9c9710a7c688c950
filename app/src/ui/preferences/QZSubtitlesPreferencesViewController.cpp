#include "app/src/ui/preferences/QZSubtitlesPreferencesViewController.h"

#include "interfaces/QZCore/Localized.h"

QZSubtitlesPreferencesViewController::QZSubtitlesPreferencesViewController()
    : QZPreferencePaneViewController("QZSubtitlesPreferencesViewController") {}

std::string QZSubtitlesPreferencesViewController::paneName() const {
    return Localized("Subtitles & Audio");
}
