/*
 * Answers the extension's browser questions from three maps that refer to each other by id.
 * addWindow() fills the maps, ask() looks the subject up and posts the answer to the main queue,
 * so the run loop has to turn before a caller hears anything. An id that isn't in the maps is
 * answered with null.
 */
#include "ScriptedBrowser.h"

#include "platform/foundation/RunLoop.h"

using foundation::JSON;
using safariservices::BrowserQuery;

// Window 1 with two addresses gets tabs 11 and 12 and pages 110 and 120. Ids stay distinct for up
// to ten tabs a window: an eleventh tab in window 1 would be 21, the first tab of window 2.
void ScriptedBrowser::addWindow(int window, const std::vector<std::optional<std::string>>& urls,
                                std::size_t activeIndex) {
    WindowEntry entry;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        int tab = window * 10 + static_cast<int>(i) + 1;
        entry.tabs.push_back(tab);
        TabEntry tabEntry{std::nullopt, window};
        if (urls[i]) {
            int page = tab * 10;
            tabEntry.page = page;
            pages[page] = PageEntry{std::optional<std::string>(*urls[i]), tab};
        }
        tabs[tab] = tabEntry;
    }
    // An index past the end, or an empty list, leaves the window without an active tab.
    if (activeIndex < entry.tabs.size()) {
        entry.activeTab = entry.tabs[activeIndex];
    }
    windows[window] = entry;
}

// The id isn't looked up here. shared_from_this() needs the browser to be owned by a shared_ptr,
// otherwise it throws.
std::shared_ptr<safariservices::Window> ScriptedBrowser::window(int id) {
    return std::make_shared<safariservices::Window>(shared_from_this(), JSON(id));
}

std::shared_ptr<safariservices::Page> ScriptedBrowser::page(int id) {
    return std::make_shared<safariservices::Page>(shared_from_this(), JSON(id));
}

void ScriptedBrowser::ask(BrowserQuery query, const JSON& subject, std::function<void(const JSON&)> answer) {
    // Recorded before the lookup, so questions that end in a null answer are listed too.
    questions.push_back(std::string(safariservices::queryName(query)) + " " + subject.dump());
    JSON value = nullptr;
    int id = subject.is_number_integer() ? subject.get<int>() : -1;
    auto optionalID = [](const std::optional<int>& v) { return v ? JSON(*v) : JSON(nullptr); };
    switch (query) {
    case BrowserQuery::activeTab:
        if (auto it = windows.find(id); it != windows.end()) {
            value = optionalID(it->second.activeTab);
        }
        break;
    case BrowserQuery::allTabs:
        if (auto it = windows.find(id); it != windows.end()) {
            value = it->second.tabs;
        }
        break;
    case BrowserQuery::activePage:
        if (auto it = tabs.find(id); it != tabs.end()) {
            value = optionalID(it->second.page);
        }
        break;
    case BrowserQuery::containingWindow:
        if (auto it = tabs.find(id); it != tabs.end()) {
            value = optionalID(it->second.window);
        }
        break;
    case BrowserQuery::containingTab:
        if (auto it = pages.find(id); it != pages.end()) {
            value = optionalID(it->second.tab);
        }
        break;
    case BrowserQuery::pageProperties:
        if (auto it = pages.find(id); it != pages.end() && it->second.url) {
            value = JSON::object();
            // The outer optional was checked above; the inner one decides between an address and a
            // null "url" inside the object.
            value["url"] = *it->second.url ? JSON(**it->second.url) : JSON(nullptr);
            value["title"] = "A page";
        }
        break;
    }
    // The value is captured now, so changes to the maps after the question don't alter its answer.
    foundation::DispatchQueue::main().async([answer = std::move(answer), value] { answer(value); });
}

void ScriptedBrowser::dispatchMessageToScript(const JSON& page, const std::string& name,
                                              const JSON& userInfo) {
    dispatched.push_back({page, name, userInfo});
}
