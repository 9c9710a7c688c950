#pragma once
// What the engine's site extensions may do with the guided-extraction window
// (QZUserGuidedExtractionInterface), and a site extension itself
// (QZUGEExtension): an address pattern and a handler that sees every request
// of the page whose address matches, with its response.
#include "platform/webkit/WebViewTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QZDownloader;
class QZRegex;
struct QZDownloaderClass;

class QZUserGuidedExtractionInterface {
public:
    virtual ~QZUserGuidedExtractionInterface() = default;
    // Lists ready-made downloads; callable from any thread.
    virtual void addDownloaders(const std::vector<std::shared_ptr<QZDownloader>>& downloaders) = 0;
    // Runs a script in the window's page; the completion gets the result.
    virtual void evaluateJavaScript(const std::string& script, webkit::JavaScriptCompletion completion) = 0;
};

struct QZUGEExtension {
    std::shared_ptr<const QZRegex> urlRegex;
    std::function<void(QZUserGuidedExtractionInterface& interface, const webkit::URLRequest& request,
                       const webkit::URLResponse& response)>
        handler;
};

// The extension of an engine class (a site class or a content extractor),
// or none: the classes that conform register theirs.
[[nodiscard]] std::shared_ptr<const QZUGEExtension>
QZUGEExtensionOf(const QZDownloaderClass& downloaderClass);
void QZSetUGEExtension(const QZDownloaderClass& downloaderClass,
                       std::shared_ptr<const QZUGEExtension> extension);
