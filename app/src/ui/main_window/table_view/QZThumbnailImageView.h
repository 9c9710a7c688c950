#pragma once
// The preview image of a download. In the download tile it fills the tile
// behind the other controls; the history window's tiles and the search
// panel's cells set an image and a name directly. Without an image it draws a
// black area with the name of the site (or custom integration) that handles
// the download. On a download that finished without error, holding the mouse
// down for one second starts a drag of the downloaded file (Option copies,
// otherwise the drop moves it); a shorter click reaches the platform's
// handlers, and so the tile, as usual.
//
// Press tracking: the mouse-down arms a one-second timer and returns; the
// window delivers the mouse-up to mouseUp(with:), which cancels it. That is
// the platform's nested tracking loop turned inside out, with the same
// outcome for the same sequence of events.
#include "interfaces/KestroCore/QZDownloader.h"

#include "platform/appkit/Control.h"
#include "platform/appkit/DraggingInfo.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZThumbnailImageView final : public appkit::Control {
public:
    // The press that starts a drag of the file.
    static constexpr double kDragDelay = 1.0;
    // The size of a file's icon as the workspace gives it.
    static constexpr double kFileIconSize = 32;
    // Rounded only on the top edge: the min-x/max-y and max-x/max-y corners.
    static constexpr std::uint32_t kImageCornerMask = 12;
    static constexpr double kImageZPosition = -100;
    static constexpr double kPlaceholderFontSize = 24;

    // The layer that shows the image.
    struct ImageLayer {
        std::string contentsGravity = "resizeAspectFill";
        foundation::Data contents;
        appkit::Rect bounds;
        bool masksToBounds = true;
        double cornerRadius = 0;
        std::uint32_t maskedCorners = kImageCornerMask;
        double zPosition = kImageZPosition;
    };

    // One item of a dragging session: what it writes and where its image is.
    struct DraggingItem {
        foundation::URL pasteboardWriter;
        std::string imageName;
        appkit::Rect draggingFrame;
    };
    // A dragging session begun by the view (the platform runs the drag).
    struct DraggingSession {
        std::vector<DraggingItem> items;
        appkit::Event event;
        const QZThumbnailImageView* source = nullptr;
    };

    QZThumbnailImageView() = default;
    explicit QZThumbnailImageView(appkit::Rect frame) : appkit::Control(frame) {}
    ~QZThumbnailImageView() override;

    // 10 on newer systems, 3 before; fixed at first use.
    [[nodiscard]] static double cornerRadius();

    [[nodiscard]] bool allowsActions() const { return _allowsActions; }
    void setAllowsActions(bool allows) { _allowsActions = allows; }

    [[nodiscard]] const std::shared_ptr<QZDownloader>& downloader() const { return _downloader; }
    // Also works out downloaderName.
    void setDownloader(std::shared_ptr<QZDownloader> downloader);
    [[nodiscard]] const std::optional<std::string>& downloaderName() const { return _downloaderName; }
    void setDownloaderName(std::optional<std::string> name);

    [[nodiscard]] const std::optional<foundation::Data>& image() const { return _image; }
    // Replaces the layer: no image, no layer.
    void setImage(std::optional<foundation::Data> image);
    [[nodiscard]] const std::optional<ImageLayer>& layer() const { return _layer; }

    [[nodiscard]] bool acceptsFirstMouse(const appkit::Event*) const { return true; }

    void mouseDown(const appkit::Event& event) override;
    void mouseUp(const appkit::Event& event) override;
    // The drag the view began has ended.
    void draggingEnded();
    // Copy while Option is held, move otherwise.
    [[nodiscard]] appkit::DragOperation
    draggingSessionSourceOperationMask(const DraggingSession& session) const;

    [[nodiscard]] const std::shared_ptr<foundation::Timer>& draggingTimer() const { return _draggingTimer; }
    // The drags begun, oldest first.
    [[nodiscard]] const std::vector<DraggingSession>& draggingSessions() const { return _draggingSessions; }

    // The placeholder, only without an image (the layer shows an image).
    void draw(appkit::GraphicsContext& context, appkit::Rect dirtyRect) override;

private:
    void _cancelDraggingTimer();
    void _beginFileDrag(const std::shared_ptr<QZDownloader>& downloader, const appkit::Event& event);

    bool _allowsActions = true;
    std::shared_ptr<foundation::Timer> _draggingTimer;
    std::shared_ptr<QZDownloader> _downloader;
    std::optional<std::string> _downloaderName;
    std::optional<foundation::Data> _image;
    std::optional<ImageLayer> _layer;
    std::vector<DraggingSession> _draggingSessions;
};
