#pragma once
// The cell of the download-folder pop-up: it builds the pop-up's menu (the
// Downloads folder, the custom folders chosen so far, newest first, and
// "Choose folder...") and stores a chosen folder as the engine's
// download-folder preference at once. When downloads wait to start it asks
// whether they follow the change or keep the previous folder. It is the
// application's only writer of that preference.
//
// The pop-up button around it is a plain pop-up button: setControlView()
// makes the cell's menu the button's, and selections go through the button.
// Main thread only; the question is modal.
#include "interfaces/KestroCore/QZDownloadsController.h"

#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QZDownloadDestinationPopUpButtonCell final
    : public std::enable_shared_from_this<QZDownloadDestinationPopUpButtonCell> {
public:
    static constexpr const char* kDownloadsImageName = "Downloads_Folder";
    static constexpr const char* kClearPathActionName = "clearPath:";
    static constexpr const char* kFolderHasBeenSelectedActionName = "folderHasBeenSelected:";
    static constexpr const char* kChooseFolderActionName = "chooseFolder:";
    static constexpr const char* kWaitingDownloadsMessage =
        "There are still downloads waiting to start in the queue. Do you want to apply this change to them "
        "as "
        "well?";
    static constexpr const char* kWaitingDownloadsInformativeText =
        "If you wish for them to download to '%@' instead, click on Continue.";
    // Where custom folders are inserted: after the Downloads item and its separator.
    static constexpr std::size_t kCustomFolderIndex = 2;

    // init(textCell:pullsDown:) and init(coder:): the folder is the
    // preference's at creation. Make with std::make_shared.
    explicit QZDownloadDestinationPopUpButtonCell(std::string textCell = {}, bool pullsDown = false);
    [[nodiscard]] static std::shared_ptr<QZDownloadDestinationPopUpButtonCell> make() {
        return std::make_shared<QZDownloadDestinationPopUpButtonCell>();
    }

    // The button the cell serves; its menu becomes the cell's.
    void setControlView(const std::shared_ptr<appkit::PopUpButton>& button);
    [[nodiscard]] std::shared_ptr<appkit::PopUpButton> controlView() const { return _controlView.lock(); }

    // Builds the menu and selects the current folder.
    void awakeFromNib();

    // The folder shown; setting nil means the default Downloads folder.
    // Setting the folder already shown (same path) does nothing.
    [[nodiscard]] std::optional<foundation::URL> url() const { return _url; }
    void setURL(std::optional<foundation::URL> url);

    // Item actions (the sender is the chosen item).
    void clearPath(appkit::MenuItem& sender);
    void folderHasBeenSelected(appkit::MenuItem& sender);
    void chooseFolder(appkit::MenuItem& sender);

    [[nodiscard]] const std::shared_ptr<appkit::Menu>& menu() const { return _menu; }
    [[nodiscard]] std::shared_ptr<appkit::MenuItem> selectedItem() const;
    [[nodiscard]] long indexOfSelectedItem() const;
    // How often the cell asked for redisplay.
    [[nodiscard]] int redisplayCount() const { return _redisplayCount; }

    // The queue whose waiting downloads the question concerns
    // (QZDownloadsController.shared).
    using QueueProvider = std::function<std::shared_ptr<QZDownloadsController>()>;
    static QueueProvider queue;
    static void resetForTesting();

private:
    void _updateSelection();
    void _select(const std::shared_ptr<appkit::MenuItem>& item);
    void _insertCustomFolderItem(const foundation::URL& folder);
    bool _saveSetting(const foundation::URL& newFolder, const foundation::URL& oldFolder);
    std::shared_ptr<appkit::MenuItem>
    _item(const std::string& title, const char* actionName,
          void (QZDownloadDestinationPopUpButtonCell::*action)(appkit::MenuItem&));
    void _redisplay();

    foundation::URL _url;
    std::shared_ptr<appkit::Menu> _menu;
    std::weak_ptr<appkit::PopUpButton> _controlView;
    std::weak_ptr<appkit::MenuItem> _selected;
    int _redisplayCount = 0;
};
