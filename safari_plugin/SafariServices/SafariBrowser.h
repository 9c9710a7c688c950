#pragma once
// What an extension may ask of the browser it runs in: questions about its
// windows, tabs and pages, answered later, and messages to a page's script.
// The extension host answers them over native messaging; tests answer from a
// scripted model.
//
// Windows, tabs and pages are named by the identifiers the browser gave them
// (JSON scalars the extension never interprets). An answer is JSON: null for
// "none", else the identifier (or list of identifiers, or the properties
// object) asked for.
#include "platform/foundation/JSON.h"

#include <functional>
#include <string>
#include <string_view>

namespace safariservices {

enum class BrowserQuery {
    activeTab,        // window -> tab or null
    activePage,       // tab -> page or null
    pageProperties,   // page -> {"url": text or null, "title": text} or null
    containingTab,    // page -> tab or null
    containingWindow, // tab -> window or null
    allTabs,          // window -> [tab, ...] in the window's order
};

[[nodiscard]] std::string_view queryName(BrowserQuery query);

class Browser {
public:
    virtual ~Browser() = default;
    // Asks `query` about `subject`; `answer` is called once, on the main
    // queue. A browser that goes away without answering answers null.
    virtual void ask(BrowserQuery query, const foundation::JSON& subject,
                     std::function<void(const foundation::JSON&)> answer) = 0;
    // Sends a message to the script of `page`; nothing comes back.
    virtual void dispatchMessageToScript(const foundation::JSON& page, const std::string& name,
                                         const foundation::JSON& userInfo) = 0;
};

} // namespace safariservices
