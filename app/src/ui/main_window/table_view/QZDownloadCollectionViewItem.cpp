/*
 * Builds, lays out and refreshes one download tile, which is bound to at most one downloader at a
 * time. loadView creates the views, viewDidLoad styles and wires them, and setDownloader moves the
 * observer registration to the new download and refreshes everything for it. After that, observer
 * callbacks and notifications make the tile read its downloader again and repaint the title, start
 * button and status bar. The status text and the hover options share one place, so one is hidden
 * while the other shows. Closures hold the tile weakly because they can outlive it.
 */
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/main_window/table_view/QZDownloadTileServices.h"
#include "app/src/ui/main_window/table_view/QZTileAppearance.h"
#include "app/src/ui/preferences/QZFilePreferencesViewController.h"
#include "interfaces/Hushmark/HushmarkPreferences.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/accessibility/Accessibility.h"
#include "platform/appkit/CollectionView.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace {

// The tile's size before a collection view places it.
constexpr appkit::Rect kDefaultTileFrame{0, 0, 320, 180};
// layoutTile centres the buttons from these values: a 20-point button in the 28-point bar sits (28
// - 20) / 2 = 4 points up.
constexpr double kStatusBarHeight = 28;
constexpr double kButtonSize = 20;
constexpr double kButtonSpacing = 4;
constexpr double kTitleHeight = 18;
constexpr double kDetailsHeight = 14;
constexpr double kBarHeight = 3;
// The constants of the three edge constraints before the glass style widens them.
constexpr double kLeadingTop = 8;
constexpr double kLeadingBottom = 6;
constexpr double kTrailingBottom = 6;

// Seconds on the main run loop's clock, used to space out accessibility announcements. The
// constructor stores a first reading, so the interval already counts from the tile's creation.
double now() {
    return foundation::RunLoop::main().now().timeIntervalSinceReferenceDate();
}

std::shared_ptr<appkit::TextField> makeLabel(const appkit::Font& font) {
    auto label = appkit::TextField::labelWithString("");
    label->setFont(font);
    label->setTextColor(appkit::Color::white());
    // A long status or details text is cut with an ellipsis at its end, since the labels have a
    // fixed width from layoutTile.
    label->setLineBreakMode(appkit::LineBreakMode::byTruncatingTail);
    return label;
}

std::shared_ptr<HMTooltipButton> makeSymbolButton() {
    auto button = HMTooltipButton::make();
    button->setBordered(false);
    // Shows the symbol alone, so updateStartButtonImage can give the button a title without the
    // text appearing in the bar.
    button->setImagePosition(appkit::ImagePosition::imageOnly);
    return button;
}

} // namespace

// ---- creation ------------------------------------------------------------------

QZDownloadCollectionViewItem::QZDownloadCollectionViewItem(std::shared_ptr<QZProgressManager> progressManager)
    : _progressManager(progressManager ? std::move(progressManager) : QZProgressManager::shared()),
      _accessibilityLabelLastAnnouncement(now()) {}

QZDownloadCollectionViewItem::~QZDownloadCollectionViewItem() {
    // The registration is removed by raw pointer: _self() cannot be used in a destructor, where
    // shared_from_this no longer finds an owner.
    if (_downloader) {
        _progressManager->removeDownloaderProgressObserver(this, *_downloader);
    }
}

// Works only while a shared_ptr owns the tile, so it must not be called from the constructor; that
// is one reason the wiring waits until viewDidLoad.
std::shared_ptr<QZDownloadCollectionViewItem> QZDownloadCollectionViewItem::_self() {
    return std::static_pointer_cast<QZDownloadCollectionViewItem>(shared_from_this());
}

std::shared_ptr<QZDownloadsController> QZDownloadCollectionViewItem::_engine() const {
    // The progress manager's own engine comes first, so a tile made with a particular manager
    // works with that manager's downloads; the shared controller is the fallback.
    if (auto engine = _progressManager->engine()) {
        return engine;
    }
    return QZDownloadsController::shared();
}

std::shared_ptr<QZDownloadCollectionViewItemBackgroundView> QZDownloadCollectionViewItem::backgroundView() {
    // The unchecked cast relies on loadView having installed this type as the root view. A null
    // view stays null, which viewDidLoad checks for.
    return std::static_pointer_cast<QZDownloadCollectionViewItemBackgroundView>(view());
}

