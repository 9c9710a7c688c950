#pragma once
// The drop zone the main window shows while the queue is empty: it takes
// dropped links and text, explains itself, and offers in its context menu to
// add what the pasteboard holds and to clear finished downloads.
#include "interfaces/Hushmark/HMDropZoneView.h"

#include <functional>

class QZDropZoneView : public HMDropZoneView {
public:
    using HMDropZoneView::HMDropZoneView;

    static constexpr const char* kAddFromPasteboardTitle = "Add From Pasteboard";
    static constexpr const char* kClearFinishedDownloadsTitle = "Clear Finished Downloads";

    // The application delegate's clearFinishedDownloads(_:), which the menu's
    // second item runs; the delegate installs it.
    static inline std::function<void()> clearFinishedDownloads;

    void registerRequiredDragTypes() override;
    [[nodiscard]] appkit::DragOperation dragOperation(appkit::Pasteboard& pasteboard) override;
    bool processContents(appkit::Pasteboard& pasteboard) override;
    [[nodiscard]] std::string helpOverlayText() const override;
    [[nodiscard]] std::optional<std::string> backgroundImage() const override;
    [[nodiscard]] std::string accessibilityTitle() const override;
    // menu(for:)
    [[nodiscard]] std::shared_ptr<appkit::Menu> menuForEvent(const appkit::Event& event) override;
};
