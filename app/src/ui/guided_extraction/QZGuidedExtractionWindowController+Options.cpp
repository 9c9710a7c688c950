// The browsing options (HLS folding, pop-ups, the compatibility layer, mute,
// the sidebar), the tools around the page and the window's popovers.
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/UGECore.h"
#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/SavePanel.h"
#include "platform/appkit/ViewController.h"
#include "platform/foundation/Error.h"

namespace {

// Any state other than `on` counts as off.
bool isOn(const appkit::Button& button) {
    return button.state() == appkit::ControlStateValue::on;
}

// Read, change, write back: `auto` makes a local copy, so a change reaches the engine only through
// setOptions(), and the fields that `change` leaves alone go back as they were read.
template <class Change> void changeOptions(Change change) {
    auto core = UGECore::shared();
    auto options = core->options();
    change(options);
    core->setOptions(options);
}

} // namespace

// MARK: - Options

void QZGuidedExtractionWindowController::toggleCollapseHLSItems(appkit::Control*) {
    // Flips the stored option and not the check box; the box is then set from the stored value, so
    // the two agree whichever control sent the action.
    changeOptions([](UGECore::Options& options) { options.collapseHLSItems = !options.collapseHLSItems; });
    _collapseHLSItemsCheckBox->setState(UGECore::shared()->options().collapseHLSItems
                                            ? appkit::ControlStateValue::on
                                            : appkit::ControlStateValue::off);
    // Tests the member and does not call webViewProvider(), which would make a page view just to
    // reload it.
    if (_webViewProvider) {
        _webViewProvider->reload();
    }
}

void QZGuidedExtractionWindowController::togglePopupWindowsEnabled(appkit::Control*) {
    // Here the check box leads: its state is read once and written to the preference, the reverse
    // of toggleCollapseHLSItems().
    const bool enabled = isOn(*_enablePopupWindowsCheckBox);
    QZPreferences::shared()->perform(
        [enabled] { QZPrefs::arePopupWindowsEnabledInUserGuidedExtraction = enabled; });
    if (_webViewProvider) {
        _webViewProvider->reload();
    }
}

void QZGuidedExtractionWindowController::toggleIncludeCompatibilityLayerEnabled(appkit::Control*) {
    const bool includes = isOn(*_includeCompatibilityLayerButton);
    changeOptions([includes](UGECore::Options& options) { options.includeCompatibilityLayer = includes; });
    // The page view gets the new setting before go() runs, so the navigation that follows already
    // works with it. Without a page view the stored option is enough: windowDidLoad() passes it
    // on.
    if (_webViewProvider) {
        _webViewProvider->setIncludesCompatibilityLayer(includes);
    }
    go(nullptr);
}

void QZGuidedExtractionWindowController::toggleMute(appkit::Control*) {
    changeOptions([](UGECore::Options& options) { options.isMuted = !options.isMuted; });
    // Read back after the write, so the page view and the button both follow what the engine now
    // holds.
    const bool muted = UGECore::shared()->options().isMuted;
    if (_webViewProvider) {
        _webViewProvider->setMuted(muted);
    }
    _updateMuteButton(muted);
}

void QZGuidedExtractionWindowController::_updateMuteButton(bool muted) {
    // The badged button draws the symbol of its name, described by its title.
    _muteButton->setSymbolName(muted ? "speaker.slash" : "speaker.wave.3");
}

void QZGuidedExtractionWindowController::toggleSidebar(appkit::Control*) {
    // Both helpers take the new state from the button, not from the stored option, so they can run
    // before it is saved. The option is what sets the button when the next window loads.
    _updateSidebarVisibility(true);
    _updateExtractedLinksButtonVisibility(true);
    const bool shows = isOn(*_toggleSidebarButton);
    changeOptions([shows](UGECore::Options& options) { options.showsSidebar = shows; });
}

// Lays the sidebar out from the button's state. Showing sets both widths to 320; hiding takes only
// the outer width to 0, so the content keeps its own width constraint and is not squeezed.
// `animated` affects the separator's fade alone: the widths change at once in both cases.
void QZGuidedExtractionWindowController::_updateSidebarVisibility(bool animated) {
    if (isOn(*_toggleSidebarButton)) {
        _sidebarContentWidthLayoutConstraint->setConstant(kSidebarWidth);
        _sidebarWidthLayoutConstraint->setConstant(kSidebarWidth);
        if (animated) {
            QZViewAnimation::of(*_sidebarSeparator)->showWithFadeIn();
        } else {
            _sidebarSeparator->setHidden(false);
        }
    } else {
        _sidebarWidthLayoutConstraint->setConstant(0);
        if (animated) {
            QZViewAnimation::of(*_sidebarSeparator)->hideWithFadeOut();
        } else {
            _sidebarSeparator->setHidden(true);
        }
    }
    // The view to hide sits two levels above the table, so each level is checked for null before
    // the next step up. The outer width decides: 0 hides it, 320 shows it.
    if (auto* sidebar = _extractedLinksTableView->superview()
                            ? _extractedLinksTableView->superview()->superview()
                            : nullptr) {
        sidebar->setHidden(_sidebarWidthLayoutConstraint->constant() == 0);
    }
}