void QZDownloadCollectionViewItem::loadView() {
    auto root = std::make_shared<QZDownloadCollectionViewItemBackgroundView>(kDefaultTileFrame);
    root->setAccessibilityIdentifier(QZDownloadCollectionViewItemBackgroundView::kClassName);

    // These three constraints are not activated here. They hold the tile's margins: layoutTile
    // reads their constants, and _setUpGlass changes them for the glass style.
    _leadingTopConstraint = std::make_shared<appkit::LayoutConstraint>(
        nullptr, appkit::LayoutAttribute::leading, root.get(), appkit::LayoutAttribute::leading, kLeadingTop);
    _leadingBottomConstraint =
        std::make_shared<appkit::LayoutConstraint>(nullptr, appkit::LayoutAttribute::leading, root.get(),
                                                   appkit::LayoutAttribute::leading, kLeadingBottom);
    _trailingBottomConstraint =
        std::make_shared<appkit::LayoutConstraint>(root.get(), appkit::LayoutAttribute::trailing, nullptr,
                                                   appkit::LayoutAttribute::trailing, kTrailingBottom);

    _backgroundImageView = std::make_shared<QZThumbnailImageView>();
    _titleLabel = std::make_shared<QZDownloadTitleTextField>();
    _titleLabel->setFont(appkit::Font::boldSystemFont(appkit::Font::systemFontSize()));
    _titleLabel->setTextColor(appkit::Color::white());
    _detailsLabel = makeLabel(appkit::Font::systemFont(appkit::Font::smallSystemFontSize()));

    _statusBarView = std::make_shared<QZView>();
    _statusBarView->setBackgroundColor(appkit::Color(0, 0, 0, 0.6));
    _progressView = std::make_shared<QZDownloadProgressView>();
    _startButton = makeSymbolButton();
    _activityIndicator = std::make_shared<QZDownloadCollectionViewItemProgressIndicator>();
    _activityIndicator->setHidden(true);
    _statusLabel = makeLabel(appkit::Font::systemFont(appkit::Font::smallSystemFontSize()));
    // The container of both pop-ups starts hidden, and mouseEntered swaps it with the status
    // label. Hiding the container hides the pop-ups with it.
    _mouseOverOptionsView = std::make_shared<appkit::View>();
    _mouseOverOptionsView->setHidden(true);
    _qualitiesPopUpButton = std::make_shared<QZDownloadCollectionViewItemPopUpButton>(false);
    _postprocessingPopUpButton = std::make_shared<QZDownloadCollectionViewItemPopUpButton>(true);
    _mouseOverOptionsView->addSubview(_qualitiesPopUpButton);
    _mouseOverOptionsView->addSubview(_postprocessingPopUpButton);
    _optionsButton = makeSymbolButton();
    _optionsButton->setImageName("ellipsis.circle");
    _subtitlesButton = makeSymbolButton();
    _stopButton = std::make_shared<QZDownloadCollectionViewItemButton>();
    _stopButton->setBordered(false);
    _stopButton->setImagePosition(appkit::ImagePosition::imageOnly);

    // Later subviews are drawn above earlier ones, so the progress bar goes in first and stays
    // beneath the buttons and the text.
    _statusBarView->addSubview(_progressView);
    _statusBarView->addSubview(_startButton);
    _statusBarView->addSubview(_activityIndicator);
    _statusBarView->addSubview(_statusLabel);
    _statusBarView->addSubview(_mouseOverOptionsView);
    _statusBarView->addSubview(_optionsButton);
    _statusBarView->addSubview(_subtitlesButton);
    _statusBarView->addSubview(_stopButton);

    // The thumbnail is added first for the same reason: the title, details and status bar have to
    // appear on top of it.
    root->addSubview(_backgroundImageView);
    root->addSubview(_titleLabel);
    root->addSubview(_detailsLabel);
    root->addSubview(_statusBarView);

    // These views are built in code, so no nib loading calls awakeFromNib for them and it has to
    // be done by hand.
    _qualitiesPopUpButton->awakeFromNib();
    _postprocessingPopUpButton->awakeFromNib();
    setView(root);
}

