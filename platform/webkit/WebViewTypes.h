#pragma once
// What a page view reports about the resources its page loads, and the
// completions of its asynchronous operations.
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace webkit {

// One request of the page: the main document, a frame, a script, an image,
// a fetch or XMLHttpRequest, a media element's load.
struct URLRequest {
    foundation::URL url;
    std::string httpMethod = "GET";
};

// The response to a request, as far as the headers tell.
struct URLResponse {
    foundation::URL url;
    int statusCode = 0;
    // Lower-cased, without parameters; empty when the server sent none.
    std::string mimeType;
    // The Content-Length, when the server sent one.
    std::optional<std::int64_t> expectedContentLength;
    // The file name of a Content-Disposition header, when there is one.
    std::optional<std::string> suggestedFilename;
};

using JavaScriptCompletion = std::function<void(std::optional<std::string> result)>;
using PDFCompletion = std::function<void(std::optional<foundation::Error> error)>;

} // namespace webkit
