#pragma once
// The guided-extraction window against the recording page view: a fresh
// engine state, a scripted presenter, recorded help pages and shortcuts to
// the window's page view and its page.
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/KestroCore/UGECore.h"
#include "interfaces/KestroCore/WKWebViewProvider.h"
#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/ScriptedPresenter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/webkit/RecordingWebViewEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class GuidedExtractionTest : public ::testing::Test {
protected:
    using Controller = QZGuidedExtractionWindowController;

    void SetUp() override {
        appkit::Application::resetSharedForTesting();
        presenter = appkit::ScriptedPresenter::install();
        webkit::WebView::resetForTesting();
        UGECore::resetSharedForTesting();
        Controller::_shared.reset();
        Controller::needsDesktopSessionHandler = {};
        // The first-run help has a test of its own.
        foundation::UserDefaults::standard().set(foundation::Value(true), Controller::kFirstRunKey);
        // The help pages the window opens.
        for (const auto* name : {"uge.html", "overview.html"}) {
            const auto folder = HelpBookManager::shared()->helpFolder();
            std::filesystem::create_directories(folder);
            std::ofstream(folder / name) << "<html></html>";
        }
        HelpBookManager::shared()->setOpener([this](const foundation::URL& page) {
            helpPages.push_back(page.lastPathComponent());
            return true;
        });
    }
    void TearDown() override {
        if (auto controller = Controller::_shared) {
            controller->window()->close();
        }
        Controller::_shared.reset();
        foundation::RunLoop::main().runUntilIdle();
        HelpBookManager::shared()->setOpener({});
        QZDownloader::setAdditionalDownloadersForTesting({});
        webkit::WebView::resetForTesting();
        UGECore::resetSharedForTesting();
        appkit::Application::resetSharedForTesting();
    }

    static foundation::URL url(const std::string& text) { return *foundation::URL::make(text); }
    // A site class of the engine that claims the links of `host` (none: no links).
    static QZDownloaderClass siteClass(std::string name, std::string host = {}) {
        QZDownloaderClass site;
        site.className = name + "Downloader";
        site.siteName = std::move(name);
        site.canHandle = [host](const foundation::URL& link) { return !host.empty() && link.host() == host; };
        return site;
    }

    // The open window, made by show().
    static std::shared_ptr<Controller> open() {
        Controller::show();
        return Controller::_shared;
    }
    static std::shared_ptr<WKWebViewProvider> provider(Controller& controller) {
        return std::dynamic_pointer_cast<WKWebViewProvider>(controller.existingWebViewProvider());
    }
    static webkit::RecordingWebViewEngine& page(Controller& controller) {
        return webkit::RecordingWebViewEngine::of(*provider(controller)->webView());
    }
    // Lets the resource processor's queue and the main queue finish.
    static void settle(Controller& controller) {
        auto processor = controller.resourceProcessor();
        EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return processor->pendingCount() == 0; }, 10));
        foundation::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<appkit::ScriptedPresenter> presenter;
    std::vector<std::string> helpPages;
};