void QZDownloadCollectionViewItem::viewDidLoad() {
    appkit::CollectionViewItem::viewDidLoad();
    auto root = backgroundView();
    // Corner rounding below works on the layer, so a missing root view or layer stops here with an
    // exception instead of giving a half-styled tile.
    if (!root || !root->hasLayer()) {
        throw std::logic_error("Nil view layer.");
    }
    auto self = _self();

    if (!QZTileAppearance::usesGlass()) {
        root->setCornerRadius(5);
        root->setLayerMasksToBounds(true);
    } else {
        root->setCornerRadius(14);
        // Must run before layoutTile at the end, because it widens the margins and creates the
        // glass view that the layout depends on.
        _setUpGlass();
    }

    root->setParentController(self);

    _stopButton->setImageName("xmark.circle");
    _stopButton->setAccessibilityLabel(Localized("Stop"));
    _stopButton->setTargetAction(self, "stopButtonAction:", &QZDownloadCollectionViewItem::stopButtonAction);
    _subtitlesButton->setImageName("captions.bubble");
    _subtitlesButton->setAccessibilityLabel(Localized("Subtitles"));
    // The tile owns its buttons, so an action closure holding the tile strongly would form a cycle
    // and the destructor would not run. The weak pointer is locked on each click, and a click
    // after the tile is gone does nothing.
    std::weak_ptr<QZDownloadCollectionViewItem> weak = self;
    _subtitlesButton->setTarget(weak);
    _subtitlesButton->setAction("showSubtitlesMenu:", [weak](appkit::Control& sender) {
        if (auto tile = weak.lock()) {
            tile->showSubtitlesMenu(&sender);
        }
    });
    _optionsButton->setTarget(weak);
    _optionsButton->setAction("showMenu:", [weak](appkit::Control& sender) {
        if (auto tile = weak.lock()) {
            tile->showMenu(&sender);
        }
    });
    _startButton->setTargetAction(self,
                                  "startButtonAction:", &QZDownloadCollectionViewItem::startButtonAction);

    // The controls are drawn over a thumbnail or a dark bar, so they get a fixed dark appearance
    // instead of following the window's.
    const std::optional<std::string> vibrantDark = QZTileAppearance::kVibrantDarkAppearanceName;
    for (appkit::View* v : std::initializer_list<appkit::View*>{
             root.get(), _startButton.get(), _stopButton.get(), _optionsButton.get(), _subtitlesButton.get(),
             _qualitiesPopUpButton.get(), _postprocessingPopUpButton.get(), _activityIndicator.get()}) {
        if (v) {
            v->setAppearanceName(vibrantDark);
        }
    }

    _titleLabel->setTarget(weak);
    // A double click on the title starts the rename, again through the weak pointer.
    _titleLabel->setDoubleAction(
        QZDownloadTitleTextField::DoubleAction{kRenameActionName, [weak](appkit::Control& sender) {
                                                   if (auto tile = weak.lock()) {
                                                       tile->renameDownload(sender);
                                                   }
                                               }});

    // Replaces the font set in loadView. Digits of equal width keep the text from shifting
    // sideways as the percentage counts up.
    _statusLabel->setFont(appkit::Font::monospacedDigitSystemFont(11, appkit::FontWeight::regular));

    _registerNotificationObservers();
    // Placed last so that the first layout sees the final margins and, with glass, the rearranged
    // status bar.
    layoutTile();
}

