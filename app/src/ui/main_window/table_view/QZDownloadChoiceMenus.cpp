#include "app/src/ui/main_window/table_view/QZDownloadChoiceMenus.h"

#include "app/src/ui/main_window/table_view/QZAttributedTitleMenuItem.h"
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "app/src/ui/main_window/table_view/QZDownloadConverter.h"
#include "app/src/ui/main_window/table_view/QZFormatTextAttachment.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZMenuItem.h"

#include "platform/appkit/Color.h"
#include "platform/appkit/SegmentedControl.h"

#include <algorithm>

namespace {

using State = QZDownloader::State;
using Option = QZDownloader::PostProcessingOption;

appkit::ControlStateValue checkMark(bool on) {
    return on ? appkit::ControlStateValue::on : appkit::ControlStateValue::off;
}

appkit::TextAttributes baseAttributes() {
    return {appkit::Font::systemFont(QZDownloadChoiceMenus::kMenuFontSize), appkit::Color::textColor()};
}

std::shared_ptr<QZDownloadCollectionViewItem> sharedTile(QZDownloadCollectionViewItem& tile) {
    return std::static_pointer_cast<QZDownloadCollectionViewItem>(tile.shared_from_this());
}

// A tile action as a menu item's callable, bound to the tile without keeping it alive.
appkit::MenuItem::Action bind(const std::shared_ptr<QZDownloadCollectionViewItem>& tile,
                              QZDownloadChoiceMenus::TileAction action) {
    std::weak_ptr<QZDownloadCollectionViewItem> weak = tile;
    return [weak, action = std::move(action)](appkit::MenuItem& sender) {
        if (auto t = weak.lock()) {
            action(*t, sender);
        }
    };
}

void addTileItem(appkit::Menu& menu, const std::shared_ptr<appkit::MenuItem>& item,
                 const std::shared_ptr<QZDownloadCollectionViewItem>& tile, const std::string& actionName,
                 QZDownloadChoiceMenus::TileAction action) {
    item->setTarget(std::weak_ptr<QZDownloadCollectionViewItem>(tile));
    item->setAction(actionName, bind(tile, std::move(action)));
    menu.addItem(item);
}

} // namespace

// ---- quality ---------------------------------------------------------------------

std::string QZDownloadChoiceMenus::qualityPopUpTitle(const QZVideoQuality* selected) {
    if (!selected) {
        return {};
    }
    std::vector<std::string> parts{QZVideoQuality::stringValue(selected->format)};
    if (selected->width > 0) {
        parts.push_back(std::to_string(selected->width) + "x" + std::to_string(selected->height));
    }
    if (QZVideoQuality::isAudioFormat(selected->format) && selected->bitrate > 0) {
        parts.push_back(std::to_string(selected->bitrate) + "kbit");
    }
    std::string title;
    for (const auto& part : parts) {
        title += (title.empty() ? "" : " - ") + part;
    }
    return title;
}

void QZDownloadChoiceMenus::reloadQualitiesPopUpButton(QZDownloadCollectionViewItem& tile) {
    const auto downloader = tile.downloader();
    const auto& popUp = tile.qualitiesPopUpButton();
    if (!downloader || !popUp) {
        return;
    }
    popUp->removeAllItems();
    if (downloader->qualities().empty()) {
        popUp->addItem(Localized("Loading..."));
        popUp->setEnabled(false);
        return;
    }
    popUp->setEnabled(downloader->state() == State::waitingToStart);
    const auto selected = downloader->selectedQuality();
    popUp->addItem(qualityPopUpTitle(selected.get()));
    addQualities(tile, *popUp->menu());
}

std::vector<std::shared_ptr<QZVideoQuality>>
QZDownloadChoiceMenus::qualitiesBestFirst(const std::vector<std::shared_ptr<QZVideoQuality>>& qualities) {
    std::vector<std::shared_ptr<QZVideoQuality>> sorted;
    std::copy_if(qualities.begin(), qualities.end(), std::back_inserter(sorted),
                 [](const auto& q) { return q != nullptr; });
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return *a < *b; });
    std::reverse(sorted.begin(), sorted.end());
    return sorted;
}

