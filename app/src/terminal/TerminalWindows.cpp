#include "app/src/terminal/TerminalWindows.h"

#include "app/src/terminal/TerminalAnswers.h"
#include "app/src/terminal/TerminalText.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/PathControl.h"
#include "platform/appkit/SavePanel.h"
#include "platform/appkit/TextField.h"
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

std::string typesText(const std::vector<std::string>& types) {
    std::string out;
    for (const auto& type : types) {
        out += (out.empty() ? "" : ", ") + printable(type);
    }
    return out;
}

// What a window shows and what can be done in it, top to bottom.
struct WindowContents {
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<appkit::Control>> choices;
};

void collect(appkit::View& view, WindowContents& contents) {
    if (view.isHidden()) {
        return;
    }
    if (auto* button = dynamic_cast<appkit::Button*>(&view)) {
        if (!button->title().empty() || !button->accessibilityLabel().empty()) {
            contents.choices.push_back(std::static_pointer_cast<appkit::Control>(button->shared_from_this()));
        }
    } else if (auto* path = dynamic_cast<appkit::PathControl*>(&view)) {
        contents.texts.push_back("File: " + (path->url() ? printable(path->url()->filePath().string())
                                                         : std::string("(none chosen)")));
    } else if (auto* field = dynamic_cast<appkit::TextField*>(&view)) {
        if (field->isEditable() && field->isEnabled()) {
            contents.choices.push_back(std::static_pointer_cast<appkit::Control>(field->shared_from_this()));
        } else if (!field->isSecure() && !field->stringValue().empty()) {
            contents.texts.push_back(printable(field->stringValue()));
        }
    }
    for (const auto& subview : view.subviews()) {
        collect(*subview, contents);
    }
}

std::string choiceTitle(const appkit::Control& control) {
    if (auto* button = dynamic_cast<const appkit::Button*>(&control)) {
        return printable(button->title().empty() ? button->accessibilityLabel() : button->title());
    }
    const auto& field = static_cast<const appkit::TextField&>(control);
    std::string shown = field.isSecure() ? std::string(field.stringValue().empty() ? "" : "••••")
                                         : printable(field.stringValue());
    if (shown.empty()) {
        shown = printable(field.placeholderString());
    }
    return "Type: " + (shown.empty() ? std::string("(empty)") : shown);
}

bool isCancelButton(const appkit::Control& control) {
    auto* button = dynamic_cast<const appkit::Button*>(&control);
    return button && button->keyEquivalent() == "\x1b";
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
        path = foundation::folders::home() / text.substr(std::min<std::size_t>(2, text.size()));
    } else {
        path = text;
    }
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

appkit::ModalResponse TerminalWindows::runModal(appkit::Window& window, appkit::ModalSession& session,
                                                const Ask& ask, const Write& write) {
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
        auto path = line ? absolutePath(*line) : std::nullopt;
        if (!path) {
            panel.cancel();
            break;
        }
        std::error_code error;
        if (!std::filesystem::exists(*path, error)) {
            write("There is nothing at “" + printable(path->string()) + "”.\n");
            continue;
        }
        const auto url = foundation::URL::fileURL(*path);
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
        if (!line || (!proposed && trimmedAnswer(*line).empty()) || trimmedAnswer(*line) == "0") {
            panel.cancel();
            break;
        }
        auto path = trimmedAnswer(*line).empty() ? proposed : absolutePath(*line);
        std::error_code error;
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
    while (!session.isStopped()) {
        WindowContents contents;
        collect(window.frameView(), contents);
        std::string text = header(window, "Window");
        for (const auto& line : contents.texts) {
            text += line + "\n";
        }
        for (std::size_t i = 0; i < contents.choices.size(); ++i) {
            const auto& choice = *contents.choices[i];
            text += "  " + std::to_string(i + 1) + ") " + choiceTitle(choice) +
                    (choice.isEnabled() ? "" : "  (not available now)") + "\n";
        }
        text += "  0) Close the window\n";
        write(text);
        const std::string range = "0-" + std::to_string(contents.choices.size());
        auto line = ask("Choose " + range + " [0]: ");
        const std::string answer = line ? trimmedAnswer(*line) : std::string("0");
        const auto number = answer.empty() ? std::optional<std::size_t>(0) : numberAnswer(answer);
        if (!number) {
            write("Please type a number from " + range + ".\n");
            continue;
        }
        const std::size_t choice = *number;
        if (choice == 0) {
            // As Escape: the window's cancel button when it has one; else the
            // run ends as a window that only shows something does.
            auto cancel = std::find_if(contents.choices.begin(), contents.choices.end(),
                                       [](const auto& c) { return isCancelButton(*c) && c->isEnabled(); });
            if (cancel != contents.choices.end()) {
                (*cancel)->performClick();
                settle();
            }
            session.stop(appkit::modalResponseStop);
            break;
        }
        if (choice > contents.choices.size()) {
            write("Please type a number from " + range + ".\n");
            continue;
        }
        auto& control = *contents.choices[choice - 1];
        if (!control.isEnabled()) {
            write("“" + choiceTitle(control) + "” is not available now.\n");
            continue;
        }
        if (auto* field = dynamic_cast<appkit::TextField*>(&control)) {
            if (auto typed = ask("Text: ")) {
                field->typeText(*typed);
                field->endEditing();
            }
        } else {
            control.performClick();
        }
        settle();
    }
    return session.response();
}

} // namespace terminal
