#pragma once
// A browser for the handler's tests: windows, tabs and pages described in a
// table, answers delivered later on the main queue (as a real browser's
// arrive), and every message to a page script recorded.
#include "safari_plugin/SafariServices/SafariBrowser.h"
#include "safari_plugin/SafariServices/SafariObjects.h"

#include "platform/foundation/JSON.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScriptedBrowser final : public safariservices::Browser,
                              public std::enable_shared_from_this<ScriptedBrowser> {
public:
    struct WindowEntry {
        std::optional<int> activeTab;
        std::vector<int> tabs;
    };
    struct TabEntry {
        std::optional<int> page;
        std::optional<int> window;
    };
    struct PageEntry {
        // nullopt: the page has no properties; a properties object whose
        // url is nullopt has no address.
        std::optional<std::optional<std::string>> url;
        std::optional<int> tab;
    };
    struct DispatchedMessage {
        foundation::JSON page;
        std::string name;
        foundation::JSON userInfo;
    };

    std::map<int, WindowEntry> windows;
    std::map<int, TabEntry> tabs;
    std::map<int, PageEntry> pages;

    // A window `window` whose tabs each show one page at `urls` (nullopt: a
    // tab without a page); tab and page ids count up from window*10+1.
    void addWindow(int window, const std::vector<std::optional<std::string>>& urls,
                   std::size_t activeIndex = 0);

    [[nodiscard]] std::shared_ptr<safariservices::Window> window(int id);
    [[nodiscard]] std::shared_ptr<safariservices::Page> page(int id);

    void ask(safariservices::BrowserQuery query, const foundation::JSON& subject,
             std::function<void(const foundation::JSON&)> answer) override;
    void dispatchMessageToScript(const foundation::JSON& page, const std::string& name,
                                 const foundation::JSON& userInfo) override;

    std::vector<DispatchedMessage> dispatched;
    std::vector<std::string> questions; // "getActiveTab 1", in order
};
