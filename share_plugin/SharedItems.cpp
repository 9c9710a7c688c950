/*
 * Turns shared texts into attachments that load asynchronously and report their progress.
 * makeShareRequest gives every provider the same serial queue and the same PendingLoads counter.
 * The constructor decides once whether a text is a URL, and loadObjectOfClass later answers from
 * that result. Each load is counted before it is queued and uncounted after its completion has
 * run, so an idle counter means that no requested load is still waiting.
 */
#include "share_plugin/SharedItems.h"

namespace {

std::string_view trimmed(std::string_view text) {
    const char* space = " \t\r\n\f\v";
    auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        // Whitespace only: returning here keeps npos out of the arithmetic below.
        return {};
    }
    auto last = text.find_last_not_of(space);
    // For " a b\n", first is 1 and last is 3, so the length is 3: "a b".
    return text.substr(first, last - first + 1);
}

} // namespace

TextItemProvider::TextItemProvider(std::string text, std::shared_ptr<foundation::DispatchQueue> queue,
                                   std::shared_ptr<PendingLoads> pending)
    : _text(std::move(text)), _queue(std::move(queue)), _pending(std::move(pending)) {
    auto url = foundation::URL::make(trimmed(_text));
    // A text that parses but has no scheme, such as "example.com/a", stays plain text.
    if (url && url->scheme() && !url->scheme()->empty()) {
        _url = std::move(url);
    }
}

void TextItemProvider::loadObjectOfClass(extensionkit::ObjectClass objectClass, LoadCompletion completion) {
    _pending->started();
    std::any object;
    std::optional<foundation::Error> error;
    if (objectClass == extensionkit::ObjectClass::url && _url) {
        object = *_url;
    } else if (objectClass == extensionkit::ObjectClass::string) {
        object = _text;
    } else {
        error = foundation::Error(foundation::kCocoaErrorDomain, 260, "The shared item is not a URL.");
    }
    // The block holds its own copy of `pending`, so the counter outlives this provider if need be.
    _queue->async([completion = std::move(completion), object = std::move(object), error = std::move(error),
                   pending = _pending] {
        completion(object, error);
        pending->finished();
    });
}

std::string TextItemProvider::description() const {
    return _url ? "<ItemProvider types=(public.url)>" : "<ItemProvider types=(public.plain-text)>";
}

std::vector<std::string> parseURIList(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    // `<=` lets start equal the size after a final newline; substr then gives an empty line, which
    // is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // This also removes the CR of a CR LF line end.
        line = trimmed(line);
        if (!line.empty() && line.front() != '#') {
            entries.emplace_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return entries;
}

std::shared_ptr<extensionkit::ExtensionContext> makeShareRequest(const std::vector<std::string>& texts,
                                                                 std::shared_ptr<PendingLoads> pending) {
    std::shared_ptr<foundation::DispatchQueue> queue = foundation::DispatchQueue::makeSerial("share.loads");
    extensionkit::ExtensionItem item;
    for (const auto& text : texts) {
        item.attachments.push_back(std::make_shared<TextItemProvider>(text, queue, pending));
    }
    auto context = std::make_shared<extensionkit::ExtensionContext>();
    context->inputItems.emplace_back(std::move(item));
    return context;
}
