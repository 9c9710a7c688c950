#pragma once
// The browser, as the extension host sees it over native messaging: turns the
// browser-side extension's messages into calls of the ExtensionHandler and
// the handler's questions about windows, tabs and pages into messages, and
// matches the answers to them. Messages are JSON objects with a "type".
//
// From the browser:
//   {"type": "toolbarItemClicked", "window": W}
//   {"type": "validateToolbarItem", "window": W, "id": R}
//   {"type": "contextMenuItemSelected", "command": C, "page": P, "userInfo": {...}}
//   {"type": "validateContextMenuItem", "command": C, "page": P, "userInfo": {...}, "id": R}
//   {"type": "messageReceived", "name": N, "page": P, "userInfo": {...}}
//   {"type": "answer", "id": Q, "value": ...}          an answer to a "query"
// To the browser:
//   {"type": "query", "id": Q, "query": "getActiveTab", "subject": W}
//   {"type": "dispatchMessage", "page": P, "name": N, "userInfo": {...}}
//   {"type": "toolbarItemValidation", "id": R, "enabled": true, "badgeText": ""}
//   {"type": "contextMenuItemValidation", "id": R, "command": C, "hidden": false, "title": null}
//   {"type": "error", "message": "...", "id": R}        for a message that cannot be used
// W, P and tab identifiers are the browser's numbers or texts; "userInfo" may
// be left out or null. An error names what was wrong, never the message's
// contents, which may carry cookies.
//
// Main thread: receive() and the handler's calls run there; answers reach the
// handler there too.
#include "safari_plugin/SafariServices/ExtensionHandler.h"
#include "safari_plugin/SafariServices/NativeMessaging.h"
#include "safari_plugin/SafariServices/SafariBrowser.h"

#include "platform/foundation/JSON.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace safariservices {

class NativeMessagingHost final : public Browser, public std::enable_shared_from_this<NativeMessagingHost> {
public:
    // Hands one message to the browser.
    using Sender = std::function<void(const foundation::JSON&)>;

    NativeMessagingHost(std::shared_ptr<ExtensionHandler> handler, Sender send);

    // One message from the browser.
    void receive(const foundation::JSON& message);
    // A message that could not be read (too large, not JSON): answered with an error.
    void receiveUnreadable(nativemessaging::ReadResult::Kind kind);
    // The browser went away: questions still open are answered null.
    void close();

    // Reads messages from `inputFd` on a background queue and handles them on
    // the main queue, writing to `outputFd`, until the browser closes the
    // input; then `onEnd` runs on the main queue.
    static std::shared_ptr<NativeMessagingHost> attach(std::shared_ptr<ExtensionHandler> handler, int inputFd,
                                                       int outputFd, std::function<void()> onEnd);

    void ask(BrowserQuery query, const foundation::JSON& subject,
             std::function<void(const foundation::JSON&)> answer) override;
    void dispatchMessageToScript(const foundation::JSON& page, const std::string& name,
                                 const foundation::JSON& userInfo) override;

    [[nodiscard]] std::size_t openQuestionCount() const;

private:
    void sendError(const std::string& message, const foundation::JSON& requestID);
    void handle(const std::string& type, const foundation::JSON& message);

    std::shared_ptr<ExtensionHandler> _handler;
    Sender _send;
    mutable std::mutex _mutex;
    std::int64_t _nextQuestion = 1;
    std::map<std::int64_t, std::function<void(const foundation::JSON&)>> _questions;
    bool _closed = false;
};

} // namespace safariservices