// The button stands in for the sidebar's list, so it is there just when the sidebar is not: with
// the sidebar on, padding, width and alpha are all 0; with it off they are 12, 38 and 1. The flag
// has no name because the change is the same with or without animation.
void QZGuidedExtractionWindowController::_updateExtractedLinksButtonVisibility(bool) {
    const bool sidebarShown = isOn(*_toggleSidebarButton);
    _extractedLinksToolbarButtonRightPaddingConstraint->setConstant(
        sidebarShown ? 0 : kExtractedLinksButtonRightPadding);
    _extractedLinksToolbarButtonWidthConstraint->setConstant(sidebarShown ? 0 : kExtractedLinksButtonWidth);
    _extractedLinksToolbarButton->setAlphaValue(sidebarShown ? 0 : 1);
    _extractedLinksToolbarButton->setHidden(sidebarShown);
}

// MARK: - Tools

void QZGuidedExtractionWindowController::performFindPanelAction(appkit::Control* sender) {
    if (_webViewProvider) {
        // A null sender searches for the empty string.
        _webViewProvider->find(sender ? sender->stringValue() : std::string());
    }
}

void QZGuidedExtractionWindowController::exportToPDF(appkit::Control*) {
    if (!_webViewProvider) {
        return;
    }
    auto panel = appkit::SavePanel::make();
    panel->setAllowedFileTypes({"pdf"});
    const auto title = _webViewProvider->title();
    // The page's title is the suggested file name; a page without one gets "Unknown".
    panel->setNameFieldStringValue(title.empty() ? "Unknown" : title);
    // Cancelling, or a panel that gives no address, ends here before any PDF is made.
    if (panel->runModal() != appkit::modalResponseOK || !panel->URL()) {
        return;
    }
    // The completion captures nothing, so it can still run after the window and its controller are
    // gone. It speaks up only on failure.
    _webViewProvider->createPDF(panel->URL()->filePath(), [](std::optional<foundation::Error> error) {
        if (error) {
            appkit::Alert::withError(*error)->runModal();
        }
    });
}

void QZGuidedExtractionWindowController::showHelp(appkit::Control*) {
    (void)HelpBookManager::shared()->openPage("uge", "html");
}

void QZGuidedExtractionWindowController::selectAddressBar(appkit::Control*) {
    // Looks at the member, not window(), so that this command never loads a window.
    if (_window) {
        _window->makeFirstResponder(_addressTextField.get());
    }
}

void QZGuidedExtractionWindowController::clear(appkit::Control*) {
    // `auto` takes a copy, because the removal shrinks the very list these items come from.
    const auto all = _linksController.content();
    _removeLinksFromTableView(all);
}

// MARK: - Popovers

void QZGuidedExtractionWindowController::showOptionsPopover(appkit::View& sender) {
    _optionsPopover->show(sender.bounds(), sender, appkit::RectEdge::maxY);
}

void QZGuidedExtractionWindowController::showExtractedLinksPopover(appkit::View& sender) {
    _extractedLinksPopover->show(sender.bounds(), sender, appkit::RectEdge::maxY);
}

void QZGuidedExtractionWindowController::showBookmarks(appkit::View& sender) {
    // The panel is made on the first showing and kept for later ones. The maker is looked up at
    // that moment, so one set after an empty panel went in has no effect on this window.
    if (!_bookmarksPopover->contentViewController()) {
        _bookmarksPopover->setContentViewController(makeBookmarksViewController
                                                        ? makeBookmarksViewController(*this)
                                                        : std::make_shared<appkit::ViewController>());
        _bookmarksPopover->setBehavior(appkit::PopoverBehavior::transient);
    }
    // A second click on the same button closes the popover again.
    if (_bookmarksPopover->isShown()) {
        _bookmarksPopover->close();
        return;
    }
    _bookmarksPopover->show(sender.bounds(), sender, appkit::RectEdge::minY);
}

void QZGuidedExtractionWindowController::showImages(appkit::View& sender) {
    // Also a toggle, but unlike the bookmarks the panel is dropped on closing and made anew for
    // each showing, so it starts from the current state.
    if (_imagesPopover->isShown()) {
        _imagesPopover->close();
        _imagesPopover->setContentViewController(nullptr);
        return;
    }
    _imagesPopover->setBehavior(appkit::PopoverBehavior::semitransient);
    _imagesPopover->setContentViewController(makeImagesViewController
                                                 ? makeImagesViewController(*this)
                                                 : std::make_shared<appkit::ViewController>());
    // Passed as a weak pointer: the controller owns the popover, and a strong one back would keep
    // both alive.
    _imagesPopover->setDelegate(weak_from_this());
    _imagesPopover->show(sender.bounds(), sender, appkit::RectEdge::maxY);
}

// Drops the images panel when the popover closes by itself, as a semitransient one can, without
// going through showImages().
void QZGuidedExtractionWindowController::popoverWillClose(appkit::Popover& popover) {
    if (&popover == _imagesPopover.get()) {
        _imagesPopover->setContentViewController(nullptr);
    }
}

bool QZGuidedExtractionWindowController::popoverShouldDetach(appkit::Popover& popover) const {
    // Compared by address: the images popover alone may be pulled off into a window of its own.
    return &popover == _imagesPopover.get();
}
