#pragma once
// Overall progress on the Dock tile. Setting progressValue redraws the tile
// when the value changes; updateDockIcon() redraws it at once. While the
// progress lies strictly between 0 and 1 (or always, when a subclass answers
// providesCustomIconEvenWithNoProgress()) the tile shows the image
// createProgressImage() makes at that moment; otherwise it shows the
// application icon. Subclasses draw their own image and keep the base's
// decision when to show it. Main thread only.
#include "interfaces/QZCoreUI/QZDockTile.h"
#include "interfaces/QZCoreUI/QZDrawnImage.h"

#include <memory>

class QZDockIconProgress {
public:
    // What createProgressImage() makes; null draws the application icon.
    using Image = std::shared_ptr<QZDrawnImage>;
    // The application icon's image name.
    static constexpr const char* kApplicationIconName = "NSApplicationIcon";

    QZDockIconProgress() = default;
    virtual ~QZDockIconProgress() = default;
    QZDockIconProgress(const QZDockIconProgress&) = delete;
    QZDockIconProgress& operator=(const QZDockIconProgress&) = delete;

    // The progress to draw: 0 to 1 while something runs; other values (also
    // below 0 or above 1) mean there is no progress to show. Not clamped.
    [[nodiscard]] double progressValue() const { return _progressValue; }
    void setProgressValue(double value);
    [[nodiscard]] bool isShowingProgress() const { return _progressValue > 0 && _progressValue < 1; }

    // Puts the right image on the tile and redraws it.
    void updateDockIcon();

    // A new image for the current progress. The default draws the application
    // icon with a bar along its bottom.
    [[nodiscard]] virtual Image createProgressImage();
    // Whether the tile keeps the custom image also without progress.
    [[nodiscard]] virtual bool providesCustomIconEvenWithNoProgress() const { return false; }

    [[nodiscard]] QZDockTile& dockTile() const { return QZDockTile::shared(); }

private:
    double _progressValue = 0;
};
