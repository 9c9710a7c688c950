#pragma once
// The main window's queue controller: the queue controller base with what the
// main window itself does as downloads come and go. It switches between the
// empty-queue drop zone and the queue, shows a loading indicator while the
// engine works through links, keeps the computer awake (one power assertion
// per running download), shows the number of finished downloads as the Dock
// badge, keeps the Dock progress and the Touch Bar's queue controls current,
// and announces additions and starts to assistive technology.
//
// When a download ends (QZMainWindowQueueManager+Finish.cpp) it posts the
// notification, hands the file to the music library when asked to, counts and
// records successes, and once nothing is left to do it puts the computer to
// sleep or quits, when the user asked for that. When link processing leaves
// links nobody could handle (QZMainWindowQueueManager+LinkProcessing.cpp) it
// offers the ways on: a market integration, the guided extraction, or a
// support request.
//
// Made with create<T>() before the interface's outlets are set; set-up runs
// in awakeFromNib(). Main thread only.
//
//     auto queue = QZQueueManagerBase::create<QZMainWindowQueueManager>();
//     queue->collectionView = collectionView;
//     queue->window = mainWindow;
//     queue->_canvas = dropZone;
//     queue->awakeFromNib();
#include "app/src/ui/preferences/custom_integrations/CustomIntegrationsOnlineRegistry.h"
#include "app/src/ui/util/progress/QZProgressObservers.h"
#include "app/src/ui/util/queue/QZQueueManagerBase.h"
#include "interfaces/Hushmark/HMDropZoneView.h"
#include "interfaces/Hushmark/HMMediaAppsAppleScriptSupport.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCoreUI/QZPowerAssertion.h"
#include "interfaces/QZCoreUI/QZView.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Control.h"
#include "platform/appkit/ModalResponse.h"
#include "platform/appkit/ProgressIndicator.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// `kestro --quit-when-done`: the queue's quit-when-done setting holds for
// this run without being stored, and the run ends with its queue even after
// failures; what it counts gives the program's exit status.
struct QZQuitWhenDoneRun {
    bool enabled = false;
    // Downloads that ended with an error during the run, and links nobody
    // could handle.
    std::size_t failures = 0;
    // The end of the queue ended the run (not a quit before it).
    bool queueEnded = false;
    // 0 when the queue ended with every download of the run finished, else 1.
    [[nodiscard]] int exitStatus() const { return queueEnded && failures == 0 ? 0 : 1; }
};

class QZMainWindowQueueManager : public QZQueueManagerBase, public QZLinkProcessingProgressObserver {
public:
    using ProcessedURL = QZDownloadsController::ProcessedURL;

    // What the queue asks of the application delegate, which sits above this
    // library: the delegate installs both at launch; until then neither does
    // anything.
    struct ApplicationDelegateCalls {
        // QZAppDelegate.sharedDelegate.scheduleNotification(for:)
        std::function<void(const std::shared_ptr<QZDownloader>&)> scheduleNotification;
        // QZAppDelegate.sharedDelegate.askForRatings()
        std::function<void()> askForRatings;
    };
    static inline ApplicationDelegateCalls applicationDelegate;

    // `kestro --quit-when-done` (see QZQuitWhenDoneRun).
    static inline QZQuitWhenDoneRun quitWhenDoneRun;
    // The end-of-queue check one second from now: for a run whose links
    // bring no download at all, or none that is still to finish.
    void scheduleEndOfQueueCheck();

    // Drop-zone modes used here (HMDropZoneView::Mode raw values 0 and 2).
    static constexpr auto kEmptyQueueMode = HMDropZoneView::Mode::empty;
    static constexpr auto kQueueShownMode = HMDropZoneView::Mode::compact;
    static constexpr long kMaximumNumberOfColumns = 10;
    // Seconds between the last removal and the switch back to the drop zone.
    static constexpr double kDropZoneDelay = 0.25;
    // Seconds between the last finish and the end-of-queue actions, and
    // further seconds before quitting when the media converter takes the file.
    static constexpr double kEndOfQueueDelay = 1.0;
    static constexpr double kConverterQuitDelay = 6.0;
    // The successful download after which the rating request comes.
    static constexpr std::int64_t kRatingRequestDownloadCount = 10;
    static constexpr const char* kPowerAssertionNamePrefix = "QZDownloadInProgress: ";
    static constexpr const char* kShowLoadingPopoverAction = "_showLoadingPopover:";
    static constexpr const char* kMusicLibraryPlaylist = "Library";
    static constexpr const char* kMarketImportEvent = "kestro.custom.integration.import";

    ~QZMainWindowQueueManager() override;

    // Outlets (the interface's builder sets them before awakeFromNib()).
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<appkit::Button> _supportButton;
    std::weak_ptr<appkit::TextField> _loadingIndicatorLabel;
    std::weak_ptr<appkit::ProgressIndicator> _loadingIndicatorView;
    std::weak_ptr<QZView> _windowLoadingIndicatorView;
    // The application's QZDropZoneView, held by the kit's type.
    std::shared_ptr<HMDropZoneView> _canvas;

