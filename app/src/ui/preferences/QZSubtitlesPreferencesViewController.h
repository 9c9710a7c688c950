#pragma once
// The "Subtitles & Audio" settings pane: subtitle download on or off,
// subtitles alone, subtitles in their original format, one or several
// subtitle tracks per download, and the two ordered lists of track titles
// the engine uses to choose subtitle and audio tracks by itself. Check boxes
// and mode buttons store at once; the lists are stored when the pane is
// left. The subtitle list is read again each time the pane appears (a
// download's subtitle menu can change it).
//
// Controls are found by their outlet's name as their identifier; the tables
// are _subtitleTitlesTableView and _audioTitlesTableView. Main thread.
#include "app/src/ui/preferences/QZSubtitleLanguageTableView.h"

#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include "platform/appkit/Button.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZSubtitlesPreferencesViewController final : public QZPreferencePaneViewController,
                                                   public QZSubtitleLanguageTableViewDelegate {
public:
    static constexpr const char* kPaneIdentifier = "QZSubtitlesPreferencesViewController";

    QZSubtitlesPreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
    [[nodiscard]] std::optional<std::string> paneIcon() const override { return "Subtitles"; }
    [[nodiscard]] std::string paneIdentifier() const override { return kPaneIdentifier; }

    void loadPreferences() override;
    void viewWillAppear() override;
    void savePreferences() override;

    void toggleDownloadSubtitles(appkit::Control& sender);
    void toggleDownloadSubtitlesOnly(appkit::Control& sender);
    void toggleKeepOriginalSubtitlesFormat(appkit::Control& sender);
    void toggleSubtitleDownloadMode(appkit::Control& sender);

    // One "Remove" action for the trailing edge, none for the leading one.
    std::vector<QZTableRowAction> tableView(QZSubtitleLanguageTableView& tableView, long row,
                                            QZTableRowActionEdge edge) override;

    [[nodiscard]] std::shared_ptr<QZSubtitleLanguageArrayController> subtitleTitlesArrayController() const {
        return _subtitleTitlesArrayController.lock();
    }
    [[nodiscard]] std::shared_ptr<QZSubtitleLanguageArrayController> audioTitlesArrayController() const {
        return _audioTitlesArrayController.lock();
    }

protected:
    void loadView() override;

private:
    void reloadSubtitleTitles();

    std::weak_ptr<appkit::Button> _downloadsSubtitlesButton;
    std::weak_ptr<appkit::Button> _downloadsSubtitlesOnlyButton;
    std::weak_ptr<appkit::Button> _keepSubtitlesFormatButton;
    std::weak_ptr<QZSubtitleLanguageArrayController> _audioTitlesArrayController;
    std::weak_ptr<QZSubtitleLanguageTableView> _audioTitlesTableView;
    std::weak_ptr<appkit::Button> _singleModeButton;
    std::weak_ptr<appkit::Button> _multipleModeButton;
    std::weak_ptr<QZSubtitleLanguageArrayController> _subtitleTitlesArrayController;
    std::weak_ptr<QZSubtitleLanguageTableView> _subtitleTitlesTableView;
};
