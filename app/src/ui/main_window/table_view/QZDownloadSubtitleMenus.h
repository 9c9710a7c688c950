#pragma once
// The subtitles button's menu of a download tile: the choice of the tracks
// downloaded with the media, and a submenu that saves one track to a file at
// once; plus the action that saves the selected track. How a choice is kept
// follows the engine's subtitle download mode: in the single-track mode it
// belongs to this download; in the multiple-track mode it edits the list of
// labels downloaded automatically for every download, and the menu asks
// before it removes labels or adds them all.
//
// The tile's showSubtitlesMenu(_:) forwards here. Main thread only; alerts
// and save panels are modal.
#include "interfaces/KestroCore/QZVideoQuality.h"

#include "platform/appkit/AttributedString.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class QZDownloadCollectionViewItem;

class QZDownloadSubtitleMenus final {
public:
    static constexpr const char* kSelectSubtitlesActionName = "selectSubtitles:";
    static constexpr const char* kDownloadSpecificSubtitlesActionName = "_downloadSpecificSubtitles:";
    static constexpr const char* kDownloadSubtitlesActionName = "downloadSubtitles:";
    // From this many tracks on, "Download Subtitles" comes before the choices.
    static constexpr std::size_t kManyTracks = 11;
    static constexpr double kMenuFontSize = 11;
    // The label that stands for a track without a title.
    static constexpr const char* kUnknownLabel = "unknown";

    static constexpr const char* kRemoveAllMessage =
        "Selecting this option will disable all subtitles for this download which will also remove all the "
        "labels from the list of automatically downloaded subtitles.";
    static constexpr const char* kAddAllMessage =
        "Selecting this option will enable all subtitles for this download and will also add all the labels "
        "from the list of automatically downloaded subtitles.";
    static constexpr const char* kRemoveOneMessage =
        "Disabling this subtitle will also remove the label '%@' from the list of automatically downloaded "
        "subtitles.";
    static constexpr const char* kManageInSettingsText =
        "You can manage automatically downloaded subtitles in Settings.";

    // showSubtitlesMenu(_:): builds the menu and pops it up under the button.
    static void showSubtitlesMenu(QZDownloadCollectionViewItem& tile);
    // The menu as showSubtitlesMenu builds it (null without a downloader).
    [[nodiscard]] static std::shared_ptr<appkit::Menu> makeSubtitlesMenu(QZDownloadCollectionViewItem& tile);
    // _addSubtitles(into:): "No Subtitles", a separator, the sorted tracks.
    static void addSubtitles(QZDownloadCollectionViewItem& tile, appkit::Menu& menu);
    // _downloadSubtitlesMenuItem(): "Download Subtitles" with one item per track.
    [[nodiscard]] static std::shared_ptr<appkit::MenuItem>
    downloadSubtitlesMenuItem(QZDownloadCollectionViewItem& tile);

    // selectSubtitles(_:): the sender's represented object is the track
    // (none for "No Subtitles"); its check mark is read before anything changes.
    static void selectSubtitles(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender);
    // _downloadSpecificSubtitles(_:): saves the sender's track through a save panel.
    static void downloadSpecificSubtitles(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender);
    // downloadSubtitles(_:): saves the selected track through a save panel.
    static void downloadSubtitles(QZDownloadCollectionViewItem& tile);

    // Larger sortPriority first, then menu title (plain byte order), stable.
    [[nodiscard]] static std::vector<std::shared_ptr<QZSubtitleQuality>>
    sortedTracks(const std::vector<std::shared_ptr<QZSubtitleQuality>>& tracks);
    // QZSubtitleQuality.attributedMenuTitle: the menu title, a space and a badge.
    [[nodiscard]] static appkit::AttributedString attributedMenuTitle(const QZSubtitleQuality& track);
    // A label names a track: equal to its title, or to "unknown" for a track
    // without one, ignoring case without regard to any locale.
    [[nodiscard]] static bool labelMatches(const std::string& label, const QZSubtitleQuality& track);
    // The file extension of a subtitle format when saved in its own format.
    [[nodiscard]] static std::string fileExtension(const QZSubtitleFormat& format);

    QZDownloadSubtitleMenus() = delete;
};
