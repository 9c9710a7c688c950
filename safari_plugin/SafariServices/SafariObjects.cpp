/*
 * Turns calls on window, tab and page handles into browser queries and the JSON answers back into
 * typed results. Each call first locks the handle's weak browser reference; if the browser is
 * gone, nothing is sent and the completion is not called. Otherwise the query goes out with the
 * handle's identifier, and a callback checks the answer's shape before it builds new handles tied
 * to the same browser. An answer of the wrong shape arrives as null, an empty optional or an empty
 * list.
 */
#include "safari_plugin/SafariServices/SafariObjects.h"

namespace safariservices {

namespace {

// Identifiers are numbers or texts; anything else names nothing.
bool isIdentifier(const foundation::JSON& value) {
    return value.is_number_integer() || value.is_number_unsigned() || value.is_string();
}

// The browser keeps the answer until it comes, so the answer holds the
// browser only weakly: a question never answered must not keep it alive.
template <typename T>
std::function<void(const foundation::JSON&)>
objectAnswer(const std::shared_ptr<Browser>& browser, std::function<void(std::shared_ptr<T>)> completion) {
    return [weakBrowser = std::weak_ptr<Browser>(browser),
            completion = std::move(completion)](const foundation::JSON& answer) {
        // The browser can go away between question and answer. The completion still runs then, but
        // with null, since a new handle needs a live browser.
        auto browser = weakBrowser.lock();
        completion(browser && isIdentifier(answer) ? std::make_shared<T>(browser, answer) : nullptr);
    };
}

} // namespace

std::string_view queryName(BrowserQuery query) {
    // These texts go out as the "query" member of a message, so changing one breaks the match with
    // the browser side. The switch has no default, which lets a compiler warn about an enumerator
    // without a text.
    switch (query) {
    case BrowserQuery::activeTab:
        return "getActiveTab";
    case BrowserQuery::activePage:
        return "getActivePage";
    case BrowserQuery::pageProperties:
        return "getPageProperties";
    case BrowserQuery::containingTab:
        return "getContainingTab";
    case BrowserQuery::containingWindow:
        return "getContainingWindow";
    case BrowserQuery::allTabs:
        return "getAllTabs";
    }
    return "";
}

std::optional<PageProperties> PageProperties::fromJSON(const foundation::JSON& answer) {
    if (!answer.is_object()) {
        return std::nullopt;
    }
    PageProperties properties;
    // Each member is optional by itself: {"url": 5, "title": "A"} gives no URL and the title "A",
    // and {} gives properties with an empty title, not nullopt.
    if (auto url = answer.find("url"); url != answer.end() && url->is_string()) {
        properties.url = foundation::URL::make(url->get<std::string>());
    }
    if (auto title = answer.find("title"); title != answer.end() && title->is_string()) {
        properties.title = title->get<std::string>();
    }
    return properties;
}

std::string PageProperties::description() const {
    return "<SafariPageProperties url=" + (url ? url->absoluteString() : std::string("(none)")) + ">";
}

// The identifier is written as JSON, so the number 7 and the text "7" stay distinct: <SafariTab 7>
// and <SafariTab "7">.
std::string BrowserObject::describe(const char* kind) const {
    return std::string("<") + kind + " " + foundation::serializeJSON(_identifier) + ">";
}

void Page::getPageProperties(std::function<void(std::optional<PageProperties>)> completion) const {
    // The local shared pointer keeps the browser alive for the length of the call. The callback
    // needs no browser, because properties are plain values and not handles.
    if (auto b = browser()) {
        b->ask(BrowserQuery::pageProperties, identifier(),
               [completion = std::move(completion)](const foundation::JSON& answer) {
                   completion(PageProperties::fromJSON(answer));
               });
    }
}

void Page::getContainingTab(std::function<void(std::shared_ptr<Tab>)> completion) const {
    if (auto b = browser()) {
        b->ask(BrowserQuery::containingTab, identifier(), objectAnswer<Tab>(b, std::move(completion)));
    }
}

void Page::dispatchMessageToScript(const std::string& name, const foundation::JSON& userInfo) const {
    if (auto b = browser()) {
        b->dispatchMessageToScript(identifier(), name, userInfo);
    }
}

void Tab::getActivePage(std::function<void(std::shared_ptr<Page>)> completion) const {
    if (auto b = browser()) {
        b->ask(BrowserQuery::activePage, identifier(), objectAnswer<Page>(b, std::move(completion)));
    }
}

void Tab::getContainingWindow(std::function<void(std::shared_ptr<Window>)> completion) const {
    if (auto b = browser()) {
        b->ask(BrowserQuery::containingWindow, identifier(), objectAnswer<Window>(b, std::move(completion)));
    }
}

void Window::getActiveTab(std::function<void(std::shared_ptr<Tab>)> completion) const {
    if (auto b = browser()) {
        b->ask(BrowserQuery::activeTab, identifier(), objectAnswer<Tab>(b, std::move(completion)));
    }
}

void Window::getAllTabs(std::function<void(std::vector<std::shared_ptr<Tab>>)> completion) const {
    auto b = browser();
    if (!b) {
        return;
    }
    b->ask(BrowserQuery::allTabs, identifier(),
           [weakBrowser = std::weak_ptr<Browser>(b),
            completion = std::move(completion)](const foundation::JSON& answer) {
               std::vector<std::shared_ptr<Tab>> tabs;
               auto browser = weakBrowser.lock();
               // Elements that are not identifiers are skipped and the rest keep their order: [3,
               // null, "a"] gives the tabs 3 and "a". Without a browser or an array the completion
               // still runs, with an empty list.
               if (browser && answer.is_array()) {
                   for (const auto& tab : answer) {
                       if (isIdentifier(tab)) {
                           tabs.push_back(std::make_shared<Tab>(browser, tab));
                       }
                   }
               }
               completion(std::move(tabs));
           });
}

} // namespace safariservices
