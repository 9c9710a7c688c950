/*
 * Turns a modal run or a sheet into a loop of questions and answers over the caller's ask and
 * write functions. runModal picks the path by the window's class: panels are asked for a file
 * path, while other windows, like sheets, go through _interact, which lists, asks, acts and starts
 * again. The loops of a modal run keep no result of their own: they go on until the session is
 * stopped, and the response is read from it at the end. Input that ends counts as cancelling or
 * closing, so a loop does not wait for answers that cannot come.
 */
#include "app/src/terminal/TerminalWindows.h"

#include "app/src/terminal/TerminalAnswers.h"
#include "app/src/terminal/TerminalText.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/PathControl.h"
#include "platform/appkit/SavePanel.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/TextView.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <system_error>
#include <vector>

namespace terminal {

namespace {

std::string header(const appkit::Window& window, const std::string& fallback) {
    const std::string& title = window.title();
    return "\n— " + printable(title.empty() ? fallback : title) + " —\n";
}

// The comma goes in once the result holds something: "csv" and "txt" give "csv, txt", and an empty
// list gives an empty text.
std::string typesText(const std::vector<std::string>& types) {
    std::string out;
    for (const auto& type : types) {
        out += (out.empty() ? "" : ", ") + printable(type);
    }
    return out;
}

// What a window shows and what can be done in it, top to bottom: buttons to
// press, and fields and text views to type into.
struct WindowContents {
    std::vector<std::string> texts;
    // A choice's number on screen is its index here plus one. The shared pointers keep the views
    // alive while a click's own code changes the window.
    std::vector<std::shared_ptr<appkit::View>> choices;
};

// A view that is no control has no enabled state and counts as available.
bool isEnabled(const appkit::View& view) {
    auto* control = dynamic_cast<const appkit::Control*>(&view);
    return !control || control->isEnabled();
}

// Walks the tree depth first, a view before its subviews, so the order of the subviews sets the
// numbering. The descent goes on below views that were themselves listed.
void collect(appkit::View& view, WindowContents& contents) {
    // Leaves out the whole branch, so a button inside a hidden group is not offered either.
    if (view.isHidden()) {
        return;
    }
    if (auto* button = dynamic_cast<appkit::Button*>(&view)) {
        // Without a title or an accessibility label there is nothing to name the button by. A
        // disabled button is still listed, and _interact marks it.
        if (!button->title().empty() || !button->accessibilityLabel().empty()) {
            contents.choices.push_back(view.shared_from_this());
        }
    } else if (auto* path = dynamic_cast<appkit::PathControl*>(&view)) {
        contents.texts.push_back("File: " + (path->url() ? printable(path->url()->filePath().string())
                                                         : std::string("(none chosen)")));
    } else if (auto* field = dynamic_cast<appkit::TextField*>(&view)) {
        if (field->isEditable() && field->isEnabled()) {
            contents.choices.push_back(view.shared_from_this());
        } else if (!field->isSecure() && !field->stringValue().empty()) {
            // A secure field that cannot be edited adds no line, so its content does not reach the
            // screen.
            contents.texts.push_back(printable(field->stringValue()));
        }
    } else if (auto* text = dynamic_cast<appkit::TextView*>(&view); text && text->isEditable()) {
        contents.choices.push_back(view.shared_from_this());
    }
    for (const auto& subview : view.subviews()) {
        collect(*subview, contents);
    }
}

// Names a field by what it holds, else by its placeholder, else by "(empty)".
std::string typed(const std::string& text, const std::string& placeholder) {
    std::string shown = printable(text);
    if (shown.empty()) {
        shown = printable(placeholder);
    }
    return "Type: " + (shown.empty() ? std::string("(empty)") : fitted(shown, 60));
}

std::string choiceTitle(const appkit::View& view) {
    if (auto* button = dynamic_cast<const appkit::Button*>(&view)) {
        return printable(button->title().empty() ? button->accessibilityLabel() : button->title());
    }
    if (auto* field = dynamic_cast<const appkit::TextField*>(&view)) {
        // The dots are a fixed four, so neither the secret nor its length shows; an empty secure
        // field still shows its placeholder.
        return typed(field->isSecure() && !field->stringValue().empty() ? "••••" : field->stringValue(),
                     field->placeholderString());
    }
    // The cast is unchecked and relies on collect listing only buttons, text fields and text
    // views; a new kind there needs its own branch here first.
    return typed(static_cast<const appkit::TextView&>(view).string(), {});
}

bool isCancelButton(const appkit::View& view) {
    auto* button = dynamic_cast<const appkit::Button*>(&view);
    // The key equivalent is the Escape character. A disabled button does not count, since pressing
    // it could not stand for closing the window.
    return button && button->isEnabled() && button->keyEquivalent() == "\x1b";
}

// Runs what the last choice queued (a panel it opens, say) before the window shows again.
void settle() {
    foundation::RunLoop::main().runUntilIdle();
}

} // namespace

std::optional<std::filesystem::path> TerminalWindows::absolutePath(const std::string& typed) {
    std::string text = trimmedAnswer(typed);
    if (text.empty()) {
        return std::nullopt;
    }
    std::filesystem::path path;
    if (text == "~" || text.rfind("~/", 0) == 0) {
        // Skips "~/", so "~/links.csv" leaves "links.csv". For "~" alone the minimum is 1 and the
        // rest is empty; substr(2) on a text of length 1 would throw.
        path = foundation::folders::home() / text.substr(std::min<std::size_t>(2, text.size()));
    } else {
        path = text;
    }
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    // Normalizing works on the text alone: "docs/../links.csv" loses "docs/.." even if docs is a
    // symbolic link. If making the path absolute fails, the typed path is used as it is.
    return (error ? path : absolute).lexically_normal();
}

appkit::ModalResponse TerminalWindows::runModal(appkit::Window& window, appkit::ModalSession& session,
                                                const Ask& ask, const Write& write) {
    // Tested before the save panel, so a class that is both kinds of panel runs as an open panel.
    if (auto* open = dynamic_cast<appkit::OpenPanel*>(&window)) {
        return _runOpenPanel(*open, session, ask, write);
    }
    if (auto* save = dynamic_cast<appkit::SavePanel*>(&window)) {
        return _runSavePanel(*save, session, ask, write);
    }
    return _runWindow(window, session, ask, write);
}

appkit::ModalResponse TerminalWindows::_runOpenPanel(appkit::OpenPanel& panel, appkit::ModalSession& session,
                                                     const Ask& ask, const Write& write) {
    const bool files = panel.canChooseFiles();
    const bool folders = panel.canChooseDirectories();
    const std::string what = files && folders ? "file or folder" : folders ? "folder" : "file";
    std::string text = header(panel, "Open");
    if (!panel.message().empty()) {
        text += printable(panel.message()) + "\n";
    }
    if (files && !panel.allowedFileTypes().empty()) {
        text += "Files of the types: " + typesText(panel.allowedFileTypes()) + "\n";
    }
    write(text);
    while (!session.isStopped()) {
        auto line = ask("Path of the " + what + " (Return cancels): ");
        // An empty line and the end of input both leave no path, and both cancel.
        auto path = line ? absolutePath(*line) : std::nullopt;
        if (!path) {
            panel.cancel();
            break;
        }
        std::error_code error;
        // With the error code the check does not throw; a path that cannot be examined is answered
        // like a missing one.
        if (!std::filesystem::exists(*path, error)) {
            write("There is nothing at “" + printable(path->string()) + "”.\n");
            continue;
        }
        const auto url = foundation::URL::fileURL(*path);
        // choose runs only for a path that passed isSelectable, and it can still refuse. After a
        // success the loop ends only if the session has been stopped by then.
        if (!panel.isSelectable(url) || !panel.choose({url})) {
            write("“" + printable(path->string()) + "” cannot be chosen here: choose a " + what +
                  (files && !panel.allowedFileTypes().empty() ? " of the types above" : "") + ".\n");
        }
    }
    return session.response();
}

appkit::ModalResponse TerminalWindows::_runSavePanel(appkit::SavePanel& panel, appkit::ModalSession& session,
                                                     const Ask& ask, const Write& write) {
    std::optional<std::filesystem::path> proposed;
    // A proposal needs both a folder and a name; without one, Return cancels instead of accepting.
    if (panel.directoryURL() && !panel.nameFieldStringValue().empty()) {
        proposed = panel.directoryURL()->filePath() / panel.effectiveName(panel.nameFieldStringValue());
    }
    std::string text = header(panel, "Save");
    if (!panel.message().empty()) {
        text += printable(panel.message()) + "\n";
    }
    write(text);
    const std::string prompt = proposed ? "Save as [" + printable(proposed->string()) + "] (0 cancels): "
                                        : "Save as (Return cancels): ";
    while (!session.isStopped()) {
        auto line = ask(prompt);
        // Since "0" cancels, a file of that name has to be typed as "./0".
        if (!line || (!proposed && trimmedAnswer(*line).empty()) || trimmedAnswer(*line) == "0") {
            panel.cancel();
            break;
        }
        // Both sides hold a value here: an empty answer gets past the check above only with a
        // proposal, and absolutePath gives none only for an empty answer.
        auto path = trimmedAnswer(*line).empty() ? proposed : absolutePath(*line);
        std::error_code error;
        // A path that does not exist yet is no folder, so a new file's path goes to saveTo.
        bool saved = std::filesystem::is_directory(*path, error)
                         ? panel.save(foundation::URL::fileURL(*path))
                         : panel.saveTo(foundation::URL::fileURL(*path));
        if (!saved) {
            write("Kestro cannot save at “" + printable(path->string()) + "”.\n");
        }
    }
    return session.response();
}

appkit::ModalResponse TerminalWindows::_runWindow(appkit::Window& window, appkit::ModalSession& session,
                                                  const Ask& ask, const Write& write) {
    _interact(
        window, [&session] { return session.isStopped(); },
        // As a window that only shows something ends when it is closed.
        [&session] { session.stop(appkit::modalResponseStop); }, ask, write);
    return session.response();
}

void TerminalWindows::runSheet(appkit::Window& sheet, const Ask& ask, const Write& write) {
    // A sheet has no session here: it has ended once it is no longer attached as a sheet.
    _interact(
        sheet, [&sheet] { return !sheet.isSheet(); },
        [&sheet] {
            if (auto* parent = sheet.sheetParent()) {
                parent->endSheet(sheet, appkit::modalResponseCancel);
            }
            sheet.orderOut();
        },
        ask, write);
}

void TerminalWindows::_interact(appkit::Window& window, const std::function<bool()>& ended,
                                const std::function<void()>& close, const Ask& ask, const Write& write) {
    while (!ended()) {
        WindowContents contents;
        // Collected anew on each pass, because the last action may have added, hidden or disabled
        // views, which shifts the numbers.
        collect(window.frameView(), contents);
        std::string text = header(window, "Window");
        for (const auto& line : contents.texts) {
            text += line + "\n";
        }
        for (std::size_t i = 0; i < contents.choices.size(); ++i) {
            const auto& choice = *contents.choices[i];
            text += "  " + std::to_string(i + 1) + ") " + choiceTitle(choice) +
                    (isEnabled(choice) ? "" : "  (not available now)") + "\n";
        }
        text += "  0) Close the window\n";
        write(text);
        const std::string range = "0-" + std::to_string(contents.choices.size());
        auto line = ask("Choose " + range + " [0]: ");
        const std::string answer = line ? trimmedAnswer(*line) : std::string("0");
        const auto number = answer.empty() ? std::optional<std::size_t>(0) : numberAnswer(answer);
        // With three choices 0 to 3 pass and 4 is refused, which keeps the index below within the
        // list.
        if (!number || *number > contents.choices.size()) {
            write("Please type a number from " + range + ".\n");
            continue;
        }
        if (*number == 0) {
            // As Escape: the window's cancel button when it has one.
            auto cancel = std::find_if(contents.choices.begin(), contents.choices.end(),
                                       [](const auto& c) { return isCancelButton(*c); });
            if (cancel != contents.choices.end()) {
                static_cast<appkit::Button&>(**cancel).performClick();
                settle();
            }
            // The cancel button's action, with what it queued, may have ended the window already;
            // closing it again would end it twice.
            if (!ended()) {
                close();
            }
            break;
        }
        // The list still owns the view, so this reference stays valid even if the click removes it
        // from the window.
        auto& choice = *contents.choices[*number - 1];
        if (!isEnabled(choice)) {
            write("“" + choiceTitle(choice) + "” is not available now.\n");
            continue;
        }
        if (auto* button = dynamic_cast<appkit::Button*>(&choice)) {
            button->performClick();
        } else if (auto* field = dynamic_cast<appkit::TextField*>(&choice)) {
            if (auto typedLine = ask("Text: ")) {
                field->typeText(*typedLine);
                field->endEditing();
            }
        } else if (auto* textView = dynamic_cast<appkit::TextView*>(&choice)) {
            // Several lines, as typed or pasted; Return on an empty line ends them.
            std::string lines;
            for (;;) {
                auto typedLine = ask("Line (Return alone ends): ");
                if (!typedLine || typedLine->empty()) {
                    break;
                }
                // Breaks go between lines only: "a", "b" and an empty line give two lines with no
                // break after "b".
                lines += (lines.empty() ? "" : "\n") + *typedLine;
            }
            textView->typeText(lines);
        }
        // Comes before ended is asked again, as the action may only have queued what ends the
        // window.
        settle();
    }
}

} // namespace terminal
