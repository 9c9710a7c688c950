#pragma once
// What a share extension gets from the program that shares: the request's
// input items, each with attachments (item providers that load the shared
// object later, on a thread of their choosing), and the calls that end the
// request. On Linux the sharing program is the share program's own front
// (arguments or standard input); tests script providers of their own.
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace extensionkit {

// The kinds of object a provider can be asked for.
enum class ObjectClass { url, string };

class ItemProvider {
public:
    // `object` holds a foundation::URL (or std::string) when the load
    // worked; it is empty and `error` is set when it did not.
    using LoadCompletion = std::function<void(std::any object, std::optional<foundation::Error> error)>;

    virtual ~ItemProvider() = default;
    // Starts loading; `completion` runs once, later, on any thread.
    virtual void loadObjectOfClass(ObjectClass objectClass, LoadCompletion completion) = 0;
    // Says what the provider holds (its type identifiers), never its contents.
    [[nodiscard]] virtual std::string description() const = 0;
};

struct ExtensionItem {
    std::vector<std::shared_ptr<ItemProvider>> attachments;
};

// The description of a list of attachments, as the log shows it.
[[nodiscard]] std::string describe(const std::vector<std::shared_ptr<ItemProvider>>& attachments);

class ExtensionContext {
public:
    // The shared items; an element that is not an ExtensionItem stands for
    // something else the sharing program put there.
    std::vector<std::any> inputItems;

    void completeRequestReturningItems(std::vector<ExtensionItem> items,
                                       std::function<void(bool expired)> completionHandler = {});
    void cancelRequestWithError(foundation::Error error);

    // How the request ended (nullopt while it is open).
    enum class Outcome { completed, cancelled };
    [[nodiscard]] std::optional<Outcome> outcome() const { return _outcome; }
    [[nodiscard]] const std::vector<ExtensionItem>& returnedItems() const { return _returnedItems; }
    [[nodiscard]] const std::optional<foundation::Error>& cancellationError() const { return _error; }

private:
    std::optional<Outcome> _outcome;
    std::vector<ExtensionItem> _returnedItems;
    std::optional<foundation::Error> _error;
};

} // namespace extensionkit
