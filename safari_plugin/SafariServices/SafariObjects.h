#pragma once
// The browser's windows, tabs and pages as an extension sees them: handles
// that ask the browser about themselves and get their answers later, on the
// main queue. A missing answer (a tab without a page, a page without
// properties) arrives as a null pointer or an empty optional.
#include "safari_plugin/SafariServices/SafariBrowser.h"

#include "platform/foundation/JSON.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace safariservices {

class Page;
class Tab;
class Window;

struct PageProperties {
    std::optional<foundation::URL> url;
    std::string title;

    // Made from the browser's answer; nullopt when the answer is not an object.
    // An address that does not parse is no address.
    static std::optional<PageProperties> fromJSON(const foundation::JSON& answer);
    [[nodiscard]] std::string description() const;
};

// What the three handle types share: the browser that answers for them and
// the identifier it gave them. The browser is held weakly: handlers keep
// handles, and the browser keeps its handler.
class BrowserObject {
public:
    BrowserObject(const std::shared_ptr<Browser>& browser, foundation::JSON identifier)
        : _browser(browser), _identifier(std::move(identifier)) {}
    [[nodiscard]] const foundation::JSON& identifier() const { return _identifier; }
    // Null once the browser is gone; its questions then go unanswered.
    [[nodiscard]] std::shared_ptr<Browser> browser() const { return _browser.lock(); }

protected:
    [[nodiscard]] std::string describe(const char* kind) const;

private:
    std::weak_ptr<Browser> _browser;
    foundation::JSON _identifier;
};

class Page final : public BrowserObject {
public:
    using BrowserObject::BrowserObject;
    void getPageProperties(std::function<void(std::optional<PageProperties>)> completion) const;
    void getContainingTab(std::function<void(std::shared_ptr<Tab>)> completion) const;
    void dispatchMessageToScript(const std::string& name, const foundation::JSON& userInfo) const;
    [[nodiscard]] std::string description() const { return describe("SafariPage"); }
};

class Tab final : public BrowserObject {
public:
    using BrowserObject::BrowserObject;
    void getActivePage(std::function<void(std::shared_ptr<Page>)> completion) const;
    void getContainingWindow(std::function<void(std::shared_ptr<Window>)> completion) const;
    [[nodiscard]] std::string description() const { return describe("SafariTab"); }
};

class Window final : public BrowserObject {
public:
    using BrowserObject::BrowserObject;
    void getActiveTab(std::function<void(std::shared_ptr<Tab>)> completion) const;
    // In the window's order; tabs the browser names with null are left out.
    void getAllTabs(std::function<void(std::vector<std::shared_ptr<Tab>>)> completion) const;
    [[nodiscard]] std::string description() const { return describe("SafariWindow"); }
};

} // namespace safariservices
