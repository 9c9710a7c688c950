/*
 * Lets the intake code run for real while everything it hands on is caught. Links and downloaders
 * end up in the recording engine, site warnings in a list of the fixture, alerts in the presenter
 * and log lines in a capture. The engine and the site warnings also write to one common list of
 * events, which shows the order between them. All this is installed globally in SetUp and taken
 * out in TearDown, so code under test finds it without being given it.
 */
#pragma once
// What the intake tests share: an engine that records what it is handed, a
// fresh application with a scripted presenter, the log captured, and small
// file and pasteboard makers.
#include "app/src/ui/util/intake/QZDragOperationProcessor.h"
#include "app/src/ui/util/intake/QZIntakeEngine.h"

#include "interfaces/QZCoreUI/QZMessageCenter.h"
#include "interfaces/Updating/BWUpdateProvider.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/ScriptedPresenter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace foundation {
// Readable failures.
inline void PrintTo(const URL& url, std::ostream* out) {
    *out << url.absoluteString();
}
} // namespace foundation

namespace intaketest {

// Records and does nothing more: links do not turn into downloaders, and added downloaders do not
// join `queue`, which holds only what a test puts there.
class RecordingEngine final : public QZIntakeEngine {
public:
    struct ProcessCall {
        std::vector<foundation::URL> links;
        std::optional<foundation::URL> customDestination;
        QZDownloader::PostProcessingOption postprocessing;
    };

    void processLinks(const std::vector<foundation::URL>& links,
                      std::optional<foundation::URL> customDestination,
                      QZDownloader::PostProcessingOption customPostprocessing) override {
        processCalls.push_back({links, std::move(customDestination), customPostprocessing});
        events.push_back("processLinks");
    }
    void addDownloaders(const std::vector<std::shared_ptr<QZDownloader>>& downloaders) override {
        // An empty list is recorded too, so the number of entries is the number of calls and not
        // of calls that brought something.
        addCalls.push_back(downloaders);
        events.push_back("addDownloaders");
    }
    [[nodiscard]] std::vector<std::shared_ptr<QZDownloader>> downloaders() const override { return queue; }

    // Every link of every processLinks call, in order.
    [[nodiscard]] std::vector<foundation::URL> processedLinks() const {
        // Loses the borders between calls; use `processCalls` where it matters how the links were
        // grouped.
        std::vector<foundation::URL> all;
        for (const auto& call : processCalls) {
            all.insert(all.end(), call.links.begin(), call.links.end());
        }
        return all;
    }

    std::vector<ProcessCall> processCalls;
    std::vector<std::vector<std::shared_ptr<QZDownloader>>> addCalls;
    std::vector<std::shared_ptr<QZDownloader>> queue;
    // Call names in the order they happened. The fixture's site warnings add theirs here as well.
    std::vector<std::string> events;
};

class IntakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        appkit::Application::resetSharedForTesting();
        presenter = appkit::ScriptedPresenter::install();
        engine = std::make_shared<RecordingEngine>();
        // A processor is made without being told its engine, so the recording one has to be
        // installed before a test uses any.
        QZIntakeEngine::install(engine);
        QZMessageCenter::resetSharedForTesting();
        BWUpdateProvider::resetSharedForTesting();
        // Takes the place of the real warnings. It holds `this`, so TearDown must remove it before
        // the fixture goes.
        QZDragOperationProcessor::setSiteWarningsForTesting(
            [this](const std::vector<foundation::URL>& links) {
                siteWarnings.push_back(links);
                engine->events.push_back("siteWarnings");
            });
        // Started last, so the tests look only at what is logged from here on.
        log = std::make_unique<foundation::log::Capture>();
    }

    void TearDown() override {
        // Work may still wait on the main run loop, such as the site warnings that follow accepted
        // links. It has to run while the engine, the hook and the log are in place, or it would
        // run into the next test.
        foundation::RunLoop::main().runUntilIdle();
        log.reset();
        QZDragOperationProcessor::setSiteWarningsForTesting({});
        // SetUp does not install this one, but a test may; clearing it here keeps it from the next
        // test.
        QZDragOperationProcessor::setLinkDetectionForTesting({});
        QZIntakeEngine::install(nullptr);
        QZMessageCenter::resetSharedForTesting();
        appkit::Application::resetSharedForTesting();
    }

    static foundation::URL url(const std::string& text) {
        auto parsed = foundation::URL::make(text);
        EXPECT_TRUE(parsed) << text;
        // A helper that returns a value cannot use ASSERT, so a bad text marks the test as failed
        // and a harmless URL lets it run on.
        return parsed ? *parsed : *foundation::URL::make("invalid:");
    }
    static std::vector<foundation::URL> urls(const std::vector<std::string>& texts) {
        std::vector<foundation::URL> result;
        for (const auto& text : texts) {
            result.push_back(url(text));
        }
        return result;
    }
    // A file in the test's folder with `bytes`, as a file URL.
    foundation::URL file(const std::string& name, const std::string& bytes) {
        const auto path = folder / name;
        testsupport::writeFile(path, bytes);
        return foundation::URL::fileURL(path);
    }
    // A private pasteboard holding one plain string.
    static std::shared_ptr<appkit::Pasteboard> stringPasteboard(const std::string& text) {
        auto pasteboard = appkit::Pasteboard::withUniqueName();
        pasteboard->writeItems({appkit::PasteboardItem::forString(text)});
        return pasteboard;
    }
    // A private pasteboard holding one item per URL (as a drag of files does).
    static std::shared_ptr<appkit::Pasteboard> urlPasteboard(const std::vector<foundation::URL>& items) {
        auto pasteboard = appkit::Pasteboard::withUniqueName();
        std::vector<appkit::PasteboardItem> written;
        for (const auto& item : items) {
            // One item per URL matters, because the code under test treats the first item
            // differently from those after it.
            written.push_back(appkit::PasteboardItem::forURL(item));
        }
        pasteboard->writeItems(std::move(written));
        return pasteboard;
    }
    [[nodiscard]] bool logged(const std::string& fragment) const { return log->contains(fragment); }

    std::shared_ptr<appkit::ScriptedPresenter> presenter;
    std::shared_ptr<RecordingEngine> engine;
    std::vector<std::vector<foundation::URL>> siteWarnings;
    std::unique_ptr<foundation::log::Capture> log;
    // GoogleTest makes a new fixture object for each test, so each test gets its own folder and
    // file names can be reused between tests.
    testsupport::TemporaryFolder folder{"intake"};
};

} // namespace intaketest
