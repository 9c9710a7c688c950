#pragma once
// A menu of the application in the terminal: the same menu object a window
// shows, as a numbered list to walk. An item with a submenu opens it as a
// list of its own and 0 goes back up; disabled items keep their number but
// cannot be chosen; check marks and mixed states show in front of the titles.
//
//   Downloads
//     1) Start
//     2) Pause All                       (not available now)
//     ──
//     3) ✓ Up to 720p
//     4) Priority ›
//     0) Back
//   Choose 0-4 [0]:
//
// Submenus are prepared as they would be before they show (their delegate's
// update, then the validation of their items) and closed again afterwards;
// the top menu is prepared by whoever shows it (a pop-up, or run()). The
// chosen item is answered, or run through its own target and action, as a
// click on it would.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace appkit {
class Menu;
class MenuItem;
} // namespace appkit

namespace terminal {

class TerminalMenu final {
public:
    // Asks a question and answers the line typed; none when input ended.
    using Ask = std::function<std::optional<std::string>(const std::string& prompt)>;
    using Write = std::function<void(std::string_view)>;

    TerminalMenu(Ask ask, Write write);

    // Walks `menu` (prepared to show) from its top and answers the item
    // chosen; null when the person leaves it.
    // `title` names it when the menu has no title of its own (a pop-up's
    // menu is named by its button).
    [[nodiscard]] std::shared_ptr<appkit::MenuItem> choose(appkit::Menu& menu, const std::string& title = {});
    // Opens `menu` as a click on a menu title does, choose()s, and runs the
    // chosen item's action; whether an action ran.
    bool run(appkit::Menu& menu);

    // The list of `menu` as it shows now; `numbered` receives the items in
    // the order of their numbers (from 1).
    [[nodiscard]] static std::vector<std::string>
    lines(const appkit::Menu& menu, std::vector<std::shared_ptr<appkit::MenuItem>>& numbered);

private:
    // One level: the chosen item (null to go back); `leaveAll` set when the
    // person left every level at once.
    std::shared_ptr<appkit::MenuItem> _chooseIn(appkit::Menu& menu, const std::string& title, bool isTop,
                                                bool& leaveAll);

    Ask _ask;
    Write _write;
};

} // namespace terminal
