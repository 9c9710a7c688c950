#pragma once
// One tile of the history grid: a completed download's preview image, its
// title and a subtitle with the date, the site's host and the video size.
// The tile draws its own selection outline (the collection view's selection
// set is the one state both follow), takes clicks with Command and Shift for
// multiple selection, and offers five actions on its record: copy the page
// address, open the page in the browser, download it again, show the file in
// the file manager and remove the record from the history.
//
// The collection view makes one tile per arranged record and sets the record
// (a std::shared_ptr<QZCompletedDownload>) as the represented object. Its
// content keeps the dark look whatever the application's appearance. Main
// thread only.
#include "app/src/ui/main_window/table_view/QZDownloadTitleTextField.h"
#include "app/src/ui/main_window/table_view/QZThumbnailImageView.h"
#include "interfaces/KestroCore/QZCompletedDownload.h"
#include "interfaces/QZCoreUI/QZView.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/CollectionView.h"
#include "platform/appkit/Control.h"
#include "platform/appkit/TextField.h"

#include <any>
#include <memory>
#include <optional>
#include <string>

class QZHistoryCollectionViewItem final : public appkit::CollectionViewItem {
public:
    static constexpr const char* reuseIdentifier = "Default";
    static constexpr const char* kInterfaceName = "QZHistoryCollectionViewItem";
    static constexpr const char* kSubtitleSeparator = " \u2022 ";
    static constexpr double kOutlineWidth = 3;

    // The selection outline; it also receives the tile's clicks.
    class SelectionView final : public appkit::Control {
    public:
        static constexpr const char* kClassName = "QZHistoryCollectionViewItemSelectionView";

        SelectionView() = default;
        explicit SelectionView(appkit::Rect frame) : appkit::Control(frame) {}

        bool isSelected = false;

        // Nothing unselected; selected, the accent colour's rounded outline
        // inside the bounds.
        void draw(appkit::GraphicsContext& context, appkit::Rect dirtyRect) override;
        // Gives the grid the keyboard, then sends the action (toggleSelection).
        void mouseDown(const appkit::Event& event) override;
    };

    QZHistoryCollectionViewItem() = default;

    // The represented object when it is a record, else null; every action
    // does nothing without one.
    [[nodiscard]] std::shared_ptr<QZCompletedDownload> completedDownload() const;
    // Stores the object, then shows it.
    void setRepresentedObject(std::any object) override;
    // Stores the flag and shows it in the outline.
    void setSelected(bool selected) override;

    // The subtitle of `record`: date, host and size, those it has, joined by " • ".
    [[nodiscard]] static std::string subtitle(const QZCompletedDownload& record);
    // The host part: the referrer's host when there is a referrer, else the page address's.
    [[nodiscard]] static std::optional<std::string> host(const QZCompletedDownload& record);

    // Actions.
    void copyDownloadURL(appkit::Control& sender);
    void openInBrowser(appkit::Control& sender);
    void redownload(appkit::Control& sender);
    void remove(appkit::Control& sender);
    void showInFinder(appkit::Control& sender);
    void toggleSelection(appkit::Control& sender);

    // Outlets.
    [[nodiscard]] const std::shared_ptr<appkit::TextField>& hostLabel() const { return _hostLabel; }
    [[nodiscard]] const std::shared_ptr<QZThumbnailImageView>& thumbnailImageView() const {
        return _thumbnailImageView;
    }
    [[nodiscard]] const std::shared_ptr<SelectionView>& selectionView() const { return _selectionView; }
    [[nodiscard]] const std::shared_ptr<QZDownloadTitleTextField>& titleLabel() const { return _titleLabel; }
    // The buttons of the five actions, by their action names ("copyDownloadURL:", …).
    [[nodiscard]] std::shared_ptr<appkit::Button> actionButton(const std::string& actionName) const;

    // Places the views in the root view's bounds (on every resize).
    void layoutTile();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void _updateUI();
    std::shared_ptr<QZHistoryCollectionViewItem> _self();

    std::shared_ptr<appkit::TextField> _hostLabel;
    std::shared_ptr<QZThumbnailImageView> _thumbnailImageView;
    std::shared_ptr<SelectionView> _selectionView;
    std::shared_ptr<QZDownloadTitleTextField> _titleLabel;
    std::vector<std::shared_ptr<appkit::Button>> _actionButtons;
};
