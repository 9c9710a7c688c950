/*
 * Runs the Import window from the choice of a file to the queued downloads. runModalWindow()
 * blocks in a modal session; once the view appears, a file panel opens, its choice lands in the
 * path control, and the control's change notification enables the Import button. importFile()
 * parses the file, and _import() builds the downloaders, reports skipped links and queues the rest
 * before _close() ends the session. The path control holds the chosen URL for all of these steps.
 */
#include "app/src/intake/ImportFromFileViewController.h"

#include "app/src/ui/util/intake/QZIntakeEngine.h"

#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"

namespace {

// The frames in loadView() are fixed numbers made for this size, so both change together: the
// Import button ends at 350 + 90 = 440, which leaves a margin of 20.
constexpr appkit::Size kContentSize{460, 150};

std::string skippedLine(const QZURLToImport& entry) {
    return entry.title + " [" + entry.url.absoluteString() + "]";
}

} // namespace

ImportFromFileViewController::ImportFromFileViewController() {
    setTitle(Localized(kWindowTitle));
    setPreferredContentSize(kContentSize);
}

// The local pointer keeps the controller alive while the session blocks. Import and cancel both
// end in the same stopModal() call, so the response does not tell them apart.
appkit::ModalResponse ImportFromFileViewController::runModalWindow() {
    auto controller = std::make_shared<ImportFromFileViewController>();
    auto window =
        std::make_shared<appkit::Window>(appkit::Rect{{0, 0}, kContentSize}, appkit::WindowStyle::titled);
    window->setTitlebarAppearsTransparent(true);
    window->setTitle(Localized(kWindowTitle));
    window->setContentViewController(controller);
    window->center();
    const auto response = appkit::Application::shared()->runModal(*window);
    window->orderOut();
    return response;
}

void ImportFromFileViewController::loadView() {
    auto view = std::make_shared<appkit::View>(appkit::Rect{{0, 0}, kContentSize});
    auto pathControl = std::make_shared<appkit::PathControl>(appkit::Rect{20, 96, 320, 24});
    pathControl->setIdentifier("path");
    auto choose = appkit::Button::make(Localized("Choose..."));
    choose->setIdentifier("choose");
    choose->setFrame({350, 94, 90, 28});
    auto help = appkit::Button::make("?");
    help->setIdentifier("help");
    help->setFrame({20, 16, 28, 28});
    auto cancelButton = appkit::Button::make(Localized("Cancel"));
    cancelButton->setIdentifier("cancel");
    cancelButton->setFrame({250, 16, 90, 28});
    auto importButton = appkit::Button::make(Localized("Import"));
    importButton->setIdentifier("import");
    importButton->setFrame({350, 16, 90, 28});
    // Enabled while a file is chosen.
    importButton->setEnabled(false);
    // The vector's element type is spelled out because the pointers have different types, from
    // which a bare braced list could not deduce one.
    for (const std::shared_ptr<appkit::View>& subview :
         std::vector<std::shared_ptr<appkit::View>>{pathControl, choose, help, cancelButton, importButton}) {
        view->addSubview(subview);
    }

    // The actions live in buttons that the controller's own view holds, so a strong pointer in
    // them would form a cycle and keep the controller alive. shared_from_this() also requires that
    // a shared_ptr already owns the controller, as in runModalWindow().
    const std::weak_ptr<ImportFromFileViewController> weak =
        std::static_pointer_cast<ImportFromFileViewController>(shared_from_this());
    const auto bind = [weak](appkit::Button& button, const char* actionName,
                             void (ImportFromFileViewController::*method)()) {
        button.setAction(actionName, [weak, method](appkit::Control&) {
            if (auto controller = weak.lock()) {
                ((*controller).*method)();
            }
        });
    };
    bind(*choose, "open:", &ImportFromFileViewController::open);
    bind(*importButton, "importFile:", &ImportFromFileViewController::importFile);
    bind(*cancelButton, "cancel:", &ImportFromFileViewController::cancel);
    bind(*help, "showHelp:", &ImportFromFileViewController::showHelp);
    // These outlets are weak because the view owns the controls as its subviews; users have to
    // lock() them and cope with null.
    _pathControl = pathControl;
    _importButton = importButton;
    setView(view);
}