    // Set-up, once however often it is called.
    void awakeFromNib() override;

    // QZQueueManagerBase.
    void updateStatisticsLabel() override;
    void downloaderDidUpdateProgress(const std::shared_ptr<QZDownloader>& downloader,
                                     const QZDownloader::Progress& progress) override;
    void downloaderDidBegin(const std::shared_ptr<QZDownloader>& downloader) override;
    void downloaderDidFinish(const std::shared_ptr<QZDownloader>& downloader) override;
    void queueDidAddDownloader(const std::shared_ptr<QZDownloader>& downloader) override;
    void queueDidRemoveDownloader(const std::shared_ptr<QZDownloader>& downloader) override;

    // QZLinkProcessingProgressObserver.
    void linkProcessingDidBegin() override;
    // linkProcessingDidEnd(failingToProcess:)
    void linkProcessingDidEnd(const std::vector<ProcessedURL>& failed) override;

    // The drop zone while the engine's queue is empty, else the queue.
    void _showTableView();
    // The Clear button and the start/stop segments of the Touch Bar.
    void _updateTouchBarControls();
    // Gives every power assertion back (at termination and release).
    void _cancelPowerAssertions();
    // The loading indicator's click: explains the wait and offers a reset.
    void _showLoadingPopover(appkit::Control& sender);
    // The one-time help after the first failure that was not a cancellation.
    void _showSupportButtonHelpPopover(const std::shared_ptr<QZDownloader>& downloader);
    // Hands the finished file to the music library.
    void _addFileToiTunes(const std::shared_ptr<QZDownloader>& downloader);
    // The question alert's answer for the links that were not handled.
    void _handleLinkProcessingFailUserResponse(appkit::ModalResponse response,
                                               const std::vector<ProcessedURL>& failed);

    [[nodiscard]] const std::vector<std::shared_ptr<QZPowerAssertion>>& powerAssertions() const {
        return _powerAssertions;
    }

    // The media kind the music library files a download under: the stored
    // kind, a show when the metadata names one, audio for audio-only
    // post-processing or an audio format; a stored home video stays one
    // unless the download belongs to a show.
    [[nodiscard]] static HMMediaAppsAppleScriptSupport::VideoKind
    mediaKind(HMMediaAppsAppleScriptSupport::VideoKind stored, const std::optional<std::string>& showName,
              QZDownloader::PostProcessingOption option, QZPostprocessingPreference globalPreference,
              std::optional<QZVideoQuality::Format> selectedFormat);
    // The support request's prefilled message for the links (the first one
    // fills the link field; the others are listed).
    [[nodiscard]] static std::string supportRequestMessage(const std::vector<ProcessedURL>& failed);
    // Only web pages go to the guided-extraction window.
    [[nodiscard]] static bool opensInGuidedExtraction(const foundation::URL& url);

protected:
    friend class QZQueueManagerBase;
    QZMainWindowQueueManager() = default;
    void _init(std::shared_ptr<QZProgressManager> progressManager) override;

private:
    [[nodiscard]] std::shared_ptr<QZMainWindowQueueManager> _self();
    [[nodiscard]] appkit::ScrollView* _scrollView() const;
    void _setDropZoneMode(HMDropZoneView::Mode mode);
    void _makeFirstResponder(appkit::Responder* responder);
    void _setLoadingIndicatorShown(bool shown);
    void _updateDockProgress();
    // Stops and forgets the assertions taken for `downloader`.
    void _releasePowerAssertions(const QZDownloader& downloader);
    void _endOfQueueCheck(const std::shared_ptr<QZDownloader>& downloader);

    // Links that could not be handled.
    void _handleFailedLinks(const std::vector<ProcessedURL>& failed);
    void _showMarketOffer(const foundation::URL& link, const CustomIntegrationsOnlineRegistry::Entry& entry);
    void _handleMarketOfferResponse(appkit::ModalResponse response, const foundation::URL& link,
                                    const CustomIntegrationsOnlineRegistry::Entry& entry);
    void _showQuestionAlert(const std::vector<ProcessedURL>& failed);
    static void _openInGuidedExtraction(const foundation::URL& url);
    // As a sheet on the main window while it is visible, modally otherwise;
    // `answer` gets the response either way.
    void _runAlert(const std::shared_ptr<appkit::Alert>& alert,
                   std::function<void(appkit::ModalResponse)> answer);

    bool _didWakeFromNib = false;
    std::vector<std::shared_ptr<QZPowerAssertion>> _powerAssertions;
    std::shared_ptr<appkit::Control> _loadingIndicatorControl;
    foundation::NotificationCenter::Token _willTerminateObservation;
};
