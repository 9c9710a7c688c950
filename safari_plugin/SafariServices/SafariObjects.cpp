#include "safari_plugin/SafariServices/SafariObjects.h"

namespace safariservices {

namespace {

// Identifiers are numbers or texts; anything else names nothing.
bool isIdentifier(const foundation::JSON& value) {
    return value.is_number_integer() || value.is_number_unsigned() || value.is_string();
}

template <typename T>
std::function<void(const foundation::JSON&)>
objectAnswer(std::shared_ptr<Browser> browser, std::function<void(std::shared_ptr<T>)> completion) {
    return
        [browser = std::move(browser), completion = std::move(completion)](const foundation::JSON& answer) {
            completion(isIdentifier(answer) ? std::make_shared<T>(browser, answer) : nullptr);
        };
}

} // namespace

std::string_view queryName(BrowserQuery query) {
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

std::string BrowserObject::describe(const char* kind) const {
    return std::string("<") + kind + " " + foundation::serializeJSON(_identifier) + ">";
}

void Page::getPageProperties(std::function<void(std::optional<PageProperties>)> completion) const {
    browser()->ask(BrowserQuery::pageProperties, identifier(),
                   [completion = std::move(completion)](const foundation::JSON& answer) {
                       completion(PageProperties::fromJSON(answer));
                   });
}

void Page::getContainingTab(std::function<void(std::shared_ptr<Tab>)> completion) const {
    browser()->ask(BrowserQuery::containingTab, identifier(),
                   objectAnswer<Tab>(browser(), std::move(completion)));
}

void Page::dispatchMessageToScript(const std::string& name, const foundation::JSON& userInfo) const {
    browser()->dispatchMessageToScript(identifier(), name, userInfo);
}

void Tab::getActivePage(std::function<void(std::shared_ptr<Page>)> completion) const {
    browser()->ask(BrowserQuery::activePage, identifier(),
                   objectAnswer<Page>(browser(), std::move(completion)));
}

void Tab::getContainingWindow(std::function<void(std::shared_ptr<Window>)> completion) const {
    browser()->ask(BrowserQuery::containingWindow, identifier(),
                   objectAnswer<Window>(browser(), std::move(completion)));
}

void Window::getActiveTab(std::function<void(std::shared_ptr<Tab>)> completion) const {
    browser()->ask(BrowserQuery::activeTab, identifier(),
                   objectAnswer<Tab>(browser(), std::move(completion)));
}

void Window::getAllTabs(std::function<void(std::vector<std::shared_ptr<Tab>>)> completion) const {
    browser()->ask(BrowserQuery::allTabs, identifier(),
                   [browser = browser(), completion = std::move(completion)](const foundation::JSON& answer) {
                       std::vector<std::shared_ptr<Tab>> tabs;
                       if (answer.is_array()) {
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
