/*
 * Shows a menu as a numbered text list and asks for a number until an item is chosen or the menu
 * is left. Each listing fills the text and the vector of items in one pass, so a typed number
 * points into what was just printed. Submenus are handled by recursion, and a flag shared by the
 * levels tells the outer ones whether to list themselves again or close too. An action runs after
 * its menu has closed.
 */
#include "app/src/terminal/TerminalMenu.h"

#include "app/src/terminal/TerminalAnswers.h"
#include "app/src/terminal/TerminalText.h"

#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"

#include <algorithm>
#include <cctype>

namespace terminal {

namespace {

constexpr const char* kUnavailable = "  (not available now)";

std::string mark(const appkit::MenuItem& item) {
    switch (item.state()) {
    case appkit::ControlStateValue::on:
        return "✓ ";
    case appkit::ControlStateValue::mixed:
        return "– ";
    default:
        return {};
    }
}

} // namespace

TerminalMenu::TerminalMenu(Ask ask, Write write) : _ask(std::move(ask)), _write(std::move(write)) {}

// Appends to `numbered`, which must come in empty: its size gives the next number and tells
// whether an item precedes a separator.
std::vector<std::string> TerminalMenu::lines(const appkit::Menu& menu,
                                             std::vector<std::shared_ptr<appkit::MenuItem>>& numbered) {
    std::vector<std::string> out;
    bool separatorPending = false;
    for (const auto& item : menu.displayedItems()) {
        if (item->isSeparatorItem()) {
            // Only between items: none at either end, and one for a run.
            separatorPending = !numbered.empty();
            continue;
        }
        // Separator, A, separator, separator, B, separator gives A, one rule, B.
        if (separatorPending) {
            out.emplace_back("  ──");
            separatorPending = false;
        }
        // Disabled items take a number too; _chooseIn() turns them down when typed.
        numbered.push_back(item);
        std::string line =
            "  " + std::to_string(numbered.size()) + ") " + mark(*item) + printable(item->title());
        if (item->hasSubmenu()) {
            line += " ›";
        }
        if (!item->isEnabled()) {
            line += kUnavailable;
        }
        out.push_back(std::move(line));
    }
    return out;
}

// The caller prepares and closes `menu`, as run() does. `title` counts only when the menu has none
// of its own.
std::shared_ptr<appkit::MenuItem> TerminalMenu::choose(appkit::Menu& menu, const std::string& title) {
    bool leaveAll = false;
    return _chooseIn(menu, menu.title().empty() ? title : menu.title(), true, leaveAll);
}

// False when nothing was chosen, otherwise what the action answers.
bool TerminalMenu::run(appkit::Menu& menu) {
    menu.prepareForDisplay();
    auto item = choose(menu);
    menu.didClose();
    return item && item->performAction();
}

// A null result means one step back while `leaveAll` is false, and leaving every level once it is
// true.
std::shared_ptr<appkit::MenuItem> TerminalMenu::_chooseIn(appkit::Menu& menu, const std::string& title,
                                                          bool isTop, bool& leaveAll) {
    // The top menu was prepared by whoever shows it; submenus open here.
    if (!isTop) {
        menu.prepareForDisplay();
    }
    // Every return goes through here, so a submenu's prepareForDisplay() is matched by one
    // didClose().
    auto close = [&menu, isTop](std::shared_ptr<appkit::MenuItem> chosen) {
        if (!isTop) {
            menu.didClose();
        }
        return chosen;
    };
    for (;;) {
        std::vector<std::shared_ptr<appkit::MenuItem>> numbered;
        std::string text = "\n" + (title.empty() ? std::string("Menu") : printable(title)) + "\n";
        for (const auto& line : lines(menu, numbered)) {
            text += line + "\n";
        }
        if (numbered.empty()) {
            text += "  (nothing to choose here)\n";
        }
        text += std::string("  0) ") + (isTop ? "Close" : "Back") + "\n";
        _write(text);
        const std::string range = "0-" + std::to_string(numbered.size());
        for (;;) {
            auto line = _ask("Choose " + range + " [0]: ");
            // No answer at all closes every level, while an empty line takes the default 0 and
            // closes just this one.
            if (!line) {
                leaveAll = true;
                return close(nullptr);
            }
            const std::string answer = trimmedAnswer(*line);
            if (answer.empty() || answer == "0") {
                return close(nullptr);
            }
            if (answer == "q") {
                leaveAll = true;
                return close(nullptr);
            }
            auto choice = numberAnswer(answer);
            if (!choice || *choice > numbered.size()) {
                _write("Please type a number from " + range + " (q leaves the menu).\n");
                continue;
            }
            // Numbers start at 1: with three items, 3 picks numbered[2] and 4 was refused above.
            const auto& item = numbered[*choice - 1];
            if (!item->isEnabled()) {
                _write("“" + printable(item->title()) + "” is not available now.\n");
                continue;
            }
            if (auto submenu = item->submenu()) {
                auto chosen = _chooseIn(*submenu, item->title(), false, leaveAll);
                if (chosen || leaveAll) {
                    return close(chosen);
                }
                // Back from the submenu: this leaves the inner loop only, so the menu is listed
                // afresh with its current states.
                break;
            }
            return close(item);
        }
    }
}

} // namespace terminal
