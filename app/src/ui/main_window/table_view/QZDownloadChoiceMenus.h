#pragma once
// The choice menus of a download tile: the quality pop-up of its hover
// overlay, and the post-processing, preset and priority submenus of its
// context menu, with the choices they make. Every menu is built from the
// tile's downloader as it is at that moment; its items target the tile and
// carry their payload (a quality or a preset as represented object, an
// option's raw value as tag), and a choice is written straight into the
// engine's downloader, which reads it when it next needs it. After a
// quality, post-processing or preset choice the tile refreshes its title; a
// priority choice refreshes nothing.
//
// The tile's members of the same names (_reloadQualitiesPopUpButton,
// changePostprocessingOption, ...) forward here. Main thread only; without a
// downloader nothing is built and nothing is stored.
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/KestroCore/QZMorphelIntegration.h"

#include "platform/appkit/AttributedString.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDownloadCollectionViewItem;

namespace appkit {
class SegmentedControl;
}

class QZDownloadChoiceMenus final {
public:
    static constexpr const char* kSelectQualityActionName = "selectQuality:";
    static constexpr const char* kChangePostprocessingActionName = "changePostprocessingOption:";
    static constexpr const char* kChangePresetActionName = "changePreset:";
    static constexpr const char* kPostprocessingSymbol = "gearshape.2";
    static constexpr const char* kPrioritySymbol = "line.3.horizontal.decrease";
    static constexpr double kMenuFontSize = 11;

    // ---- quality -------------------------------------------------------------
    // _reloadQualitiesPopUpButton(): "Loading..." (disabled) until the
    // download offers qualities; then the selection's title first and one
    // item per quality, best first; enabled only while waiting to start.
    static void reloadQualitiesPopUpButton(QZDownloadCollectionViewItem& tile);
    // The closed pop-up's title for `selected`: its format text, then
    // "<width>x<height>" when the width is known, then "<bitrate>kbit" for an
    // audio format with a known bit rate, joined by " - "; "" for none.
    [[nodiscard]] static std::string qualityPopUpTitle(const QZVideoQuality* selected);
    // _addQualities(into:)
    static void addQualities(QZDownloadCollectionViewItem& tile, appkit::Menu& menu);
    // The downloader's qualities, best first; equal ones in the reverse of
    // their order in `qualities`.
    [[nodiscard]] static std::vector<std::shared_ptr<QZVideoQuality>>
    qualitiesBestFirst(const std::vector<std::shared_ptr<QZVideoQuality>>& qualities);
    // A quality item's title: text parts in the base style, two spaces
    // before each text part and one before each badge (none before the first).
    [[nodiscard]] static appkit::AttributedString qualityMenuTitle(const QZVideoQuality& quality);
    // The same as plain text, badges as their text.
    [[nodiscard]] static std::string qualityMenuPlainTitle(const QZVideoQuality& quality);
    // selectQuality(_:)
    static void selectQuality(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender);

    // ---- post-processing -----------------------------------------------------
    // _addPostprocessingMenu(into:fontSize:): only while waiting, paused or
    // downloading; answers whether it appended anything.
    static bool addPostprocessingMenu(QZDownloadCollectionViewItem& tile, appkit::Menu& menu,
                                      std::optional<double> fontSize);
    // changePostprocessingOption(_:): the sender's tag (a menu item) or its
    // selected segment (a segmented control) is the option's raw value. A
    // number that is no option is ignored.
    static void changePostprocessingOption(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender);
    static void changePostprocessingOption(QZDownloadCollectionViewItem& tile,
                                           appkit::SegmentedControl& sender);
    static void changePostprocessingOption(QZDownloadCollectionViewItem& tile, std::int64_t optionNumber);
    // The option with that raw value, or none.
    [[nodiscard]] static std::optional<QZDownloader::PostProcessingOption> option(std::int64_t rawValue);
    // Whether the file goes to the converter: the download's own option is
    // the converter, or it follows the global preference and that is the converter.
    [[nodiscard]] static bool goesToConverter(const QZDownloader& downloader);
    // changePreset(_:): the sender's represented object is a QZMorphelPreset.
    static void changePreset(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender);

    // The converter's preset menu as platform items: each preset item runs
    // `action` on the tile with itself as sender and carries its preset as
    // represented object; `selected` is checked. No font means the default.
    using TileAction = std::function<void(QZDownloadCollectionViewItem&, appkit::MenuItem&)>;
    [[nodiscard]] static std::shared_ptr<appkit::Menu>
    presetMenu(const std::shared_ptr<QZDownloadCollectionViewItem>& tile, const std::string& actionName,
               TileAction action, const std::optional<QZMorphelPreset>& selected,
               const std::optional<appkit::Font>& font);

    // ---- priority ------------------------------------------------------------
    // _addPriorityMenu(into:): not for a finished download; answers whether
    // it appended the item.
    static bool addPriorityMenu(QZDownloadCollectionViewItem& tile, appkit::Menu& menu);

    QZDownloadChoiceMenus() = delete;
};
