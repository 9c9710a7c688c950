#pragma once
// Modal windows in the terminal. An open panel asks for the path of what to
// open, and a save panel for where to save, each checked as the panel checks
// a pick; any other window shows its text and offers its buttons and
// editable fields as a numbered list, and a chosen button is pressed as a
// click presses it, until the window's own code ends the run. A sheet is
// worked the same way until it is ended. A sheet is
// worked the same way until it is ended.
//
//   — Import —
//   File: /home/ada/links.csv
//     1) Choose...
//     2) Cancel
//     3) Import
//     0) Close the window
//   Choose 0-3 [0]:
#include "platform/appkit/ModalPresenter.h"
#include "platform/appkit/ModalResponse.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace appkit {
class OpenPanel;
class SavePanel;
class Window;
} // namespace appkit

namespace terminal {

struct TerminalWindows {
    // Asks a question and answers the line typed; none when input ended.
    using Ask = std::function<std::optional<std::string>(const std::string& prompt)>;
    using Write = std::function<void(std::string_view)>;

    // Runs `window` modally with the person at the terminal.
    static appkit::ModalResponse runModal(appkit::Window& window, appkit::ModalSession& session,
                                          const Ask& ask, const Write& write);
    // Works a sheet attached to a window with the person, until the
    // program's own code (or closing it) ends it.
    static void runSheet(appkit::Window& sheet, const Ask& ask, const Write& write);

    // A typed path made absolute: "~" is the home folder and a relative path
    // starts at the working folder. None for an empty line.
    [[nodiscard]] static std::optional<std::filesystem::path> absolutePath(const std::string& typed);

private:
    static appkit::ModalResponse _runOpenPanel(appkit::OpenPanel& panel, appkit::ModalSession& session,
                                               const Ask& ask, const Write& write);
    static appkit::ModalResponse _runSavePanel(appkit::SavePanel& panel, appkit::ModalSession& session,
                                               const Ask& ask, const Write& write);
    static appkit::ModalResponse _runWindow(appkit::Window& window, appkit::ModalSession& session,
                                            const Ask& ask, const Write& write);
    // Lists the window's buttons and fields until `ended`; `close` is what
    // closing the window does when it has no cancel button.
    static void _interact(appkit::Window& window, const std::function<bool()>& ended,
                          const std::function<void()>& close, const Ask& ask, const Write& write);
};

} // namespace terminal
