/*
 * Points the four replaceable converter functions at small free functions that look up the shared
 * integration at the moment of the call, so a menu gets its present state and not one from program
 * start. offersPresets() goes through the same replaceable functions, so a converter installed
 * there also decides that answer.
 */
#include "app/src/ui/main_window/table_view/QZDownloadConverter.h"

namespace {

bool integrationPresetsAvailable() {
    return QZMorphelIntegration::shared()->isUsable;
}

std::vector<QZMorphelPreset> integrationPresets() {
    return QZMorphelIntegration::shared()->availablePresets();
}

QZMorphelIntegration::PresetMenu integrationPresetMenu(const std::optional<QZMorphelPreset>& selected) {
    // The menu is turned into platform items by its caller, which attaches
    // its own target and action to each preset.
    return QZMorphelIntegration::shared()->presetMenu({}, {}, selected);
}

foundation::URL integrationConvertFile(const foundation::URL& file, const QZMorphelPreset& preset) {
    return QZMorphelIntegration::shared()->convertFile(file, preset);
}

} // namespace

QZDownloadConverter::PresetsAvailable QZDownloadConverter::presetsAvailable = integrationPresetsAvailable;
QZDownloadConverter::AvailablePresets QZDownloadConverter::availablePresets = integrationPresets;
QZDownloadConverter::PresetMenu QZDownloadConverter::presetMenu = integrationPresetMenu;
QZDownloadConverter::ConvertFile QZDownloadConverter::convertFile = integrationConvertFile;

// An emptied function counts as offering nothing, since calling an empty std::function throws. The
// list of presets is built only after the availability check has said yes.
bool QZDownloadConverter::offersPresets() {
    return presetsAvailable && presetsAvailable() && availablePresets && !availablePresets().empty();
}

void QZDownloadConverter::resetForTesting() {
    presetsAvailable = integrationPresetsAvailable;
    availablePresets = integrationPresets;
    presetMenu = integrationPresetMenu;
    convertFile = integrationConvertFile;
}
