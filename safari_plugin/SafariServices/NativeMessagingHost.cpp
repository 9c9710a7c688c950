/*
 * Runs both directions of the message stream with the browser. A background loop reads messages
 * and posts them to the main queue, where each one becomes a handler call, an error reply or the
 * answer to an earlier question. Outgoing questions get a number and wait in a map until an answer
 * with that number arrives or the host closes. One mutex guards the map, the counter and the
 * closed flag, and it is released before an answer callback or the sender runs.
 */
#include "safari_plugin/SafariServices/NativeMessagingHost.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <optional>

namespace safariservices {

namespace {

using foundation::JSON;

// A member that names a window, tab or page: a number or a text.
std::optional<JSON> identifierMember(const JSON& message, const char* name) {
    auto it = message.find(name);
    // A missing member and one of another kind, such as null, an object or 1.5, look the same to
    // the caller: no identifier.
    if (it == message.end() || !(it->is_number_integer() || it->is_number_unsigned() || it->is_string())) {
        return std::nullopt;
    }
    return *it;
}

// An empty text counts as present, so {"type": ""} passes the check in receive() and ends in
// handle() as an unknown type.
std::optional<std::string> textMember(const JSON& message, const char* name) {
    auto it = message.find(name);
    if (it == message.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// "userInfo": an object, or absent/null for none. Anything else is refused.
bool readUserInfo(const JSON& message, std::optional<JSON>& userInfo) {
    auto it = message.find("userInfo");
    // Absent and null leave the optional empty, while {} gives an optional that holds an empty
    // object, so the handler can tell them apart. When the result is false, `userInfo` is left as
    // it was.
    if (it == message.end() || it->is_null()) {
        userInfo.reset();
        return true;
    }
    if (!it->is_object()) {
        return false;
    }
    userInfo = *it;
    return true;
}

// Null stands for "no usable id": sendError() then leaves the member out, while the validation
// replies carry the null. A number or text is echoed unchanged, so the browser side can match a
// reply to its request.
JSON requestIDOf(const JSON& message) {
    auto it = message.find("id");
    if (it == message.end() || !(it->is_number() || it->is_string())) {
        return nullptr;
    }
    return *it;
}

} // namespace

NativeMessagingHost::NativeMessagingHost(std::shared_ptr<ExtensionHandler> handler, Sender send)
    : _handler(std::move(handler)), _send(std::move(send)) {}

std::shared_ptr<NativeMessagingHost> NativeMessagingHost::attach(std::shared_ptr<ExtensionHandler> handler,
                                                                 int inputFd, int outputFd,
                                                                 std::function<void()> onEnd) {
    // The sender outlives this call, so it shares ownership of the lock. It runs on whatever
    // thread calls ask(), and the lock keeps two messages from mixing on `outputFd`.
    auto writeLock = std::make_shared<std::mutex>();
    auto host =
        std::make_shared<NativeMessagingHost>(std::move(handler), [outputFd, writeLock](const JSON& message) {
            std::lock_guard lock(*writeLock);
            if (!nativemessaging::writeMessage(outputFd, message)) {
                foundation::log::write("Could not send a message to the browser");
            }
        });
    // The reading loop holds the host weakly, so a read that waits for input does not keep it
    // alive. The caller has to keep the returned pointer: once it is dropped, messages are still
    // read but no longer handled.
    std::weak_ptr<NativeMessagingHost> weak = host;
    foundation::DispatchQueue::global().async([weak, inputFd, onEnd = std::move(onEnd)] {
        using Kind = nativemessaging::ReadResult::Kind;
        for (;;) {
            auto result = nativemessaging::readMessage(inputFd);
            // Only these two kinds end the loop. A message that is too large or not JSON is passed
            // on like the others, so it costs an error reply and not the connection.
            if (result.kind == Kind::endOfInput || result.kind == Kind::failed) {
                break;
            }
            foundation::DispatchQueue::main().async([weak, result = std::move(result)] {
                if (auto host = weak.lock()) {
                    if (result.kind == Kind::message) {
                        host->receive(result.message);
                    } else {
                        host->receiveUnreadable(result.kind);
                    }
                }
            });
        }
        // `onEnd` runs even when the host is already gone, so a caller can rely on it to stop its
        // run loop.
        foundation::DispatchQueue::main().async([weak, onEnd] {
            if (auto host = weak.lock()) {
                host->close();
            }
            if (onEnd) {
                onEnd();
            }
        });
    });
    return host;
}

void NativeMessagingHost::sendError(const std::string& message, const JSON& requestID) {
    JSON error = {{"type", "error"}, {"message", message}};
    if (!requestID.is_null()) {
        error["id"] = requestID;
    }
    _send(error);
}

void NativeMessagingHost::receiveUnreadable(nativemessaging::ReadResult::Kind kind) {
    sendError(kind == nativemessaging::ReadResult::Kind::tooLarge ? "The message is too large."
                                                                  : "The message is not JSON.",
              nullptr);
}

void NativeMessagingHost::receive(const JSON& message) {
    if (!message.is_object()) {
        sendError("The message is not a JSON object.", nullptr);
        return;
    }
    auto type = textMember(message, "type");
    if (!type) {
        sendError("The message has no type.", requestIDOf(message));
        return;
    }
    handle(*type, message);
}

void NativeMessagingHost::handle(const std::string& type, const JSON& message) {
    const JSON requestID = requestIDOf(message);
    // The host must be owned by a shared_ptr, as attach() arranges; otherwise shared_from_this()
    // throws. The handles made below keep only a weak reference to it.
    auto self = shared_from_this();
    auto window = [&]() -> std::shared_ptr<Window> {
        auto id = identifierMember(message, "window");
        return id ? std::make_shared<Window>(self, *id) : nullptr;
    };
    auto page = [&]() -> std::shared_ptr<Page> {
        auto id = identifierMember(message, "page");
        return id ? std::make_shared<Page>(self, *id) : nullptr;
    };
    std::optional<JSON> userInfo;

    if (type == "answer") {
        auto it = message.find("id");
        // Questions are keyed by integers, so the text "3" does not answer question 3. The error
        // carries no id, because an id here would name a question and not a request of the
        // browser's.
        if (it == message.end() || !it->is_number_integer()) {
            sendError("The answer has no question id.", nullptr);
            return;
        }
        std::function<void(const JSON&)> answer;
        {
            // The callback is moved out and its entry erased under the lock, then called after the
            // lock is released. A callback that asks a further question would otherwise lock the
            // same mutex twice and hang.
            std::lock_guard lock(_mutex);
            auto question = _questions.find(it->get<std::int64_t>());
            if (question == _questions.end()) {
                return; // answered already, or never asked
            }
            answer = std::move(question->second);
            _questions.erase(question);
        }
        auto value = message.find("value");
        answer(value == message.end() ? JSON(nullptr) : *value);
        return;
    }
    if (type == "toolbarItemClicked") {
        if (auto w = window()) {
            _handler->toolbarItemClickedInWindow(w);
        } else {
            sendError("The message names no window.", requestID);
        }
        return;
    }
    if (type == "validateToolbarItem") {
        auto w = window();
        if (!w) {
            sendError("The message names no window.", requestID);
            return;
        }
        // The handler may reply after this call has returned. The weak reference lets it keep the
        // callback without keeping the host alive, and a reply after the host is gone is dropped.
        std::weak_ptr<NativeMessagingHost> weak = self;
        _handler->validateToolbarItemInWindow(w,
                                              [weak, requestID](bool enabled, const std::string& badgeText) {
                                                  if (auto host = weak.lock()) {
                                                      host->_send(JSON{{"type", "toolbarItemValidation"},
                                                                       {"id", requestID},
                                                                       {"enabled", enabled},
                                                                       {"badgeText", badgeText}});
                                                  }
                                              });
        return;
    }
    if (type == "contextMenuItemSelected" || type == "validateContextMenuItem") {
        auto command = textMember(message, "command");
        auto p = page();
        if (!command || !p) {
            sendError("The message needs a command and a page.", requestID);
            return;
        }
        if (!readUserInfo(message, userInfo)) {
            sendError("The user info is not an object.", requestID);
            return;
        }
        if (type == "contextMenuItemSelected") {
            _handler->contextMenuItemSelectedWithCommand(*command, p, userInfo);
            return;
        }
        // The callback owns copies of the request id and the command, since the locals are gone
        // when a late reply runs.
        std::weak_ptr<NativeMessagingHost> weak = self;
        _handler->validateContextMenuItemWithCommand(
            *command, p, userInfo,
            [weak, requestID, command = *command](bool hidden, const std::optional<std::string>& title) {
                if (auto host = weak.lock()) {
                    host->_send(JSON{{"type", "contextMenuItemValidation"},
                                     {"id", requestID},
                                     {"command", command},
                                     {"hidden", hidden},
                                     {"title", title ? JSON(*title) : JSON(nullptr)}});
                }
            });
        return;
    }
    if (type == "messageReceived") {
        auto name = textMember(message, "name");
        auto p = page();
        if (!name || !p) {
            sendError("The message needs a name and a page.", requestID);
            return;
        }
        if (!readUserInfo(message, userInfo)) {
            sendError("The user info is not an object.", requestID);
            return;
        }
        _handler->messageReceivedWithName(*name, p, userInfo);
        return;
    }
    sendError("The message type is unknown.", requestID);
}

void NativeMessagingHost::ask(BrowserQuery query, const JSON& subject,
                              std::function<void(const JSON&)> answer) {
    // Numbering starts at 1, so an id still 0 after the locked block means the host was closed and
    // nothing was stored.
    std::int64_t id = 0;
    {
        std::lock_guard lock(_mutex);
        if (!_closed) {
            // The question is stored before it is sent: with ask() on another thread, the answer
            // could reach the main thread before this call returns, and it must find its entry.
            id = _nextQuestion++;
            _questions.emplace(id, std::move(answer));
        }
    }
    if (id == 0) {
        // Queued even if ask() is on the main thread, so the caller's code after ask() does not
        // have to expect the answer to run inside the call.
        foundation::DispatchQueue::main().async([answer = std::move(answer)] { answer(nullptr); });
        return;
    }
    _send(
        JSON{{"type", "query"}, {"id", id}, {"query", std::string(queryName(query))}, {"subject", subject}});
}

void NativeMessagingHost::dispatchMessageToScript(const JSON& page, const std::string& name,
                                                  const JSON& userInfo) {
    _send(JSON{{"type", "dispatchMessage"}, {"page", page}, {"name", name}, {"userInfo", userInfo}});
}

void NativeMessagingHost::close() {
    std::map<std::int64_t, std::function<void(const JSON&)>> open;
    {
        std::lock_guard lock(_mutex);
        // The flag and the swap share one lock. A concurrent ask() either gets its question into
        // the map in time to be swapped out here, or sees the flag and answers null itself, so no
        // question is left behind. A second close() finds an empty map.
        _closed = true;
        open.swap(_questions);
    }
    for (auto& [id, answer] : open) {
        foundation::DispatchQueue::main().async([answer = std::move(answer)] { answer(nullptr); });
    }
}

std::size_t NativeMessagingHost::openQuestionCount() const {
    std::lock_guard lock(_mutex);
    return _questions.size();
}

} // namespace safariservices