void ImportFromFileViewController::viewDidLoad() {
    localize(*view(), foundation::Bundle::main());
    auto pathControl = _pathControl.lock();
    const std::weak_ptr<ImportFromFileViewController> weak =
        std::static_pointer_cast<ImportFromFileViewController>(shared_from_this());
    // Passing the path control as the sender limits the observation to this window's control. The
    // handler reads the URL anew each time, so clearing it disables the Import button again.
    _urlObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        appkit::PathControl::urlDidChangeNotification, pathControl.get(),
        [weak](const foundation::Notification&) {
            auto controller = weak.lock();
            if (!controller) {
                return;
            }
            auto button = controller->_importButton.lock();
            auto control = controller->_pathControl.lock();
            if (button && control) {
                button->setEnabled(control->url().has_value());
            }
        });
}

void ImportFromFileViewController::viewDidAppear() {
    // The window opens with the file chooser in front.
    open();
}

// Runs when the view appears and again for the Choose button. A view outside a window has nothing
// to hang the sheet from, so the call does nothing.
void ImportFromFileViewController::open() {
    auto* window = view()->window();
    if (!window) {
        return;
    }
    auto panel = appkit::OpenPanel::make();
    panel->setAllowedFileTypes({"csv", "xml"});
    const std::weak_ptr<ImportFromFileViewController> weak =
        std::static_pointer_cast<ImportFromFileViewController>(shared_from_this());
    // The handler runs after open() has returned; capturing the panel keeps it available for its
    // URL. Cancelling leaves an earlier choice in the path control.
    panel->beginSheetModal(*window, [weak, panel](appkit::ModalResponse response) {
        auto controller = weak.lock();
        if (!controller || response != appkit::modalResponseOK) {
            return;
        }
        if (auto control = controller->_pathControl.lock()) {
            control->setURL(panel->URL());
        }
    });
}

void ImportFromFileViewController::importFile() {
    auto control = _pathControl.lock();
    if (!control || !control->url()) {
        return;
    }
    const auto file = *control->url();
    // The panel's type filter covers just the files picked there, so the parser's own test decides
    // before anything is read.
    if (!Parser::isLinkListFile(file)) {
        return;
    }
    std::vector<URLToImport> imports;
    try {
        imports = Parser(file).imports();
    } catch (const foundation::Error& error) {
        // The window stays open for another choice.
        appkit::Alert::withError(error)->runModal();
        return;
    }
    _import(imports);
}

// A file without entries returns early and leaves the window open for another choice. Past that
// point the window closes, even when every link was skipped.
void ImportFromFileViewController::_import(const std::vector<URLToImport>& imports) {
    if (imports.empty()) {
        auto alert = appkit::Alert::make();
        alert->setMessageText(Localized("No content found in the selected file."));
        alert->setInformativeText(Localized("Please verify the file format and try again."));
        addOKButton(*alert);
        alert->runModal();
        return;
    }
    const auto imported = QZDownloadersForImports(imports);
    if (!imported.skipped.empty()) {
        std::string lines;
        for (const auto& entry : imported.skipped) {
            // The line break goes in front of each entry but the first, so two skipped links give
            // two bulleted lines with no empty line at the end.
            lines += (lines.empty() ? "• " : "\n• ") + skippedLine(entry);
        }
        auto alert = appkit::Alert::make();
        alert->setMessageText(
            Localized("Some links were skipped as Kestro does not know how to process them."));
        alert->setInformativeText(lines);
        addOKButton(*alert);
        alert->runModal();
    }
    QZIntakeEngine::shared().addDownloaders(imported.downloaders);
    _close();
}

void ImportFromFileViewController::cancel() {
    _close();
}

void ImportFromFileViewController::showHelp() {
    (void)HelpBookManager::shared()->openPage(kHelpPage, "html");
}

// Ending the modal session lets runModal() return in runModalWindow(); closing the window alone is
// a separate step, skipped when the view has no window.
void ImportFromFileViewController::_close() {
    appkit::Application::shared()->stopModal();
    if (auto* window = view()->window()) {
        window->close();
    }
}
