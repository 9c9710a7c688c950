/*
 * Builds the Dock image as a stack of layers whose only moving part is a white bar, sized by
 * progressBarRect from the progress. createProgressImage fixes the progress and hands back an
 * image whose drawing runs later, through the static _drawProgressImage. The flag is instead
 * looked up at drawing time, through a weak reference, so an image neither keeps the object alive
 * nor needs it to exist.
 */
#include "app/src/ui/dock/QZKestroDockProgress.h"

#include "app/src/ui/util/sound/LocaleCodes.h"
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Color.h"
#include "platform/appkit/Font.h"

// The preference is read here once; a later change reaches this object only through setShowFlag.
QZKestroDockProgress::QZKestroDockProgress()
    : _showFlag(QZPreferences::shared()->boolean(kShowFlagKey, LocaleCodes::current().isRussian())) {}

// The object has to be owned by a shared pointer: without one, weak_from_this in
// createProgressImage would be empty and images would keep the flag they were made with.
std::shared_ptr<QZKestroDockProgress> QZKestroDockProgress::kestroDockIconProgress() {
    static auto instance = std::make_shared<QZKestroDockProgress>();
    return instance;
}

std::optional<appkit::Rect> QZKestroDockProgress::progressBarRect(double p) {
    // Written as a negated test so that NaN, which fails both comparisons, also gives no bar.
    if (!(p > 0 && p < 1)) {
        return std::nullopt;
    }
    // For p = 0.4 the height is 44.8, x is 128 - 56 = 72 and the lower edge is 168 - 44.8 = 123.2,
    // so the top stays at 168.
    double height = p * kBarWidth;
    // y measured upwards: the bar's top stays 88 points below the image's top.
    return appkit::Rect{kImageSide * 0.5 - kBarWidth / 2, (kImageSide - kBarTopInset) - height, kBarWidth,
                        height};
}

// The arrow and the outer edge run in opposite directions, so their windings cancel inside the
// arrow. The stretch between x = 0 and x = 76 at y = 151.5 is walked both ways and encloses
// nothing. The arrow spans 76 to 180 across and 93.5 to 196 down, within the full bar's 72 to 184
// and 88 to 200.
const std::vector<appkit::Point>& QZKestroDockProgress::arrowClipOutline() {
    static const std::vector<appkit::Point> outline = {// The arrow, pointing down.
                                                       {76, 151.5},
                                                       {128, 196},
                                                       {180, 151.5},
                                                       {156.5, 151.5},
                                                       {156.5, 93.5},
                                                       {99.5, 93.5},
                                                       {99.5, 151.5},
                                                       {76, 151.5},
                                                       // Around the whole image, then closed.
                                                       {0, 151.5},
                                                       {0, 0},
                                                       {256, 0},
                                                       {256, 256},
                                                       {0, 256},
                                                       {0, 151.5}};
    return outline;
}

const std::shared_ptr<QZDrawnImage>& QZKestroDockProgress::applicationImageWithCutout() {
    // The recording context has no clipping; the outline above is the clip,
    // and the icon is what the clipped drawing paints.
    static const auto image = QZDrawnImage::make({kImageSide, kImageSide}, true,
                                                 [](appkit::GraphicsContext& context, appkit::Rect rect) {
                                                     context.drawImage(kApplicationIconName, rect);
                                                     return true;
                                                 });
    return image;
}

bool QZKestroDockProgress::_drawProgressImage(appkit::GraphicsContext& context, appkit::Rect rect,
                                              double progress, bool showFlag) {
    appkit::Rect full{0, 0, kImageSide, kImageSide};
    context.drawImage(kApplicationIconName, full);
    // The order of the layers matters: the bar goes over the plain icon and under the cutout,
    // which would otherwise be painted over by a white rectangle. Without a bar the icon's own
    // arrow stays.
    if (auto bar = progressBarRect(progress)) {
        context.fillRect(*bar, appkit::Color::white());
    }
    // The icon covers everything but the arrow, through which the bar shows.
    context.drawImage(kCutoutImageName, full);
    context.drawImage(kArrowShadowImageName, full);
    if (showFlag) {
        context.drawTextCentered(kFlag, rect, appkit::Font::systemFont(kFlagFontSize),
                                 appkit::Color::black());
    }
    return true;
}

QZDockIconProgress::Image QZKestroDockProgress::createProgressImage() {
    // The progress of this moment; the flag as it is when the image is drawn.
    double progress = progressValue();
    std::weak_ptr<QZKestroDockProgress> weak = weak_from_this();
    // Used only if the object is gone by the time the image is drawn.
    bool flagNow = _showFlag;
    return QZDrawnImage::make({kImageSide, kImageSide}, false,
                              [weak, progress, flagNow](appkit::GraphicsContext& context, appkit::Rect rect) {
                                  auto self = weak.lock();
                                  return _drawProgressImage(context, rect, progress,
                                                            self ? self->_showFlag : flagNow);
                              });
}
