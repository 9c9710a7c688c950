#pragma once
// The Import window: the user picks a CSV or XML link list and queues it.
// Its downloaders go to the engine's queue directly, titles and folders
// included; links that nothing can download are listed in an alert first.
//
// runModalWindow() is how the Import command and the open-links sheet show
// it: a window around a new controller, without close, minimise and resize
// buttons, with a transparent title bar, run application-modal until the
// import succeeds or the user cancels.
#include "app/src/ui/util/intake/QZLinkListParser.h"
#include "app/src/ui/util/intake/QZURLToImport.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/ModalResponse.h"
#include "platform/appkit/PathControl.h"
#include "platform/appkit/ViewController.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <vector>

class ImportFromFileViewController final : public appkit::ViewController {
public:
    using URLToImport = QZURLToImport;
    using Parser = QZLinkListParser;

    static constexpr const char* kNibName = "ImportFromFileViewController";
    static constexpr const char* kWindowTitle = "Import";
    static constexpr const char* kHelpPage = "import";

    ImportFromFileViewController();

    // The window around a new controller, run modally; its answer.
    static appkit::ModalResponse runModalWindow();

    // Outlets, connected when the view loads.
    std::weak_ptr<appkit::Button> _importButton;
    std::weak_ptr<appkit::PathControl> _pathControl;
    // Follows the path control's URL for as long as the controller lives.
    foundation::NotificationCenter::Token _urlObservation;

    // Actions.
    // Chooses a list file in an open panel hung from the window.
    void open();
    // Reads the chosen file and queues it.
    void importFile();
    void cancel();
    void showHelp();

    void viewDidAppear() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void _import(const std::vector<URLToImport>& imports);
    void _close();
};
