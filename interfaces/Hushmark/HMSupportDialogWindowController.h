#pragma once
// The support dialog: one window with report pages (supportControllers, in
// the order the application gives), the settings that may explain a
// problem, a way to check for updates, and a vacation page while the maker
// is away. The application configures the shared dialog once at launch; the
// window is made on first use.
//
//   auto dialog = HMSupportDialogWindowController::shared();
//   dialog->setSupportControllers({report, std::make_shared<HMGenericSupportViewController>()});
//   dialog->showWindow(std::nullopt, "", true);                       // the page shown last
//   dialog->showWindow(HMSupportDialogWindowController::pageClass<HMGenericSupportViewController>(),
//                      "Hello,\n\n", false);                         // a page with a message
//
// A page is named by its class (pageClass<T>()): the first page whose
// dynamic type is exactly T. A non-empty message becomes the page's text and
// initial message; an empty one leaves the page's text as it is. Main thread.
#include "interfaces/Hushmark/HMDefaultVacationWarningViewController.h"
#include "interfaces/Hushmark/HMReportSendingViewController.h"
#include "interfaces/Hushmark/HMSupportTypes.h"

#include "platform/appkit/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

class HMSupportDialogWindowController final
    : public appkit::WindowDelegate,
      public std::enable_shared_from_this<HMSupportDialogWindowController> {
public:
    using PageClass = std::type_index;
    // Makes the application's vacation page for a range.
    using VacationPageFactory =
        std::function<std::shared_ptr<HMDefaultVacationWarningViewController>(const HMDateRange& range)>;

    static std::shared_ptr<HMSupportDialogWindowController> shared();
    static void resetSharedForTesting();
    template <class T> [[nodiscard]] static PageClass pageClass() { return PageClass(typeid(T)); }

    HMSupportDialogWindowController();
    ~HMSupportDialogWindowController() override;

    // Configuration.
    [[nodiscard]] std::shared_ptr<HMUpdateProvider> updateProvider() const { return _updateProvider; }
    void setUpdateProvider(std::shared_ptr<HMUpdateProvider> provider) {
        _updateProvider = std::move(provider);
    }
    [[nodiscard]] const std::set<HMDateRange>& knownVacationDateRanges() const { return _vacations; }
    void setKnownVacationDateRanges(std::set<HMDateRange> ranges) { _vacations = std::move(ranges); }
    // customVacationWarningViewControllerClass; none: the kit's default page.
    void setCustomVacationWarningViewControllerClass(VacationPageFactory factory) {
        _vacationFactory = std::move(factory);
    }
    [[nodiscard]] std::shared_ptr<HMSettingsWarningProvider> settingsWarningsProvider() const {
        return _warningsProvider.lock();
    }
    void setSettingsWarningsProvider(std::weak_ptr<HMSettingsWarningProvider> provider) {
        _warningsProvider = std::move(provider);
    }
    [[nodiscard]] const std::vector<std::shared_ptr<HMReportSendingViewController>>&
    supportControllers() const {
        return _pages;
    }
    void setSupportControllers(std::vector<std::shared_ptr<HMReportSendingViewController>> pages);

    // The window.
    [[nodiscard]] bool isWindowLoaded() const { return _window != nullptr; }
    void loadWindowIfNeeded();
    [[nodiscard]] std::shared_ptr<appkit::Window> window() const { return _window; }
    [[nodiscard]] bool isVisible() const { return _window && _window->isVisible(); }
    void close();

    // Pages.
    [[nodiscard]] std::shared_ptr<HMReportSendingViewController> selectedController() const {
        return _selected;
    }
    // The first page of the class, or null.
    [[nodiscard]] std::shared_ptr<HMReportSendingViewController> controller(PageClass pageClass) const;
    template <class T> [[nodiscard]] std::shared_ptr<T> controller() const {
        return std::static_pointer_cast<T>(controller(pageClass<T>()));
    }
    // switchToController(of:message:allowsSendingUnmodifiedMessage:): makes
    // that page the shown one (loading the window when needed); false when no
    // page has the class. The window is not brought up.
    bool switchToController(PageClass pageClass, const std::string& message,
                            bool allowsSendingUnmodifiedMessage);
    bool switchToController(std::size_t index);
    // showWindow(with:message:allowsSendingUnmodifiedMessage:): no class: the
    // page shown last (the first at first). Brings the window to the front;
    // while the maker is away it opens on the vacation page.
    void showWindow(std::optional<PageClass> pageClass, const std::string& message,
                    bool allowsSendingUnmodifiedMessage);

    // Vacation: the range that holds now, if any; the page while it is shown.
    [[nodiscard]] std::optional<HMDateRange> currentVacation() const;
    [[nodiscard]] bool isShowingVacationWarning() const {
        return _vacationPage != nullptr && _showingVacation;
    }
    [[nodiscard]] std::shared_ptr<HMDefaultVacationWarningViewController> vacationWarningController() const {
        return _vacationPage;
    }
    // Leaves the vacation page for the report pages (for the rest of the run).
    void dismissVacationWarning();

    // The settings warnings the dialog shows, as read when it was last shown.
    [[nodiscard]] const std::vector<HMSettingsWarning>& settingsWarnings() const { return _warnings; }
    // Opens the settings window at the warning's pane.
    void openSettings(const HMSettingsWarning& warning);
    // "Check for Updates": asks the update provider.
    void checkForUpdates();

    void windowWillClose(appkit::Window& window) override;

private:
    void present();

    std::shared_ptr<HMUpdateProvider> _updateProvider;
    std::set<HMDateRange> _vacations;
    VacationPageFactory _vacationFactory;
    std::weak_ptr<HMSettingsWarningProvider> _warningsProvider;
    std::vector<std::shared_ptr<HMReportSendingViewController>> _pages;
    std::shared_ptr<HMReportSendingViewController> _selected;
    std::shared_ptr<appkit::Window> _window;
    std::shared_ptr<HMDefaultVacationWarningViewController> _vacationPage;
    bool _showingVacation = false;
    bool _vacationDismissed = false;
    std::vector<HMSettingsWarning> _warnings;
};
