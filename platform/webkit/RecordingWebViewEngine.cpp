/*
 * Plays a page's side of a page view without loading anything. Calls from the view are recorded
 * and change a small navigation state: a pending URL, a list of committed pages with a current
 * index, and loading and progress values. The test then drives that state with commit(), finish()
 * or fail(), which report back through the view to its delegate. State is updated before each
 * report, so a delegate that queries the view from its callback sees the new values.
 */
#include "platform/webkit/RecordingWebViewEngine.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

#include <stdexcept>

namespace webkit {

RecordingWebViewEngine& RecordingWebViewEngine::of(WebView& view) {
    // The pointer form of dynamic_cast yields null for another engine type, so the mismatch ends
    // in a logic_error with a clear message.
    auto* engine = dynamic_cast<RecordingWebViewEngine*>(&view.engine());
    if (!engine) {
        throw std::logic_error("the page view has no recording engine");
    }
    return *engine;
}

void RecordingWebViewEngine::load(const foundation::URL& url) {
    loads.push_back(url);
    _pending = url;
    _loading = true;
    _progress = 0;
    _view.engineDidStartProvisionalNavigation();
}

void RecordingWebViewEngine::reload() {
    ++reloadCount;
    _loading = true;
}

void RecordingWebViewEngine::stopLoading() {
    ++stopCount;
    _loading = false;
}

std::optional<foundation::URL> RecordingWebViewEngine::url() const {
    // A pending page hides the committed one until commit(), fail() or a back or forward step
    // clears it.
    if (_pending) {
        return _pending;
    }
    if (_history.empty()) {
        return std::nullopt;
    }
    return _history[_index];
}

void RecordingWebViewEngine::commit(std::optional<foundation::URL> url) {
    auto page = url ? url : _pending;
    if (!page) {
        throw std::logic_error("commit() without a page");
    }
    // Committing after going back drops the forward pages: with A, B, C and index 0, committing D
    // erases B and C, leaving A, D and index 1. On an empty history there is no current page to
    // keep, so the erase is skipped.
    if (!_history.empty()) {
        _history.erase(_history.begin() + static_cast<std::ptrdiff_t>(_index) + 1, _history.end());
    }
    _history.push_back(*page);
    _index = _history.size() - 1;
    _pending.reset();
    _loading = true;
    _view.engineDidCommitNavigation();
}

void RecordingWebViewEngine::goTo(std::size_t index) {
    // The index must lie within the history; both callers check first. The pages stay in place,
    // and loading remains true until finish(), fail() or stopLoading().
    _index = index;
    _pending.reset();
    _loading = true;
    _view.engineDidCommitNavigation();
}

void RecordingWebViewEngine::goBack() {
    // Without this check, stepping back from index 0 would wrap the unsigned index around.
    if (canGoBack()) {
        goTo(_index - 1);
    }
}

void RecordingWebViewEngine::goForward() {
    if (canGoForward()) {
        goTo(_index + 1);
    }
}

void RecordingWebViewEngine::finish() {
    _loading = false;
    _progress = 1;
    _view.engineDidFinishNavigation();
}

void RecordingWebViewEngine::fail(const foundation::Error& error) {
    _loading = false;
    // Dropping the pending page makes url() fall back to the last committed one, or to none.
    _pending.reset();
    _view.engineDidFailNavigation(error);
}

void RecordingWebViewEngine::progress(double fraction) {
    _progress = fraction;
    _view.engineDidChangeEstimatedProgress(fraction);
}

void RecordingWebViewEngine::setTitle(std::string title) {
    _title = std::move(title);
    _view.engineDidChangeTitle();
}

void RecordingWebViewEngine::loadResource(const foundation::URL& url, const std::string& mimeType,
                                          std::optional<std::int64_t> length, int statusCode) {
    loadResource(URLRequest{url}, URLResponse{url, statusCode, mimeType, length, std::nullopt});
}

void RecordingWebViewEngine::loadResource(const URLRequest& request, const URLResponse& response) {
    _view.engineDidStartResourceLoad(request);
    _view.engineResourceDidReceiveResponse(request, response);
}

std::shared_ptr<WebView> RecordingWebViewEngine::openWindow(const foundation::URL& url) {
    auto opened = _view.engineCreateWebView(URLRequest{url});
    // Null means the window was refused or the view has no delegate, and then nothing is loaded.
    if (opened) {
        opened->load(url);
    }
    return opened;
}

void RecordingWebViewEngine::closeWindow() {
    _view.engineDidClose();
}

void RecordingWebViewEngine::evaluateJavaScript(const std::string& script, JavaScriptCompletion completion) {
    evaluatedScripts.push_back(script);
    // The result is computed now and only its delivery waits, so replacing javaScriptResult
    // afterwards does not alter this answer. Calling an empty std::function would throw, hence the
    // test.
    auto result = javaScriptResult ? javaScriptResult(script) : std::nullopt;
    // Scripts answer later, as a real page's do.
    foundation::DispatchQueue::main().async([completion = std::move(completion), result] {
        if (completion) {
            completion(result);
        }
    });
}

void RecordingWebViewEngine::createPDF(const std::filesystem::path& file, PDFCompletion completion) {
    pdfFiles.push_back(file);
    // A copy is taken so the queued block does not depend on this engine or on later changes to
    // pdfError. With an error set, the path is still recorded but no file is written.
    auto error = pdfError;
    if (!error) {
        foundation::FileManager::defaultManager().writeAtomically(file, std::string_view("%PDF-1.4\n"));
    }
    foundation::DispatchQueue::main().async([completion = std::move(completion), error] {
        if (completion) {
            completion(error);
        }
    });
}

} // namespace webkit
