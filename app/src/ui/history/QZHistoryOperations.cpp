#include "app/src/ui/history/QZHistoryOperations.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZXMLNode.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/XMLDocument.h"

#include <algorithm>
#include <exception>

namespace {

void showErrorAlert(const foundation::Error& error) {
    appkit::Alert::withError(error)->runModal();
}

// What a failed write reports when it did not come as a foundation error.
foundation::Error asError(const std::exception& exception) {
    return foundation::Error(foundation::kCocoaErrorDomain, 512, Localized("The file couldn't be saved."),
                             exception.what());
}

} // namespace

// ---- base ----------------------------------------------------------------------

void QZHistoryWindowController::OperationBase::_reportProgress(std::optional<std::int64_t> step,
                                                               std::optional<std::string> actionName) {
    auto self = shared_from_this();
    foundation::DispatchQueue::main().async([self, step, actionName = std::move(actionName)] {
        if (step) {
            self->_currentStep = std::max(self->_currentStep, *step);
        }
        if (actionName) {
            self->_currentActionName = *actionName;
        }
        if (auto d = self->delegate()) {
            d->progressableOperationDidUpdateProgress(*self);
        }
    });
}

void QZHistoryWindowController::OperationBase::_reportEnd(std::function<void()> before) {
    auto self = shared_from_this();
    foundation::DispatchQueue::main().async([self, before = std::move(before)] {
        if (before) {
            before();
        }
        if (auto d = self->delegate()) {
            d->progressableOperationDidFinish(*self);
        }
    });
}

void QZHistoryWindowController::OperationBase::_runInBackground(std::function<void(OperationBase&)> body) {
    auto self = shared_from_this();
    foundation::DispatchQueue::global().async([self, body = std::move(body)] { body(*self); });
}

// ---- export ----------------------------------------------------------------------

QZHistoryWindowController::ExportOperation::ExportOperation(foundation::URL url, bool includeImages)
    : OperationBase(std::move(url)), _store(QZCompletedDownloadsController::shared()),
      _includeImages(includeImages) {
    _currentActionName = Localized("Exporting...");
    auto records = _store->fetchAllCompletedDownloads();
    _completedDownloads.reserve(records.size());
    _objectIDs.reserve(records.size());
    for (const auto& record : records) {
        auto copy = std::make_shared<QZCompletedDownload>();
        copy->title = record->title;
        copy->date = record->date;
        copy->refererURL = record->refererURL;
        copy->originalWebSiteURLString = record->originalWebSiteURLString;
        copy->width = record->width;
        copy->height = record->height;
        copy->firstFileURL = record->firstFileURL;
        _completedDownloads.push_back(std::move(copy));
        _objectIDs.push_back(record->objectID());
    }
}

void QZHistoryWindowController::ExportOperation::exportHistory() {
    _runInBackground([](OperationBase& operation) { static_cast<ExportOperation&>(operation)._body(); });
}

void QZHistoryWindowController::ExportOperation::_body() {
    auto document = foundation::XMLDocument::makeWithRootElement("downloads");
    auto root = *document.rootElement();
    // The images are read through a context of the worker's own.
    auto context = _includeImages ? _store->createBackgroundContext() : nullptr;
    const std::int64_t count = numberOfSteps();
    for (std::int64_t i = 0; i < count; ++i) {
        if (isCancelled()) {
            _reportEnd();
            return;
        }
        auto& record = _completedDownloads[static_cast<std::size_t>(i)];
        const auto& objectID = _objectIDs[static_cast<std::size_t>(i)];
        if (context && objectID) {
            record->setPreviewImage(context->fetchPreviewImage(*objectID));
        }
        record->appendXMLRepresentation(root, _includeImages);
        // The element holds the image now; the copy need not.
        record->setPreviewImage(std::nullopt);
        if (i % kProgressInterval == 0) {
            _reportProgress(i);
        }
    }
    _reportProgress(count, Localized("Writing file..."));

    std::optional<foundation::Error> failure;
    try {
        // A temporary file beside the target, renamed over it: an export
        // that fails half-way leaves the previous file as it was.
        foundation::FileManager::defaultManager().writeAtomically(url().path(), document.xmlData(true));
    } catch (const foundation::Error& error) {
        failure = error;
    } catch (const std::exception& exception) {
        failure = asError(exception);
    }
    if (failure) {
        _reportEnd([error = *failure] { showErrorAlert(error); });
        return;
    }
    _reportEnd();
}

// ---- import ----------------------------------------------------------------------

QZHistoryWindowController::ImportOperation::ImportOperation(foundation::URL url)
    : OperationBase(std::move(url)), _store(QZCompletedDownloadsController::shared()) {
    _currentActionName = Localized("Reading XML File...");
}

void QZHistoryWindowController::ImportOperation::startImport() {
    _runInBackground([](OperationBase& operation) { static_cast<ImportOperation&>(operation)._body(); });
}

void QZHistoryWindowController::ImportOperation::_body() {
    // Never a DTD, an entity or the network (the foundation's reader), and
    // no more than kMaximumFileSize bytes.
    std::optional<foundation::XMLDocument> document;
    try {
        document = foundation::XMLDocument::parseFile(url().path(), kMaximumFileSize);
    } catch (const foundation::Error& error) {
        _reportEnd([error] { showErrorAlert(error); });
        return;
    }

    std::vector<foundation::XMLNode> elements;
    try {
        for (auto& node : document->nodes("downloads/download")) {
            if (node.isElement()) {
                elements.push_back(std::move(node));
            }
        }
    } catch (const foundation::Error&) {
    }
    if (elements.empty()) {
        _reportEnd([] {
            auto alert = appkit::Alert::make();
            alert->setMessageText(Localized("There are no downloads in this XML document."));
            addOKButton(*alert);
            alert->runModal();
        });
        return;
    }

    auto self = std::static_pointer_cast<ImportOperation>(shared_from_this());
    const auto count = static_cast<std::int64_t>(elements.size());
    foundation::DispatchQueue::main().async([self, count] { self->_numberOfElements = count; });
    _reportProgress(std::nullopt, Localized("Importing..."));

    // A context of the import's own: its records stay pending until it
    // saves, and it sees them when it looks for duplicates, so a link that
    // comes twice in one file is stored once.
    auto context = _store->createBackgroundContext();
    auto save = [&context] {
        try {
            context->save();
        } catch (const foundation::Error& error) {
            QZLog("Failed to save imported downloads: " + error.description + " " + error.failureReason);
        }
    };
    for (std::int64_t i = 0; i < count; ++i) {
        if (isCancelled()) {
            context->rollback();
            _reportEnd();
            return;
        }
        const auto& element = elements[static_cast<std::size_t>(i)];
        auto text = stringValueOfFirstNodeOnXPath(element, "url");
        auto link = text ? foundation::URL::make(*text) : std::nullopt;
        if (!link) {
            QZLog("No URL in " + element.xmlString() + ".");
            continue;
        }
        bool known = false;
        try {
            known = context->findDuplicity(*link, QZDuplicityLevel::exactAddress) != nullptr;
        } catch (const foundation::Error& error) {
            QZLog("Failed to search the download history: " + error.description + " " + error.failureReason);
        }
        if (known) {
            QZLog("Skipping " + link->absoluteString() + " as it's already in the history.");
            continue;
        }
        auto record = context->insertNewCompletedDownload();
        if (!record->load(element)) {
            QZLog("Failed to load completed download from " + element.xmlString());
            context->deleteObject(record);
            continue;
        }
        if (i % kProgressInterval == 0) {
            _reportProgress(i);
            save();
        }
    }
    save();
    _reportEnd();
}