appkit::AttributedString QZDownloadChoiceMenus::qualityMenuTitle(const QZVideoQuality& quality) {
    const auto base = baseAttributes();
    appkit::AttributedString title;
    bool first = true;
    for (const auto& part : quality.titleComponents()) {
        if (part.isFormatBadge) {
            if (!first) {
                title.append(" ", base);
            }
            auto badge = std::make_shared<QZFormatTextAttachment>(part.text);
            badge->setAttachmentCell(std::make_shared<QZFormatTextAttachmentCell>(part.text));
            title.append(appkit::AttributedString::withAttachment(badge));
        } else {
            if (!first) {
                title.append("  ", base);
            }
            title.append(part.text, base);
        }
        first = false;
    }
    return title;
}

std::string QZDownloadChoiceMenus::qualityMenuPlainTitle(const QZVideoQuality& quality) {
    std::string title;
    bool first = true;
    for (const auto& part : quality.titleComponents()) {
        if (!first) {
            title += part.isFormatBadge ? " " : "  ";
        }
        title += part.text;
        first = false;
    }
    return title;
}

void QZDownloadChoiceMenus::addQualities(QZDownloadCollectionViewItem& tile, appkit::Menu& menu) {
    const auto downloader = tile.downloader();
    if (!downloader) {
        return;
    }
    auto self = sharedTile(tile);
    const auto selected = downloader->selectedQuality();
    for (const auto& quality : qualitiesBestFirst(downloader->qualities())) {
        auto item = QZAttributedTitleMenuItem::make(qualityMenuPlainTitle(*quality));
        item->setAttributedTitle(qualityMenuTitle(*quality));
        item->setRepresentedObject(quality);
        item->setState(checkMark(quality == selected));
        addTileItem(menu, item, self, kSelectQualityActionName, &QZDownloadChoiceMenus::selectQuality);
    }
}

void QZDownloadChoiceMenus::selectQuality(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender) {
    const auto downloader = tile.downloader();
    const auto* quality = sender.representedObjectAs<std::shared_ptr<QZVideoQuality>>();
    if (!downloader || !quality || !*quality) {
        return;
    }
    downloader->setSelectedQuality(*quality);
    tile.reloadTitle();
}

// ---- post-processing ---------------------------------------------------------------

