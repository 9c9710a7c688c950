/*
 * Turns alerts, sheets, modal windows and pop-up menus into printed text and typed lines.
 * Questions end up in ask(), which reads one line and counts itself as waiting; askSkippingLinks()
 * wraps it to divert pasted links, and askChoice() wraps that to accept a number or Return. Alerts
 * are handled here from text to response, while windows and menus hand an asking callback to
 * TerminalWindows and TerminalMenu. With no input given, the entry points print at most the text
 * and answer at once.
 */
#include "app/src/terminal/TerminalPresenter.h"

#include "app/src/terminal/TerminalInput.h"
#include "app/src/terminal/TerminalMenu.h"
#include "app/src/terminal/TerminalOutput.h"
#include "app/src/terminal/TerminalText.h"
#include "app/src/terminal/TerminalWindows.h"

#include "interfaces/KestroCore/StringURLs.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <termios.h>
#include <unistd.h>

namespace terminal {

namespace {

// Changes only the echo bit of the current settings, so the other terminal modes survive hiding
// and showing. False when standard input is not a terminal, which tells the caller there is
// nothing to restore.
bool setStandardInputEchoHidden(bool hide) {
    termios settings{};
    if (::tcgetattr(STDIN_FILENO, &settings) != 0) {
        return false;
    }
    if (hide) {
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    } else {
        settings.c_lflag |= ECHO;
    }
    return ::tcsetattr(STDIN_FILENO, TCSANOW, &settings) == 0;
}

// Printable, line breaks kept.
std::string printableLines(std::string_view text) {
    // Each line goes through printable() by itself and the breaks are put back between them. "a\n"
    // gives "a", the break and an empty last piece, so a trailing break survives.
    std::string out;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        out += printable(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return out;
        }
        out += '\n';
        start = end + 1;
    }
}

std::string trimmed(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // The reverse search's base() points just past the last non-space, so " 2 " becomes "2"; a
    // blank string is already empty here and stays so.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

bool applicationTerminated() {
    return appkit::Application::shared()->isTerminated();
}

// Walks the view tree depth first. Texts and buttons go to separate lists so that the buttons can
// share one line at the end, wherever they sit in the tree.
void collectText(const appkit::View& view, std::vector<std::string>& texts,
                 std::vector<std::string>& buttons) {
    // A hidden view takes its whole subtree with it.
    if (view.isHidden()) {
        return;
    }
    if (auto* button = dynamic_cast<const appkit::Button*>(&view)) {
        if (!button->title().empty()) {
            buttons.push_back("[" + printable(button->title()) + "]");
        }
    } else if (auto* field = dynamic_cast<const appkit::TextField*>(&view)) {
        // The content of a secure field must not reach the terminal, so it is left out.
        if (!field->isSecure() && !field->stringValue().empty()) {
            texts.push_back(printableLines(field->stringValue()));
        }
    }
    for (const auto& subview : view.subviews()) {
        collectText(*subview, texts, buttons);
    }
}

} // namespace

std::string windowText(const appkit::Window& window) {
    std::vector<std::string> texts;
    std::vector<std::string> buttons;
    collectText(window.frameView(), texts, buttons);
    std::string out;
    for (const auto& text : texts) {
        out += text + "\n";
    }
    if (!buttons.empty()) {
        std::string line;
        for (const auto& button : buttons) {
            line += (line.empty() ? "" : " ") + button;
        }
        out += line + "\n";
    }
    return out;
}

TerminalPresenter::TerminalPresenter() : TerminalPresenter(Options{}) {}

TerminalPresenter::TerminalPresenter(Options options) : _options(std::move(options)) {
    // After this, write and setEchoHidden are set and get called without a check; input and
    // queueLinks may stay empty and are tested before use.
    if (!_options.write) {
        _options.write = writeToStandardOutput;
    }
    if (!_options.setEchoHidden) {
        _options.setEchoHidden = setStandardInputEchoHidden;
    }
}

void TerminalPresenter::say(const std::string& text) {
    _options.write(text);
}

std::optional<std::string> TerminalPresenter::ask(const std::string& prompt,
                                                  const std::function<bool()>& giveUp) {
    if (!_options.input) {
        return std::nullopt;
    }
    say(prompt);
    // A count rather than a flag: the main queue runs during the wait, so a second question can
    // begin inside the first, and isAsking() must stay true until both are done.
    ++_asking;
    auto line = _options.input->readLine([&] { return applicationTerminated() || (giveUp && giveUp()); });
    --_asking;
    // No Return was typed to end the prompt's line, so the break is written here.
    if (!line) {
        say("\n");
    }
    return line;
}

std::optional<std::string> TerminalPresenter::askSkippingLinks(const std::string& prompt) {
    for (;;) {
        auto line = ask(prompt);
        // Links are looked for in the trimmed text, but the caller gets the line as typed. A
        // missing line must end the loop, or it would ask forever once input has ended.
        if (!line || !queuedLinks(trimmed(*line))) {
            return line;
        }
    }
}

bool TerminalPresenter::queuedLinks(const std::string& answer) {
    if (!_options.queueLinks || allURLs(answer).empty()) {
        return false;
    }
    const std::size_t count = _options.queueLinks(answer);
    // Nothing was queued, so the line counts as an ordinary answer and the caller judges it.
    if (count == 0) {
        return false;
    }
    say(count == 1 ? "Queued that link. " : "Queued those " + std::to_string(count) + " links. ");
    return true;
}

std::optional<int> TerminalPresenter::askChoice(int count, int fallback) {
    std::string prompt = "Choose 1-" + std::to_string(count) + " [" + std::to_string(fallback) + "]: ";
    for (;;) {
        auto line = askSkippingLinks(prompt);
        if (!line) {
            return std::nullopt;
        }
        std::string answer = trimmed(*line);
        if (answer.empty()) {
            return fallback;
        }
        // At most three digits keeps std::stoi far from overflow. With a count of 3, "02" gives 2,
        // while "7" and "1000" are asked again.
        if (answer.size() <= 3 && std::all_of(answer.begin(), answer.end(), ::isdigit)) {
            int choice = std::stoi(answer);
            if (choice >= 1 && choice <= count) {
                return choice;
            }
        }
        say("Please type a number from 1 to " + std::to_string(count) + ".\n");
    }
}

appkit::ModalResponse TerminalPresenter::unattendedResponse(const appkit::Alert& alert) {
    const auto& buttons = alert.buttons();
    if (buttons.empty()) {
        return appkit::alertFirstButtonReturn;
    }
    // The Escape button wins wherever it stands. Without one, "OK" is looked for among several
    // buttons, so "Delete" and "OK" answer with OK's tag; if that is missing too, the first button
    // is taken.
    for (const auto& button : buttons) {
        if (button->keyEquivalent() == "\x1b") {
            return static_cast<appkit::ModalResponse>(button->tag());
        }
    }
    if (buttons.size() > 1) {
        for (const auto& button : buttons) {
            if (button->title() == "OK") {
                return static_cast<appkit::ModalResponse>(button->tag());
            }
        }
    }
    return static_cast<appkit::ModalResponse>(buttons.front()->tag());
}

appkit::ModalResponse TerminalPresenter::runModalAlert(appkit::Alert& alert) {
    const auto titles = alert.buttonTitles();
    std::string text = "\n" + printableLines(alert.messageText()) + "\n";
    if (!alert.informativeText().empty()) {
        text += printableLines(alert.informativeText()) + "\n";
    }
    for (std::size_t i = 0; i < titles.size(); ++i) {
        text += "  " + std::to_string(i + 1) + ") " + printable(titles[i]) + "\n";
    }
    say(text);
    if (titles.empty()) {
        return appkit::alertFirstButtonReturn;
    }
    // Returns before the text field and the suppression button are touched, so both keep their
    // state when nobody can answer.
    if (!canAsk()) {
        const auto response = unattendedResponse(alert);
        const auto button = alert.buttonForResponse(response);
        const std::string title = button ? button->title() : titles.front();
        say("(No terminal to answer: " + printable(title) + ")\n");
        foundation::log::write("Nobody to answer \"" + alert.messageText() + "\"; it was answered \"" +
                               title + "\".");
        return response;
    }

    // The field is asked before the buttons, so its value is in place when the response reaches
    // the caller.
    if (auto field = alert.textField()) {
        bool secure = field->isSecure();
        std::string current = field->stringValue();
        bool hidden = secure && _options.setEchoHidden(true);
        // The prompt shows the current value of a plain field only, never that of a secure one.
        auto typed = ask(secure || current.empty() ? "Text: " : "Text [" + printable(current) + "]: ");
        // Echo comes back only if it was really switched off. The Return typed meanwhile was not
        // shown, hence the break.
        if (hidden) {
            _options.setEchoHidden(false);
            say("\n");
        }
        // Return alone, or the end of input, keeps the value the field had.
        if (typed && !typed->empty()) {
            field->setStringValue(*typed);
        }
    }

    int choice = 1;
    if (titles.size() == 1) {
        (void)askSkippingLinks("Press Return for " + printable(titles.front()) + ". ");
    } else {
        // Button numbers start at 1 and responses at alertFirstButtonReturn, so choice 2 returns
        // that value plus 1.
        choice = askChoice(static_cast<int>(titles.size()), 1).value_or(1);
    }

    if (alert.showsSuppressionButton()) {
        auto answer = askSkippingLinks(printable(alert.suppressionTitle()) + "? [y/N]: ");
        // Only "y" or "yes", in either case, switches suppression on; Return, other words and
        // ended input switch it off.
        std::string a = trimmed(answer.value_or(""));
        std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
        alert.suppressionButton().setState(a == "y" || a == "yes" ? appkit::ControlStateValue::on
                                                                  : appkit::ControlStateValue::off);
    }
    return appkit::alertFirstButtonReturn + (choice - 1);
}

void TerminalPresenter::beginAlertSheet(appkit::Alert& alert, appkit::Window&,
                                        std::function<void(appkit::ModalResponse)> done) {
    // A terminal has one place to ask in: the sheet is asked now, and its
    // answer arrives later on the main queue, as a sheet's does.
    appkit::ModalResponse response = runModalAlert(alert);
    // Only the response and the callback are captured, so the alert need not outlive this call.
    foundation::DispatchQueue::main().async([done = std::move(done), response] { done(response); });
}

void TerminalPresenter::windowSheetDidBegin(appkit::Window& sheet, appkit::Window&) {
    // weak_from_this() is expired when no shared_ptr owns the presenter; the sheet's text is then
    // just printed, as it is without input.
    if (auto self = weak_from_this(); canAsk() && !self.expired()) {
        // Worked once the code that attached it has returned, as a sheet
        // shows while that code goes on.
        std::weak_ptr<appkit::Window> weakSheet = sheet.shared_from_this();
        foundation::DispatchQueue::main().async([self, weakSheet] {
            auto presenter = self.lock();
            auto attached = weakSheet.lock();
            // The sheet may have been closed or freed before this task runs. The locked pointers
            // keep both objects alive while it is worked.
            if (presenter && attached && attached->isSheet()) {
                TerminalWindows::runSheet(
                    *attached, [presenter](const std::string& prompt) { return presenter->ask(prompt); },
                    presenter->_options.write);
            }
        });
        return;
    }
    std::string text = "\n";
    if (!sheet.title().empty()) {
        text += "— " + printable(sheet.title()) + " —\n";
    }
    say(text + windowText(sheet));
}

appkit::ModalResponse TerminalPresenter::runModalWindow(appkit::Window& window,
                                                        appkit::ModalSession& session) {
    // Work the window's content posted before the run may end it at once.
    foundation::RunLoop::main().runUntilIdle();
    // Checked after the pending work has run, so a session it stopped shows no question at all.
    if (session.isStopped()) {
        return session.response();
    }
    if (canAsk()) {
        return TerminalWindows::runModal(
            window, session,
            [this, &session](const std::string& prompt) {
                // Lets a question that is still waiting end when something on the main queue stops
                // the session.
                return ask(prompt, [&session] { return session.isStopped(); });
            },
            _options.write);
    }
    std::string text = "\n";
    if (!window.title().empty()) {
        text += "— " + printable(window.title()) + " —\n";
    }
    say(text + windowText(window));
    // Nobody can work the window, so the run ends without waiting, with the session's own response
    // if it has one.
    return session.isStopped() ? session.response() : appkit::modalResponseStop;
}

std::shared_ptr<appkit::MenuItem> TerminalPresenter::popUpMenu(appkit::Menu& menu, appkit::View* view,
                                                               appkit::Point) {
    if (!canAsk()) {
        return nullptr;
    }
    // Links pasted at the menu's prompt are queued too. The view's accessibility label serves as
    // the fallback title, and the location has no use here.
    return TerminalMenu([this](const std::string& prompt) { return askSkippingLinks(prompt); },
                        _options.write)
        .choose(menu, view ? view->accessibilityLabel() : std::string());
}

} // namespace terminal
