#pragma once
// The share program's own front: what it was given to share, as the share
// extension's input. Each argument, or else each line of standard input read
// as a text/uri-list (blank lines and "#" comment lines left out, CR LF or LF
// line ends), becomes one attachment of a single input item. An attachment
// yields a URL when its text is an absolute URL (it has a scheme), and
// nothing otherwise, as plain text shared without a link would.
//
// All attachments load on one serial queue, so they finish in the order they
// were given and the application receives the links in that order.
#include "share_plugin/ExtensionContext.h"

#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Counts the loads that have started and not yet finished their completion.
class PendingLoads final {
public:
    void started() { _count.fetch_add(1); }
    void finished() { _count.fetch_sub(1); }
    [[nodiscard]] bool isIdle() const { return _count.load() == 0; }

private:
    std::atomic<int> _count{0};
};

class TextItemProvider final : public extensionkit::ItemProvider {
public:
    TextItemProvider(std::string text, std::shared_ptr<foundation::DispatchQueue> queue,
                     std::shared_ptr<PendingLoads> pending);

    void loadObjectOfClass(extensionkit::ObjectClass objectClass, LoadCompletion completion) override;
    [[nodiscard]] std::string description() const override;

    [[nodiscard]] bool holdsURL() const { return _url.has_value(); }

private:
    std::string _text;
    std::optional<foundation::URL> _url;
    std::shared_ptr<foundation::DispatchQueue> _queue;
    std::shared_ptr<PendingLoads> _pending;
};

// The entries of a text/uri-list document, in order.
[[nodiscard]] std::vector<std::string> parseURIList(std::string_view text);

// The share request for these texts: one input item whose attachments load
// on one serial queue and report to `pending`.
[[nodiscard]] std::shared_ptr<extensionkit::ExtensionContext>
makeShareRequest(const std::vector<std::string>& texts, std::shared_ptr<PendingLoads> pending);
