#pragma once
// The Safari reading-list import (the application delegate's
// importLinksFromSafariReadingList(_:)): the user picks Safari's
// "Bookmarks.plist" in an open panel (binary or XML property list), the
// reading list inside it is counted and confirmed, and its web links go to
// the engine's link processing in one batch, without the intake gate.
//
// Every alert hangs as a sheet from the main window while that window is
// visible and runs modally otherwise. Nothing is kept between runs.
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QZReadingListImport final {
public:
    static constexpr const char* kBookmarksFileName = "Bookmarks.plist";
    static constexpr const char* kReadingListTitle = "com.apple.ReadingList";

    // The open panel's delegate: only "Bookmarks.plist" can be picked.
    class OpenPanelDelegate final : public appkit::OpenPanelDelegate {
    public:
        static std::shared_ptr<OpenPanelDelegate> shared();
        bool panelShouldEnable(appkit::OpenPanel& panel, const foundation::URL& url) override;
    };

    // The whole command; `mainWindow` carries the alerts while it is visible.
    static void importLinksFromSafariReadingList(const std::shared_ptr<appkit::Window>& mainWindow);

    // The reading list's web links in list order, duplicates kept; nothing
    // when the bookmarks hold no reading list.
    [[nodiscard]] static std::optional<std::vector<foundation::URL>>
    readingListLinks(const foundation::Value& root);

    // The current user's home folder as the user database has it; none when
    // the database has no entry. Replaceable (tests).
    using HomeFolderLookup = std::function<std::optional<std::filesystem::path>()>;
    static void setHomeFolderLookupForTesting(HomeFolderLookup lookup);

    QZReadingListImport() = delete;
};
