/*
 * Shows a download's picture through a layer, or draws a name on black, and turns a long press
 * into a file drag. Setting a downloader picks the name, while setting an image decides whether
 * the layer or draw() does the showing. A press on a finished download arms one timer, kept in a
 * member that release, drag end and destruction all clear. If the timer fires first, a dragging
 * session is recorded.
 */
#include "app/src/ui/main_window/table_view/QZThumbnailImageView.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/main_window/table_view/QZTileAppearance.h"
#include "interfaces/KestroCore/CustomIntegration.h"

#include "platform/appkit/Font.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/Workspace.h"

QZThumbnailImageView::~QZThumbnailImageView() {
    _cancelDraggingTimer();
}

double QZThumbnailImageView::cornerRadius() {
    static const double radius = QZTileAppearance::usesGlass() ? 10 : 3;
    return radius;
}

// ---- content -------------------------------------------------------------------

void QZThumbnailImageView::setDownloader(std::shared_ptr<QZDownloader> downloader) {
    _downloader = std::move(downloader);
    // With thumbnails turned off the name is cleared, so the placeholder is plain black. The
    // downloader is already stored, so dragging its file still works.
    if (QZPrefKeys::disableThumbnails.read()) {
        setDownloaderName(std::nullopt);
        return;
    }
    // The cast gives null for a null downloader as well as for an ordinary one; both go on to the
    // last line, which tells them apart.
    if (auto* custom = dynamic_cast<const CustomIntegrationDownloadable*>(_downloader.get())) {
        setDownloaderName(custom->integrationName());
        return;
    }
    setDownloaderName(_downloader ? std::optional<std::string>(_downloader->siteName()) : std::nullopt);
}

void QZThumbnailImageView::setDownloaderName(std::optional<std::string> name) {
    _downloaderName = std::move(name);
    setNeedsDisplay(true);
}

void QZThumbnailImageView::setImage(std::optional<foundation::Data> image) {
    _image = std::move(image);
    if (!_image) {
        _layer.reset();
    } else {
        ImageLayer layer;
        layer.contents = *_image;
        layer.bounds = bounds();
        layer.cornerRadius = cornerRadius();
        _layer = std::move(layer);
        setWantsLayer(true);
    }
    setNeedsDisplay(true);
}

void QZThumbnailImageView::draw(appkit::GraphicsContext& context, appkit::Rect) {
    if (_image) {
        return;
    }
    context.fillRect(bounds(), appkit::Color::black());
    context.drawTextCentered(_downloaderName.value_or(""), bounds(),
                             appkit::Font::systemFont(kPlaceholderFontSize), appkit::Color(1, 1, 1, 1));
}

// ---- press and drag ------------------------------------------------------------

void QZThumbnailImageView::mouseDown(const appkit::Event& event) {
    auto downloader = _downloader;
    if (!downloader || !downloader->hasFileURL() || downloader->state() != QZDownloader::State::finished ||
        downloader->error()) {
        appkit::Control::mouseDown(event);
        return;
    }
    _cancelDraggingTimer();
    // The timer holds the view weakly, so a pending press doesn't keep it alive. The downloader is
    // held strongly, so the drag takes the file that was pressed even if the view is given another
    // downloader meanwhile.
    std::weak_ptr<appkit::View> weak = weak_from_this();
    _draggingTimer =
        foundation::Timer::scheduledTimer(kDragDelay, false, [weak, downloader, event](foundation::Timer&) {
            if (auto view = std::static_pointer_cast<QZThumbnailImageView>(weak.lock())) {
                view->_beginFileDrag(downloader, event);
            }
        });
}

void QZThumbnailImageView::mouseUp(const appkit::Event& event) {
    appkit::Control::mouseUp(event);
    _cancelDraggingTimer();
}

void QZThumbnailImageView::draggingEnded() {
    _cancelDraggingTimer();
}

void QZThumbnailImageView::_cancelDraggingTimer() {
    // The member is emptied before the timer is invalidated, so a repeated call finds null and
    // does nothing.
    if (auto timer = std::exchange(_draggingTimer, nullptr)) {
        timer->invalidate();
    }
}

void QZThumbnailImageView::_beginFileDrag(const std::shared_ptr<QZDownloader>& downloader,
                                          const appkit::Event& event) {
    auto file = downloader->fileURL();
    if (!file) {
        return;
    }
    DraggingItem item{*file, appkit::Workspace::shared().iconForFile(file->filePath().string()), {}};
    auto location = convertFromView(event.locationInWindow(), nullptr);
    // A press at (100, 80) gives a frame with origin (68, 48) and size 32, so the pointer sits at
    // the icon's max-x/max-y corner.
    item.draggingFrame = {location.x - kFileIconSize, location.y - kFileIconSize, kFileIconSize,
                          kFileIconSize};

    auto& pasteboard = appkit::Pasteboard::named(appkit::Pasteboard::dragName);
    pasteboard.clearContents();
    // The URL is written before the item is moved into the session; after the move it could no
    // longer be relied on.
    pasteboard.writeObjects({item.pasteboardWriter});
    _draggingSessions.push_back({{std::move(item)}, event, this});
}

appkit::DragOperation QZThumbnailImageView::draggingSessionSourceOperationMask(const DraggingSession&) const {
    return appkit::contains(appkit::Event::currentModifierFlags(), appkit::EventModifierFlags::option)
               ? appkit::DragOperation::copy
               : appkit::DragOperation::move;
}
