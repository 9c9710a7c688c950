#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Button.h"
#include "platform/foundation/RunLoop.h"

QZGuidedExtractionWindowController::QZGuidedExtractionWindowController()
    : _window(std::make_shared<appkit::Window>(appkit::Rect{0, 0, 900, 640})) {
    _window->setTitle(Localized(kWindowTitle));
    _window->setFrameAutosaveName("QZGuidedExtractionWindowController");
}

QZGuidedExtractionWindowController::~QZGuidedExtractionWindowController() = default;

std::shared_ptr<QZGuidedExtractionWindowController> QZGuidedExtractionWindowController::_sharedOrNew() {
    if (!_shared) {
        _shared = std::make_shared<QZGuidedExtractionWindowController>();
        _shared->_window->setDelegate(_shared);
    }
    return _shared;
}

void QZGuidedExtractionWindowController::show() {
    _sharedOrNew()->showWindow();
}

void QZGuidedExtractionWindowController::openURLInUserGuidedExtraction(const foundation::URL& url) {
    auto controller = _sharedOrNew();
    controller->loadURL(url);
    controller->showWindow();
}

void QZGuidedExtractionWindowController::showWindow() {
    _window->makeKeyAndOrderFront();
}

void QZGuidedExtractionWindowController::loadURL(const foundation::URL& url) {
    _currentURL = url;
    _results.clear();
}

void QZGuidedExtractionWindowController::addResultsToQueue(const std::vector<Result>& results) {
    if (results.empty()) {
        return;
    }
    _isAddingLinksToQueue = true;
    std::vector<foundation::URL> links;
    links.reserve(results.size());
    for (const auto& result : results) {
        links.push_back(result.url);
    }
    QZDownloadsController::shared()->processLinks(links);
    std::weak_ptr<QZGuidedExtractionWindowController> weak = weak_from_this();
    foundation::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) {
            self->_isAddingLinksToQueue = false;
        }
    });
}

bool QZGuidedExtractionWindowController::windowShouldClose(appkit::Window&) {
    if (_results.size() < kResultsWorthAsking || !QZPrefs::warnWhenClosingUGEWithResults) {
        return true;
    }
    auto alert = appkit::Alert::make();
    alert->setMessageText(
        Localized("There are multiple results that you haven't added to the queue yet. Do you "
                  "want to close this window?"));
    alert->setInformativeText(Localized("Closing this window will discard those results."));
    alert->setShowsSuppressionButton(true);
    alert->addButton(Localized("Cancel"));
    alert->addButton(Localized("Close"));
    const auto response = alert->runModal();
    if (alert->isSuppressionChecked()) {
        QZPreferences::shared()->perform([] { QZPrefs::warnWhenClosingUGEWithResults = false; });
    }
    return response == appkit::alertSecondButtonReturn;
}

void QZGuidedExtractionWindowController::windowWillClose(appkit::Window&) {
    // Keep this object alive to the end of the call even though the class lets go.
    auto keep = shared_from_this();
    if (_shared.get() == this) {
        _shared.reset();
    }
}