void QZDownloadCollectionViewItem::_setUpGlass() {
    auto root = backgroundView();
    // The margins grow from 8 to 10 points at the top, from 6 to 8 at the bottom left and from 6
    // to 7 at the bottom right. The additions are relative, so running this twice would widen them
    // twice.
    _leadingTopConstraint->setConstant(_leadingTopConstraint->constant() + 2);
    _leadingBottomConstraint->setConstant(_leadingBottomConstraint->constant() + 2);
    _trailingBottomConstraint->setConstant(_trailingBottomConstraint->constant() + 1);

    _glassView = std::make_shared<QZTintableGlassEffectView>();
    root->addSubview(_glassView);
    // Pinned 4 points in from both sides, its bottom 4 points above the tile's.
    root->addConstraint(std::make_shared<appkit::LayoutConstraint>(
        _glassView.get(), appkit::LayoutAttribute::leading, root.get(), appkit::LayoutAttribute::leading, 4));
    root->addConstraint(
        std::make_shared<appkit::LayoutConstraint>(_glassView.get(), appkit::LayoutAttribute::trailing,
                                                   root.get(), appkit::LayoutAttribute::trailing, -4));
    root->addConstraint(std::make_shared<appkit::LayoutConstraint>(
        _glassView.get(), appkit::LayoutAttribute::bottom, root.get(), appkit::LayoutAttribute::bottom, -4));

    // The dark fill is cleared so the glass can show through, and the status bar then becomes the
    // glass view's content.
    _statusBarView->setBackgroundColor(appkit::Color::clear());
    _glassView->setContentView(_statusBarView);
    _glassView->setCornerRadius(12);

    // The bar becomes the status bar's backdrop: below everything, filling it.
    _progressView->removeFromSuperview();
    // The list is taken after the progress view has left, so it holds just the other views. It is
    // a copy whose shared pointers keep those views alive while they are detached and let the loop
    // change the real list.
    auto others = _statusBarView->subviews();
    for (const auto& v : others) {
        v->removeFromSuperview();
    }
    // Adding the bar first and the others after it in their old order puts the bar at the bottom
    // and leaves the rest stacked as before.
    _statusBarView->addSubview(_progressView);
    for (const auto& v : others) {
        _statusBarView->addSubview(v);
    }
    for (const auto& v : _statusBarView->subviews()) {
        if (auto* button = dynamic_cast<HMTooltipButton*>(v.get())) {
            QZTileAppearance::setTintAlpha(*button, 1.0);
        }
    }
    _statusBarView->setAlphaValue(0.7);
    // The colour is optional; if there is one, only its alpha is changed.
    if (auto color = _statusLabel->textColor()) {
        _statusLabel->setTextColor(color->withAlphaComponent(1.0));
    }
    root->addConstraint(
        std::make_shared<appkit::LayoutConstraint>(root.get(), appkit::LayoutAttribute::trailing,
                                                   _stopButton.get(), appkit::LayoutAttribute::trailing, 4));
    _qualitiesPopUpButton->setPrefersCompactControlSizeMetrics(true);
    _postprocessingPopUpButton->setPrefersCompactControlSizeMetrics(true);
}

void QZDownloadCollectionViewItem::_registerNotificationObservers() {
    // The observers capture the tile weakly, so a notification posted during or after its release
    // finds nothing to update. The tokens are kept in the tile alongside the views they refresh.
    std::weak_ptr<QZDownloadCollectionViewItem> weak = _self();
    auto& center = foundation::NotificationCenter::defaultCenter();
    // One closure serves both the post-processing and the file name format notification, since
    // each can change what the title or the details line shows.
    auto reload = [weak](const foundation::Notification&) {
        if (auto tile = weak.lock(); tile && tile->_downloader) {
            tile->reloadTitle();
        }
    };
    _notificationTokens.push_back(center.addObserver(PostprocessingOptionsDidChange, nullptr, reload));
    _notificationTokens.push_back(center.addObserver(
        QZFilePreferencesViewController::fileNameFormatDidChangeNotification, nullptr, reload));
    _notificationTokens.push_back(
        center.addObserver(thumbnailsDisabledDidChange, nullptr, [weak](const foundation::Notification&) {
            if (auto tile = weak.lock()) {
                tile->toggleThumbnail();
            }
        }));
    _notificationTokens.push_back(
        center.addObserver(AppearanceSettingsDidChange, nullptr, [weak](const foundation::Notification&) {
            if (auto tile = weak.lock()) {
                tile->updateAppearance();
            }
        }));
}

