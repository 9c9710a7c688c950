// The history window's export and import: the questions and panels, and the
// progress sheet of the running job (its work is QZHistoryOperations).
#include "app/src/ui/history/QZHistoryOperations.h"
#include "app/src/ui/history/QZHistoryWindowController.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/SavePanel.h"

namespace {

const std::vector<std::string> kXMLFileTypes = {"xml"};

} // namespace

void QZHistoryWindowController::exportHistory(appkit::Control&) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(
        Localized("Do you want the preview images to be included in the exported XML file?"));
    alert->setInformativeText(
        Localized("The resulting file may be much larger and the export can take longer time."));
    alert->addButton(Localized("Ignore Images"));
    alert->addButton(Localized("Include Images"));
    addCancelButton(*alert);
    std::weak_ptr<QZHistoryWindowController> weak = weak_from_this();
    alert->beginSheetModal(*window(), [weak](appkit::ModalResponse response) {
        auto self = weak.lock();
        if (!self || response == appkit::alertThirdButtonReturn) {
            return;
        }
        const bool includeImages = response == appkit::alertSecondButtonReturn;
        auto panel = appkit::SavePanel::make();
        panel->setAllowedFileTypes(kXMLFileTypes);
        panel->setNameFieldStringValue(kExportFileName);
        panel->beginSheetModal(*self->window(), [weak, panel, includeImages](appkit::ModalResponse answer) {
            auto owner = weak.lock();
            if (owner && answer == appkit::modalResponseOK && panel->URL()) {
                owner->_export(*panel->URL(), includeImages);
            }
        });
    });
}

void QZHistoryWindowController::importFromXML(appkit::Control&) {
    auto panel = appkit::OpenPanel::make();
    panel->setAllowedFileTypes(kXMLFileTypes);
    std::weak_ptr<QZHistoryWindowController> weak = weak_from_this();
    panel->beginSheetModal(*window(), [weak, panel](appkit::ModalResponse answer) {
        auto self = weak.lock();
        if (self && answer == appkit::modalResponseOK && panel->URL()) {
            self->_import(*panel->URL());
        }
    });
}

void QZHistoryWindowController::_export(const foundation::URL& url, bool includeImages) {
    auto operation = std::make_shared<ExportOperation>(url, includeImages);
    _beginOperationSheet(operation);
    operation->exportHistory();
}

void QZHistoryWindowController::_import(const foundation::URL& url) {
    auto operation = std::make_shared<ImportOperation>(url);
    _beginOperationSheet(operation);
    operation->startImport();
}

void QZHistoryWindowController::_beginOperationSheet(const std::shared_ptr<OperationBase>& operation) {
    auto progress = QZOperationProgressWindowController::operationProgressWindowController(operation);
    // The sheet tells the window when it has ended.
    progress->setDelegate(weak_from_this());
    progress->beginSheet(*window());
    _operationProgressWindowController = progress;
}

void QZHistoryWindowController::progressableOperationDidFinish(QZProgressableOperation& operation) {
    _operationProgressWindowController.reset();
    if (dynamic_cast<ImportOperation*>(&operation)) {
        _reload();
    }
}