std::optional<QZDownloader::PostProcessingOption> QZDownloadChoiceMenus::option(std::int64_t rawValue) {
    for (auto candidate : QZDownloader::allOptions()) {
        if (static_cast<std::int64_t>(candidate) == rawValue) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool QZDownloadChoiceMenus::goesToConverter(const QZDownloader& downloader) {
    const auto current = downloader.postprocessingOption();
    return current == Option::morphel ||
           (current == Option::followPreference &&
            QZPrefs::postprocessingPreference.get() == QZPostprocessingPreference::morphel);
}

std::shared_ptr<appkit::Menu>
QZDownloadChoiceMenus::presetMenu(const std::shared_ptr<QZDownloadCollectionViewItem>& tile,
                                  const std::string& actionName, TileAction action,
                                  const std::optional<QZMorphelPreset>& selected,
                                  const std::optional<appkit::Font>& font) {
    auto menu = appkit::Menu::make();
    if (font) {
        menu->setFont(*font);
    }
    if (!QZDownloadConverter::presetMenu) {
        return menu;
    }
    const auto description = QZDownloadConverter::presetMenu(selected);
    for (const auto& entry : description.items) {
        if (entry.isSeparator) {
            menu->addSeparator();
            continue;
        }
        auto item = appkit::MenuItem::make(entry.title);
        item->setState(checkMark(entry.isSelected));
        if (entry.preset) {
            item->setRepresentedObject(*entry.preset);
            addTileItem(*menu, item, tile, actionName, action);
        } else {
            // Group captions and the placeholder choose nothing.
            item->setEnabled(false);
            menu->addItem(item);
        }
    }
    return menu;
}

bool QZDownloadChoiceMenus::addPostprocessingMenu(QZDownloadCollectionViewItem& tile, appkit::Menu& menu,
                                                  std::optional<double> fontSize) {
    const auto downloader = tile.downloader();
    if (!downloader) {
        return false;
    }
    const auto state = downloader->state();
    if (state != State::waitingToStart && state != State::paused && state != State::downloading) {
        return false;
    }
    auto self = sharedTile(tile);
    const auto current = downloader->postprocessingOption();

    auto item = makeMenuItem(Localized("Postprocessing") + " [" + QZDownloader::localizedName(current) + "]",
                             {}, {}, {}, kPostprocessingSymbol);
    auto submenu = appkit::Menu::make();
    if (fontSize) {
        submenu->setFont(appkit::Font::systemFont(*fontSize));
    }
    const bool converterUsable = QZDownloadConverter::offersPresets();
    for (auto candidate : QZDownloader::allOptions()) {
        auto choice = appkit::MenuItem::make(QZDownloader::localizedName(candidate));
        choice->setTag(static_cast<std::int64_t>(candidate));
        choice->setState(checkMark(candidate == current));
        if (candidate == Option::morphel && !converterUsable) {
            // Named for validation, but with nothing to run and no target.
            choice->setAction(kChangePostprocessingActionName, {});
            choice->setEnabled(false);
            submenu->addItem(choice);
            continue;
        }
        addTileItem(*submenu, choice, self, kChangePostprocessingActionName,
                    [](QZDownloadCollectionViewItem& t, appkit::MenuItem& sender) {
                        changePostprocessingOption(t, sender);
                    });
    }
    item->setSubmenu(submenu);
    menu.addItem(item);

    if (goesToConverter(*downloader)) {
        const auto preset = downloader->morphelPreset();
        auto presetItem = appkit::MenuItem::make(Localized("Preset") + " [" +
                                                 (preset ? preset->name : Localized("None")) + "]");
        std::optional<QZMorphelPreset> selected;
        if (preset) {
            selected = *preset;
        }
        presetItem->setSubmenu(presetMenu(self, kChangePresetActionName, &QZDownloadChoiceMenus::changePreset,
                                          selected, std::nullopt));
        menu.addItem(presetItem);
    }
    return true;
}

void QZDownloadChoiceMenus::changePostprocessingOption(QZDownloadCollectionViewItem& tile,
                                                       appkit::MenuItem& sender) {
    changePostprocessingOption(tile, sender.tag());
}

void QZDownloadChoiceMenus::changePostprocessingOption(QZDownloadCollectionViewItem& tile,
                                                       appkit::SegmentedControl& sender) {
    changePostprocessingOption(tile, sender.selectedSegment());
}

void QZDownloadChoiceMenus::changePostprocessingOption(QZDownloadCollectionViewItem& tile,
                                                       std::int64_t optionNumber) {
    const auto downloader = tile.downloader();
    const auto chosen = option(optionNumber);
    // A number that names no option (a stray tag, no segment selected) changes nothing.
    if (!downloader || !chosen) {
        return;
    }
    downloader->setPostprocessingOption(*chosen);
    if (*chosen == Option::audio && downloader->state() == State::waitingToStart) {
        std::vector<std::shared_ptr<QZVideoQuality>> audio;
        for (const auto& quality : downloader->qualities()) {
            if (quality && QZVideoQuality::isAudioFormat(quality->format)) {
                audio.push_back(quality);
            }
        }
        std::stable_sort(audio.begin(), audio.end(), [](const auto& a, const auto& b) { return *a < *b; });
        if (!audio.empty()) {
            downloader->setSelectedQuality(audio.back());
        }
    }
    tile.reloadTitle();
}

void QZDownloadChoiceMenus::changePreset(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender) {
    const auto downloader = tile.downloader();
    const auto* preset = sender.representedObjectAs<QZMorphelPreset>();
    if (!downloader || !preset) {
        return;
    }
    downloader->setMorphelPreset(std::make_shared<QZMorphelPreset>(*preset));
    tile.reloadTitle();
}

// ---- priority ----------------------------------------------------------------------

bool QZDownloadChoiceMenus::addPriorityMenu(QZDownloadCollectionViewItem& tile, appkit::Menu& menu) {
    const auto downloader = tile.downloader();
    if (!downloader || downloader->state() == State::finished) {
        return false;
    }
    auto item = makeMenuItem(Localized("Priority"), {}, {}, {}, kPrioritySymbol);
    auto submenu = appkit::Menu::make();
    submenu->setFont(appkit::Font::systemFont(kMenuFontSize));
    const auto current = static_cast<int>(downloader->priority());
    std::weak_ptr<QZDownloadCollectionViewItem> weak = sharedTile(tile);
    for (auto priority : QZDownloader::allPriorities()) {
        auto choice = QZMenuItem::make(QZDownloader::localizedName(priority), std::nullopt,
                                       [weak, priority](QZMenuItem&) {
                                           auto t = weak.lock();
                                           if (!t) {
                                               return;
                                           }
                                           if (auto d = t->downloader()) {
                                               d->setPriority(priority);
                                           }
                                       });
        choice->setState(checkMark(static_cast<int>(priority) == current));
        submenu->addItem(choice);
    }
    item->setSubmenu(submenu);
    menu.addItem(item);
    return true;
}
