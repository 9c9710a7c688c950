#pragma once
// The modal presenter of the program: alerts, sheets, modal windows and
// pop-up menus asked and answered in the terminal.
//
//   There are still some downloads in progress. Do you really want to quit?
//   The downloads cannot be resumed and will hence be aborted.
//     1) Cancel
//     2) Quit
//   Choose 1-2 [1]:
//
// Return alone takes the first button, as it does on screen; only a number
// or Return answers, and a line with links typed meanwhile (a paste that
// came at the wrong moment) goes to the queue instead. Without a terminal to
// ask (no input given) an alert is written out and takes its cancel answer
// (the button Escape would press; else the only one, or "OK"), never one
// that would act for an absent person; the log says which. A modal window
// ends at once and a menu is dismissed. While a question waits for its
// answer the main queue keeps running, so downloads and the queue view go on.
#include "platform/appkit/ModalPresenter.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

class TerminalInput;

class TerminalPresenter final : public appkit::ModalPresenter,
                                public std::enable_shared_from_this<TerminalPresenter> {
public:
    struct Options {
        // Where questions go; default: standard output.
        std::function<void(std::string_view)> write;
        // Where answers come from; null: there is no one to ask.
        std::shared_ptr<TerminalInput> input;
        // Hides what is typed (a secure text field); default: the terminal's
        // echo switched off on standard input. Answers whether it hid it.
        std::function<bool(bool hide)> setEchoHidden;
        // Queues the links of a line typed while a choice is asked; answers
        // how many it held. Default: none are looked for.
        std::function<std::size_t(const std::string& line)> queueLinks;
    };

    // The answer an alert takes when nobody can answer it: its cancel button.
    [[nodiscard]] static appkit::ModalResponse unattendedResponse(const appkit::Alert& alert);

    TerminalPresenter();
    explicit TerminalPresenter(Options options);

    [[nodiscard]] bool canAsk() const { return _options.input != nullptr; }
    // Whether a question is waiting for its answer right now.
    [[nodiscard]] bool isAsking() const { return _asking > 0; }

    appkit::ModalResponse runModalAlert(appkit::Alert& alert) override;
    void beginAlertSheet(appkit::Alert& alert, appkit::Window& parent,
                         std::function<void(appkit::ModalResponse)> done) override;
    void windowSheetDidBegin(appkit::Window& sheet, appkit::Window& parent) override;
    appkit::ModalResponse runModalWindow(appkit::Window& window, appkit::ModalSession& session) override;
    std::shared_ptr<appkit::MenuItem> popUpMenu(appkit::Menu& menu, appkit::View* view,
                                                appkit::Point location) override;

    // The next line typed, or none when there is no more input (or `giveUp`).
    std::optional<std::string> ask(const std::string& prompt, const std::function<bool()>& giveUp = {});
    // The same, except that a line with links is queued and the prompt asked
    // again: what answers a choice is a number, a word or Return.
    std::optional<std::string> askSkippingLinks(const std::string& prompt);

private:
    // A number from 1 to `count`; none when input ended; `fallback` for Return alone.
    std::optional<int> askChoice(int count, int fallback);
    // Whether the answer was a line of links, which went to the queue.
    bool queuedLinks(const std::string& answer);
    void say(const std::string& text);

    Options _options;
    int _asking = 0;
};

// The visible text of a window's views, top to bottom: labels and fields,
// then buttons in brackets (what a modal window shows in the terminal).
[[nodiscard]] std::string windowText(const appkit::Window& window);

} // namespace terminal