void QZDownloadCollectionViewItem::layoutTile() {
    // A tile without a loaded view has nothing to place, and the label and button pointers used
    // below are still empty.
    if (!isViewLoaded()) {
        return;
    }
    const auto b = view()->bounds();
    _backgroundImageView->setFrame(b);

    const double leadingTop = _leadingTopConstraint->constant();
    // The width is held at zero or more, so a tile narrower than its two margins does not produce
    // a negative size.
    const double titleWidth = std::max(0.0, b.width() - 2 * leadingTop);
    // The y axis points up, so the title hangs from the top edge: in a 180-point-high plain tile
    // it starts at 180 - 8 - 18 = 154, and the details line below it at 140.
    const appkit::Rect title{leadingTop, b.height() - leadingTop - kTitleHeight, titleWidth, kTitleHeight};
    _titleLabel->setFrame(title);
    _detailsLabel->setFrame({leadingTop, title.minY() - kDetailsHeight, titleWidth, kDetailsHeight});

    appkit::Rect bar{0, 0, b.width(), kStatusBarHeight};
    if (_glassView) {
        // The glass view must be sized first, since the status bar is its content and the bar's
        // frame is read back on the next line.
        _glassView->setFrame({4, 4, std::max(0.0, b.width() - 8), kStatusBarHeight});
        bar = _statusBarView->frame();
    } else {
        _statusBarView->setFrame(bar);
    }
    const double w = bar.width();
    const double y = (kStatusBarHeight - kButtonSize) / 2;
    const double leading = _leadingBottomConstraint->constant();
    const double trailing = _trailingBottomConstraint->constant();

    // With glass the progress view fills the whole bar as a backdrop; otherwise it is a 3-point
    // strip along the bar's upper edge, starting at y = 25.
    _progressView->setFrame(_glassView ? appkit::Rect{0, 0, w, kStatusBarHeight}
                                       : appkit::Rect{0, kStatusBarHeight - kBarHeight, w, kBarHeight});
    const appkit::Rect start{leading, y, kButtonSize, kButtonSize};
    _startButton->setFrame(start);
    // The spinner gets the start button's exact place, because updateStartButtonImage shows one or
    // the other.
    _activityIndicator->setFrame(start);
    // The right-hand buttons are placed from the edge inwards. In a plain tile 320 points wide,
    // stop starts at 294, subtitles at 270 and options at 246.
    const appkit::Rect stop{w - trailing - kButtonSize, y, kButtonSize, kButtonSize};
    _stopButton->setFrame(stop);
    const appkit::Rect subtitles = stop.offsetBy(-(kButtonSize + kButtonSpacing), 0);
    _subtitlesButton->setFrame(subtitles);
    const appkit::Rect options = subtitles.offsetBy(-(kButtonSize + kButtonSpacing), 0);
    _optionsButton->setFrame(options);
    const double textX = start.maxX() + kButtonSpacing;
    // The text takes what is left between the start and options buttons: from x = 30 for 212
    // points in that example, and never less than zero in a narrow tile.
    const appkit::Rect text{textX, y, std::max(0.0, options.minX() - kButtonSpacing - textX), kButtonSize};
    _statusLabel->setFrame(text);
    // Same rectangle as the status label, so swapping the two on hover moves nothing else in the
    // bar.
    _mouseOverOptionsView->setFrame(text);
    const double half = text.width() / 2;
    _qualitiesPopUpButton->setFrame({0, 0, half, kButtonSize});
    _postprocessingPopUpButton->setFrame({half, 0, half, kButtonSize});
}

// ---- the downloader ------------------------------------------------------------

void QZDownloadCollectionViewItem::setDownloader(std::shared_ptr<QZDownloader> downloader) {
    // The lines below use the image view, progress view and labels directly, so the view has to
    // exist before a downloader is bound.
    loadViewIfNeeded();
    // The old registration has to go before the pointer is overwritten; afterwards the tile would
    // no longer know which downloader to unregister from, and that download's updates would keep
    // arriving.
    if (_downloader) {
        _progressManager->removeDownloaderProgressObserver(this, *_downloader);
    }
    _downloader = std::move(downloader);
    if (!_downloader) {
        _backgroundImageView->setDownloader(nullptr);
        return;
    }
    // Registered before the refreshes below, which read the downloader's current state themselves
    // and do not wait for a first callback.
    _progressManager->addDownloaderProgressObserver(_self(), *_downloader);

    const auto error = _downloader->error();
    if (_downloader->state() == QZDownloader::State::finished && error) {
        // Only one flag here; the progress refresh below sets both as the error asks.
        const bool cancelled = error->code == QZError::ErrorType::cancelled;
        _setBarFlags(!cancelled, cancelled);
    } else {
        _setBarFlags(false, false);
    }
    // A reused tile may come from a download whose bar was hidden; a paused or
    // running one shows its bar at once rather than at its next begin.
    _progressView->setHidden(_downloader->state() < QZDownloader::State::paused);
    reloadTitle();
    updateStartButtonImage();
    _updatePreviewImage(_downloader->metadata());
    updateDownloaderProgressAndState();
}

