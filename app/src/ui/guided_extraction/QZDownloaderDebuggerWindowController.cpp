/*
 * Creates the debugger's window and keeps its two inputs in step with the preferences. The
 * constructor reads the stored source and address, taking an empty string where nothing is stored.
 * Each setter changes its member first and then stores that same value.
 */
#include "app/src/ui/guided_extraction/QZDownloaderDebuggerWindowController.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZPreferences.h"

QZDownloaderDebuggerWindowController::QZDownloaderDebuggerWindowController()
    : _window(std::make_shared<appkit::Window>(appkit::Rect{0, 0, 800, 600})) {
    _window->setTitle(Localized("Downloader Debugger"));
    _source = QZPrefKeys::downloaderDebuggerLastSource.read().value_or("");
    _urlString = QZPrefKeys::downloaderDebuggerLastURL.read().value_or("");
}

void QZDownloaderDebuggerWindowController::showWindow() {
    _window->makeKeyAndOrderFront();
}

void QZDownloaderDebuggerWindowController::setSource(std::string source) {
    _source = std::move(source);
    // Writes the member, because the parameter's text was moved out on the line before.
    QZPrefKeys::downloaderDebuggerLastSource.write(_source);
}

void QZDownloaderDebuggerWindowController::setURLString(std::string urlString) {
    _urlString = std::move(urlString);
    QZPrefKeys::downloaderDebuggerLastURL.write(_urlString);
}
