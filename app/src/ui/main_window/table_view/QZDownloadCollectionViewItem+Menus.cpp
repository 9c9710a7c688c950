// The tile's menus: the hover overlay's post-processing pull-down, and the
// entry points of the context menu (options button and right click), the
// subtitle menu, the rename, the quality pop-up and the choices, which
// forward to the menus' own types.
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"

#include "app/src/ui/main_window/table_view/QZDownloadChoiceMenus.h"
#include "app/src/ui/main_window/table_view/QZDownloadContextMenu.h"
#include "app/src/ui/main_window/table_view/QZDownloadSubtitleMenus.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZMorphelIntegration.h"
#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"

#include <algorithm>
#include <string>

namespace {

using Option = QZDownloader::PostProcessingOption;

// The preset list is asked for only if the converter is usable; a usable converter with an empty
// list still counts as offering nothing.
bool converterOffersPresets() {
    auto converter = QZMorphelIntegration::shared();
    return converter->isUsable && !converter->availablePresets().empty();
}

// True for a download set to the converter directly and for one that follows a preference naming
// it, so the preset submenu appears in both cases.
bool goesToConverter(const QZDownloader& downloader) {
    const auto option = downloader.postprocessingOption();
    return option == Option::morphel ||
           (option == Option::followPreference &&
            QZPrefs::postprocessingPreference.get() == QZPostprocessingPreference::morphel);
}

// The converter's preset list as a menu whose items carry their preset.
std::shared_ptr<appkit::Menu> presetMenu(const std::shared_ptr<QZDownloadCollectionViewItem>& tile,
                                         const QZDownloader& downloader) {
    // Only the download's own preset is passed as the selection; a preset that comes from the
    // preferences is not marked through this argument.
    std::optional<QZMorphelPreset> selected;
    if (auto preset = downloader.morphelPreset()) {
        selected = *preset;
    }
    auto description = QZMorphelIntegration::shared()->presetMenu(
        {}, QZDownloadCollectionViewItem::kChangePresetActionName, selected, std::nullopt);
    auto menu = appkit::Menu::make();
    for (const auto& entry : description.items) {
        if (entry.isSeparator) {
            menu->addSeparator();
            continue;
        }
        // Title, enabled state and check mark are copied from the integration's description, which
        // keeps the decision about what to list out of the tile.
        auto item = appkit::MenuItem::make(entry.title);
        item->setEnabled(entry.isEnabled);
        item->setState(entry.isSelected ? appkit::ControlStateValue::on : appkit::ControlStateValue::off);
        // Only entries with a preset get an action. changePreset receives the clicked item as its
        // sender, so the preset has to travel on the item itself; entries without one stay inert.
        if (entry.preset) {
            item->setRepresentedObject(*entry.preset);
            item->setTargetAction(tile, QZDownloadCollectionViewItem::kChangePresetActionName,
                                  &QZDownloadCollectionViewItem::changePreset);
        }
        menu->addItem(item);
    }
    return menu;
}

} // namespace

// ---- entry points of the context menu, the subtitle menu and the rename ------

void QZDownloadCollectionViewItem::showMenu(appkit::Control*) {
    // The sending control is ignored: the options button and a right click both hand over just the
    // tile.
    QZDownloadContextMenu::showMenu(*this);
}

void QZDownloadCollectionViewItem::rightMouseDown(const appkit::Event&) {
    QZDownloadContextMenu::rightMouseDown(*this);
}

void QZDownloadCollectionViewItem::showSubtitlesMenu(appkit::Control*) {
    QZDownloadSubtitleMenus::showSubtitlesMenu(*this);
}

void QZDownloadCollectionViewItem::renameDownload(appkit::Control&) {
    QZDownloadContextMenu::renameDownload(*this);
}

// ---- hover overlay ---------------------------------------------------------------

void QZDownloadCollectionViewItem::_rebuildPostprocessingPullDown() {
    // The menu is created on first use and then kept. mouseEntered rebuilds its contents each
    // time, so the old items must be removed first or they would pile up with every hover.
    auto menu = _postprocessingPopUpButton->menu();
    if (!menu) {
        menu = appkit::Menu::make();
        _postprocessingPopUpButton->setMenu(menu);
    }
    menu->removeAllItems();
    // A pull-down's first item is its title.
    menu->addItem(appkit::MenuItem::make(postprocessingChoiceTitle(*_downloader)));

    auto self = _self();
    const auto current = _downloader->postprocessingOption();
    const bool presetsAvailable = converterOffersPresets();
    // The check mark shows the stored option, not what it resolves to: a download that follows the
    // preference has followPreference checked, while the title item above names the resolved
    // choice.
    for (auto option : QZDownloader::allOptions()) {
        auto item = appkit::MenuItem::make(QZDownloader::localizedName(option));
        // The tag carries the option's numeric value, so the item passed to
        // changePostprocessingOption identifies the choice without relying on its localized title.
        item->setTag(static_cast<std::int64_t>(option));
        item->setState(option == current ? appkit::ControlStateValue::on : appkit::ControlStateValue::off);
        // Without presets the converter entry stays visible but is disabled and gets no action. It
        // can still carry the check mark if the download was set to it earlier.
        if (option == Option::morphel && !presetsAvailable) {
            item->setEnabled(false);
        } else {
            item->setTargetAction(self, kChangePostprocessingActionName,
                                  &QZDownloadCollectionViewItem::changePostprocessingOption);
        }
        menu->addItem(item);
    }

    // Tested on the resolved choice, so the submenu is also there when the preference leads to the
    // converter.
    if (goesToConverter(*_downloader)) {
        menu->addSeparator();
        // The bracketed name is the download's own preset, so "None" can appear while the
        // preferences hold one.
        auto preset = _downloader->morphelPreset();
        auto item = appkit::MenuItem::make(Localized("Preset") + " [" +
                                           (preset ? preset->name : Localized("None")) + "]");
        item->setSubmenu(presetMenu(self, *_downloader));
        menu->addItem(item);
    }
}

void QZDownloadCollectionViewItem::_reloadQualitiesPopUpButton() {
    // Called by mouseEntered before the overlay is shown, and again on a state change while it is
    // showing, so the offered qualities keep up with the download.
    QZDownloadChoiceMenus::reloadQualitiesPopUpButton(*this);
}

// ---- choices ---------------------------------------------------------------------

void QZDownloadCollectionViewItem::changePostprocessingOption(appkit::MenuItem& sender) {
    // The sender has to be passed on because it identifies the chosen entry; the tile alone does
    // not say what was clicked.
    QZDownloadChoiceMenus::changePostprocessingOption(*this, sender);
}

void QZDownloadCollectionViewItem::changePreset(appkit::MenuItem& sender) {
    QZDownloadChoiceMenus::changePreset(*this, sender);
}