void QZDownloadCollectionViewItem::_setBarFlags(bool error, bool cancelled) {
    // Progress updates call this often with unchanged flags, so the early return spares a redraw
    // each time.
    if (_progressView->isDisplayingErrorState() == error &&
        _progressView->isDisplayingCancelledState() == cancelled) {
        return;
    }
    _progressView->setDisplayingErrorState(error);
    _progressView->setDisplayingCancelledState(cancelled);
    _progressView->setNeedsDisplay();
    _progressView->_updateTahoe();
}

// ---- refreshes -----------------------------------------------------------------

void QZDownloadCollectionViewItem::reloadTitle() {
    if (!_downloader) {
        return;
    }
    auto metadata = _downloader->metadata();
    backgroundView()->setAccessibilityTitle(metadata.title);
    _titleLabel->setStringValue(metadata.title.value_or(""));
    // The button is shown only if the download offers subtitles. Metadata and state updates come
    // through here, so it appears once they are known.
    _subtitlesButton->setHidden(_downloader->subtitleQualities().empty());
    reloadDetailsLabel();
}

void QZDownloadCollectionViewItem::updateStartButtonImage() {
    if (!_downloader) {
        return;
    }
    // Glass tiles draw their symbols at full strength, the plain style at 0.6.
    const double tint = QZTileAppearance::usesGlass() ? 1.0 : 0.6;
    _stopButton->setAccessibilityTitle(Localized("Cancel"));

    auto appearance = startButtonAppearance(*_downloader);
    // Preparing has no button, so the spinner takes its place until a later state brings an
    // appearance again.
    if (!appearance) {
        _startButton->setHidden(true);
        _activityIndicator->startAnimation();
        _activityIndicator->setHidden(false);
        return;
    }
    // The symbol name alone is not enough. Going from waiting through preparing to paused keeps
    // "play" stored throughout, and without the visibility test the hidden button would stay away
    // and the spinner would keep turning.
    const bool visible = !_startButton->isHidden() && _startButton->alphaValue() != 0;
    if (appearance->symbolName != _currentStartButtonImageName || !visible) {
        _activityIndicator->stopAnimation();
        _activityIndicator->setHidden(true);
        QZViewAnimation::of(*_startButton)->showWithFadeIn();
        QZTileAppearance::setTintAlpha(*_startButton, tint);
        _startButton->setImageName(appearance->symbolName);
        _startButton->setAccessibilityLabel(appearance->title);
    }
    // Updated even if the symbol is unchanged, because Start and Resume share "play" but differ in
    // their title.
    _startButton->setUserTooltip(appearance->title);
    _startButton->setTitle(appearance->title);
    _startButton->setImagePosition(appkit::ImagePosition::imageOnly);
    _currentStartButtonImageName = appearance->symbolName;
}

void QZDownloadCollectionViewItem::updateDownloaderProgressAndState() {
    if (!_downloader) {
        return;
    }
    const auto state = _downloader->state();
    // Relies on the declaration order of State: values before paused hide the bar. This method
    // only hides it; setDownloader and downloaderDidBegin make it visible.
    if (state < QZDownloader::State::paused) {
        _progressView->setHidden(true);
    }
    // Clears what an earlier run may have left in the bar, such as its value, error colours or
    // indeterminate motion, and skips the engine's progress altogether.
    if (state == QZDownloader::State::preparing) {
        _statusLabel->setStringValue(Localized("Preparing..."));
        _progressView->setProgress(0);
        _progressView->setIndeterminate(false);
        _setBarFlags(false, false);
        return;
    }
    auto current = progress(*_downloader);
    // The text comes from statusText and the bar's value from progress(), since the two differ for
    // a cancelled download: the label reads "Cancelled." while the bar keeps its fraction.
    _statusLabel->setStringValue(statusText(*_downloader));
    _progressView->setProgress(current.value);

    const auto error = _downloader->error();
    if (!error) {
        _setBarFlags(false, false);
    } else {
        // A cancelled download sets both flags, any other error only the first.
        _setBarFlags(true, error->code == QZError::ErrorType::cancelled);
    }

    auto quality = _downloader->selectedQuality();
    // The bar is indeterminate only while a live stream is actually downloading; the other branch
    // has to reset it, or it would keep moving after the recording ends or pauses.
    if (quality && quality->isLiveStream && state == QZDownloader::State::downloading) {
        _progressView->setIndeterminate(true);
        // The details line shows the time left until the stop date, so it must be rebuilt with
        // each update here; without a date it does not change with time.
        if (_downloader->automaticStopDate()) {
            reloadDetailsLabel();
        }
    } else {
        _progressView->setIndeterminate(false);
    }
}

