#pragma once
// The developer's downloader debugger: a window where a downloader's source
// and a link can be entered and tried. It remembers the last input in the
// preferences. The caller keeps the controller and shows its window.
#include "platform/appkit/Window.h"

#include <memory>
#include <string>

class QZDownloaderDebuggerWindowController final {
public:
    // Loads the window and the last input.
    QZDownloaderDebuggerWindowController();

    [[nodiscard]] const std::shared_ptr<appkit::Window>& window() const { return _window; }
    void showWindow();

    [[nodiscard]] const std::string& source() const { return _source; }
    void setSource(std::string source);
    [[nodiscard]] const std::string& urlString() const { return _urlString; }
    void setURLString(std::string urlString);

private:
    std::shared_ptr<appkit::Window> _window;
    std::string _source;
    std::string _urlString;
};
