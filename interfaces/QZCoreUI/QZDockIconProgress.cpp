#include "interfaces/QZCoreUI/QZDockIconProgress.h"

#include "platform/appkit/Color.h"

void QZDockIconProgress::setProgressValue(double value) {
    if (value == _progressValue) {
        return;
    }
    _progressValue = value;
    updateDockIcon();
}

void QZDockIconProgress::updateDockIcon() {
    auto& tile = dockTile();
    if (isShowingProgress() || providesCustomIconEvenWithNoProgress()) {
        tile.setContentImage(createProgressImage());
    } else {
        tile.setContentImage(nullptr);
    }
    tile.display();
}

QZDockIconProgress::Image QZDockIconProgress::createProgressImage() {
    double progress = _progressValue;
    return QZDrawnImage::make(
        {128, 128}, false, [progress](appkit::GraphicsContext& context, appkit::Rect rect) {
            context.drawImage(kApplicationIconName, rect);
            if (progress > 0 && progress < 1) {
                appkit::Rect track{rect.minX() + 12, rect.minY() + 10, rect.width() - 24, 14};
                context.fillRoundedRect(track, 7, appkit::Color::black().withAlphaComponent(0.6));
                appkit::Rect bar{track.minX() + 2, track.minY() + 2, (track.width() - 4) * progress,
                                 track.height() - 4};
                context.fillRoundedRect(bar, 5, appkit::Color::white());
            }
            return true;
        });
}