// ---- preview image -------------------------------------------------------------

void QZDownloadCollectionViewItem::_updatePreviewImage(const QZDownloader::Metadata& metadata) {
    _backgroundImageView->setDownloader(_downloader);
    // The preference comes before everything else, so switching thumbnails off also clears an
    // image that is already present and starts no loading.
    if (QZPrefKeys::disableThumbnails.read()) {
        _backgroundImageView->setImage(std::nullopt);
        return;
    }
    if (metadata.previewImage) {
        _backgroundImageView->setImage(metadata.previewImage);
        return;
    }
    // Clears the previous picture before loading, so a reused tile does not show another
    // download's thumbnail while it waits or if no image comes.
    _backgroundImageView->setImage(std::nullopt);
    if (metadata.previewImageURL && QZDownloadTileServices::previewImageLoader) {
        std::weak_ptr<QZDownloadCollectionViewItem> weak = _self();
        // The loader may answer after the tile has been given to another download. Comparing the
        // captured downloader with the current one drops a late image for the first download
        // instead of showing it on the second.
        auto downloader = _downloader;
        QZDownloadTileServices::previewImageLoader(metadata,
                                                   [weak, downloader](std::optional<foundation::Data> image) {
                                                       auto tile = weak.lock();
                                                       if (!tile || tile->_downloader != downloader) {
                                                           return;
                                                       }
                                                       tile->_backgroundImageView->setImage(std::move(image));
                                                   });
    }
}

void QZDownloadCollectionViewItem::toggleThumbnail() {
    if (_downloader) {
        // Runs the whole choice again, so one path serves both directions: the image is removed
        // when thumbnails are disabled and restored or reloaded when they are enabled.
        _updatePreviewImage(_downloader->metadata());
    }
}

// ---- observer callbacks --------------------------------------------------------

void QZDownloadCollectionViewItem::downloaderDidBegin(const std::shared_ptr<QZDownloader>&) {
    if (!_downloader) {
        return;
    }
    // The bar fades in before the state refresh, which can still hide it if the state comes before
    // paused.
    QZViewAnimation::of(*_progressView)->showWithFadeIn();
    updateStartButtonImage();
    updateDownloaderProgressAndState();
}

void QZDownloadCollectionViewItem::downloaderDidFinish(const std::shared_ptr<QZDownloader>&) {
    if (!_downloader) {
        return;
    }
    updateStartButtonImage();
    updateDownloaderProgressAndState();
    reloadTitle();
    // mouseEntered refuses finished downloads, so an overlay still open at this moment is closed
    // to bring back the status text.
    if (isShowingMouseOverlay()) {
        _hideMouseOverlay();
    }
    _updateAccessibility(true);
}

void QZDownloadCollectionViewItem::downloaderDidUpdateMetadata(const std::shared_ptr<QZDownloader>&,
                                                               const QZDownloader::Metadata& metadata) {
    if (!_downloader) {
        return;
    }
    // The image is chosen from the metadata passed in, while reloadTitle asks the downloader for
    // its own.
    _updatePreviewImage(metadata);
    reloadTitle();
}

void QZDownloadCollectionViewItem::downloaderDidUpdateProgress(const std::shared_ptr<QZDownloader>&,
                                                               const QZDownloader::Progress&) {
    if (!_downloader) {
        return;
    }
    updateDownloaderProgressAndState();
    // Progress arrives often, so announcements are left to the time limit here; state changes and
    // the finish force them instead.
    _updateAccessibility(false);
}

void QZDownloadCollectionViewItem::downloaderDidUpdateState(const std::shared_ptr<QZDownloader>&,
                                                            QZDownloader::State) {
    if (!_downloader) {
        return;
    }
    updateStartButtonImage();
    updateDownloaderProgressAndState();
    reloadTitle();
    // A visible overlay was filled for the previous state, so its quality list is rebuilt; a
    // hidden one is filled the next time the pointer enters.
    if (isShowingMouseOverlay()) {
        _reloadQualitiesPopUpButton();
    }
    _updateAccessibility(true);
}

// ---- hover ---------------------------------------------------------------------

