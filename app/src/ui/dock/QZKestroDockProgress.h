#pragma once
// The application's Dock-tile progress: a white bar that fills the arrow of
// the application icon from the top down as the queue's overall progress
// grows, and optionally a flag drawn over the icon (also with no progress).
// When and how often the tile is redrawn belongs to the kit's base class;
// this class supplies the image for the current progress.
//
//     QZKestroDockProgress::kestroDockIconProgress()->setProgressValue(0.4);
//     dock->setShowFlag(true); dock->updateDockIcon();
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "interfaces/QZCoreUI/QZDockIconProgress.h"

#include "platform/appkit/Geometry.h"

#include <memory>
#include <optional>
#include <vector>

class QZKestroDockProgress final : public QZDockIconProgress,
                                   public std::enable_shared_from_this<QZKestroDockProgress> {
public:
    // Side of the images, in points.
    static constexpr double kImageSide = 256;
    // The white bar: 112 points wide, centred, its top 88 points below the
    // image's top, growing down by up to 112 points.
    static constexpr double kBarWidth = 112;
    static constexpr double kBarTopInset = 88;
    // Image names of the application's resources.
    static constexpr const char* kCutoutImageName = "QZApplicationImageWithCutout";
    static constexpr const char* kArrowShadowImageName = "DockIconArrowShadow";
    // The flag: the regional indicator letters U and A.
    static constexpr const char* kFlag = "\U0001F1FA\U0001F1E6";
    static constexpr double kFlagFontSize = 196;
    // The preference that switches the flag on; unset, it follows the locale.
    static constexpr const char* kShowFlagKey = QZPrefKeys::showSolidarityWithUkraine.key;

    // The one instance the application uses, made on first access.
    static std::shared_ptr<QZKestroDockProgress> kestroDockIconProgress();

    // Reads the flag from the preference (default: the locale is Russian).
    QZKestroDockProgress();

    // Draw the flag on the Dock tile and on the menu-bar item. A changer calls
    // updateDockIcon() afterwards and redraws the menu-bar item's view.
    [[nodiscard]] bool showFlag() const { return _showFlag; }
    void setShowFlag(bool show) { _showFlag = show; }

    // QZDockIconProgress.
    [[nodiscard]] QZDockIconProgress::Image createProgressImage() override;
    [[nodiscard]] bool providesCustomIconEvenWithNoProgress() const override { return _showFlag; }

    // The white bar for progress p in the image's own coordinates (y up), or
    // none when p is not strictly between 0 and 1.
    [[nodiscard]] static std::optional<appkit::Rect> progressBarRect(double p);
    // The application icon with its arrow cut out (flipped), made once.
    [[nodiscard]] static const std::shared_ptr<QZDrawnImage>& applicationImageWithCutout();
    // The clip outline of the cutout in a flipped 256 x 256 image (y down):
    // the arrow, then around the whole image; reversed, it keeps everything
    // but the arrow.
    [[nodiscard]] static const std::vector<appkit::Point>& arrowClipOutline();

private:
    bool _showFlag = false;
    static bool _drawProgressImage(appkit::GraphicsContext& context, appkit::Rect rect, double progress,
                                   bool showFlag);
};