void QZDownloadCollectionViewItem::mouseEntered(const appkit::Event&) {
    // A finished or failed download keeps its status text on hover, as its options are no longer
    // offered there.
    if (!_downloader || _downloader->state() == QZDownloader::State::finished || _downloader->error()) {
        return;
    }
    // Both menus are rebuilt before the overlay is shown, so it opens with the current option,
    // preset and qualities.
    _rebuildPostprocessingPullDown();
    _reloadQualitiesPopUpButton();
    _statusLabel->setHidden(true);
    _mouseOverOptionsView->setHidden(false);
}

void QZDownloadCollectionViewItem::mouseExited(const appkit::Event&) {
    _hideMouseOverlay();
}

void QZDownloadCollectionViewItem::_hideMouseOverlay() {
    if (!isViewLoaded()) {
        return;
    }
    _statusLabel->setHidden(false);
    _mouseOverOptionsView->setHidden(true);
}

bool QZDownloadCollectionViewItem::isShowingMouseOverlay() const {
    // The null test covers a tile whose view has not been loaded yet.
    return _mouseOverOptionsView && !_mouseOverOptionsView->isHidden();
}

// ---- accessibility -------------------------------------------------------------

void QZDownloadCollectionViewItem::_updateAccessibility(bool forceAnnouncements) {
    if (!_downloader) {
        return;
    }
    // An untitled, finished download reads "Download Untitled. Finished." in English.
    const std::string label = Localized("Download") + " " +
                              _downloader->metadata().title.value_or(Localized("Untitled")) + ". " +
                              progress().text;

    bool selectedInFocusedCollection = false;
    // Announcements are meant for the tile the user is on, so it must be selected in the
    // collection that has the focus. If something else or nothing is focused, the cast gives null
    // and nothing is spoken.
    if (auto* collection = dynamic_cast<appkit::CollectionView*>(QZDownloadTileServices::focusedElement())) {
        for (const auto& path : collection->selectionIndexPaths()) {
            if (collection->item(path).get() == this) {
                selectedInFocusedCollection = true;
                break;
            }
        }
    }
    const double current = now();
    // An unchanged label is not repeated, even when forced. A changed one is spoken at once if
    // forced, otherwise only after the announcement interval has passed.
    if (selectedInFocusedCollection && label != _accessibilityLabel &&
        (forceAnnouncements || current - _accessibilityLabelLastAnnouncement >= kAnnouncementInterval)) {
        _accessibilityLabelLastAnnouncement = current;
        auto* window = view()->window();
        // The window's title names the source of the announcement; a tile outside a window uses
        // its view's identifier.
        std::string element = window ? window->title() : view()->accessibilityIdentifier();
        _accessibilityNotifications.push_back(
            {AccessibilityNotification::Kind::announcementRequested, element, label});
        accessibility::Accessibility::shared().postAnnouncement(element, label,
                                                                accessibility::AnnouncementPriority::high);
    }

    // Stored after the comparison above and whether or not it was spoken; storing it earlier would
    // make each new label look unchanged.
    _accessibilityLabel = label;
    _accessibilityNotifications.push_back(
        {AccessibilityNotification::Kind::titleChanged, reuseIdentifier, {}});
    _accessibilityNotifications.push_back(
        {AccessibilityNotification::Kind::titleChanged, view()->accessibilityIdentifier(), label});
}

// ---- appearance and reuse ------------------------------------------------------

void QZDownloadCollectionViewItem::updateAppearance() {
    // Without a window there is nothing to restyle yet; viewDidAppear calls this again once the
    // tile is shown.
    if (!isViewLoaded() || !view()->window()) {
        return;
    }
    // Goes through the start button's parent to reach everything in the status bar, including the
    // labels and the progress view that viewDidLoad's list leaves out.
    if (auto* bar = _startButton->superview()) {
        for (const auto& v : bar->subviews()) {
            v->setAppearanceName(QZTileAppearance::kVibrantDarkAppearanceName);
        }
    }
}

void QZDownloadCollectionViewItem::viewDidAppear() {
    appkit::CollectionViewItem::viewDidAppear();
    updateAppearance();
}

void QZDownloadCollectionViewItem::prepareForReuse() {
    appkit::CollectionViewItem::prepareForReuse();
    if (isViewLoaded()) {
        // Starts from transparent so the fade has something to do. The downloader stays bound
        // here; setDownloader replaces it and its registration.
        view()->setAlphaValue(0);
        QZViewAnimation::of(*view())->showWithFadeIn();
    }
}
