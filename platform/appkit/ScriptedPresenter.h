#pragma once
// The modal presenter of tests: answers alerts from a script, records every
// alert, sheet, modal window and pop-up menu it is shown, and can hold alert
// sheets open until the test answers them.
//
//   auto presenter = appkit::ScriptedPresenter::install();
//   presenter->answer("There are still some downloads in progress. Do you really want to quit?", 1001);
//   presenter->answerButton("Enter URL to load:", "Go").typing("example.com");
//   ... run the code ...
//   EXPECT_EQ(presenter->alerts().size(), 1u);
//
// Rules match the alert's message text exactly (or, with whenMessageContains,
// by substring); the newest matching rule wins. Unmatched alerts get the
// default response (the first button, 1000) unless the presenter is strict,
// in which case they throw. A response that no button of the alert answers
// throws std::logic_error, so a script that no longer fits the alert fails.
#include "platform/appkit/AlertRecord.h"
#include "platform/appkit/ModalPresenter.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class ScriptedPresenter final : public ModalPresenter {
public:
    // One thing that was shown, in the order shown.
    struct Presentation {
        enum class Kind { modalAlert, alertSheet, windowSheet, modalWindow, menu };
        Kind kind = Kind::modalAlert;
        // Alerts.
        AlertRecord alert;
        // Sheets and modal windows: the window's title and its parent's.
        std::string windowTitle;
        std::string parentWindowTitle;
        // Menus: the displayed titles and the one chosen.
        std::vector<std::string> menuTitles;
        std::optional<std::string> chosenMenuTitle;
        // The answer; absent while a held sheet is open or a window sheet is attached.
        std::optional<ModalResponse> response;

        [[nodiscard]] bool isAlert() const { return kind == Kind::modalAlert || kind == Kind::alertSheet; }
    };

    // What the scripted person does with one alert.
    class Rule {
    public:
        // Ticks (or clears) the suppression check box before answering.
        Rule& checkingSuppression(bool checked = true);
        // Types `text` into the accessory text field before answering.
        Rule& typing(std::string text);
        // Presses the help button before answering.
        Rule& pressingHelp();
        // Answers only the next `count` matching alerts.
        Rule& times(int count);
        // Alert sheets stay open until answerHeldSheet() (modal alerts ignore it).
        Rule& hold();

    private:
        friend class ScriptedPresenter;
        std::string _message;
        bool _contains = false;
        std::optional<ModalResponse> _response;
        std::optional<std::string> _buttonTitle;
        std::optional<bool> _suppression;
        std::optional<std::string> _text;
        int _remaining = -1;
        bool _hold = false;
        bool _pressHelp = false;
    };

    ScriptedPresenter() = default;
    // Makes a presenter and installs it as the shared application's presenter.
    static std::shared_ptr<ScriptedPresenter> install();

    // Scripting.
    Rule& answer(std::string message, ModalResponse response);
    Rule& answerButton(std::string message, std::string buttonTitle);
    Rule& whenMessageContains(std::string fragment, ModalResponse response);
    void setDefaultResponse(ModalResponse response) { _defaultResponse = response; }
    // Strict: an alert that no rule answers throws std::logic_error.
    void setStrict(bool strict) { _strict = strict; }
    // Runs inside every modal window run (with the window whose title matches,
    // or every window for an empty title), before the run ends by itself.
    void onModalWindow(std::string title, std::function<void(Window&)> action);
    // The response of a modal run that nothing stopped (default: abort).
    void setDefaultModalWindowResponse(ModalResponse response) { _defaultModalWindowResponse = response; }
    // The next pop-up menu chooses the displayed item with this title (once).
    void chooseMenuItem(std::string title) { _menuChoices.push_back(std::move(title)); }

    // Records.
    [[nodiscard]] const std::vector<Presentation>& presentations() const { return _presentations; }
    [[nodiscard]] std::vector<Presentation> alerts() const;
    [[nodiscard]] std::vector<std::string> alertMessages() const;
    [[nodiscard]] const Presentation* lastAlert() const;
    [[nodiscard]] const Presentation* findAlert(const std::string& message) const;
    [[nodiscard]] int countAlerts(const std::string& message) const;
    [[nodiscard]] std::vector<Presentation> ofKind(Presentation::Kind kind) const;
    void clearRecords() { _presentations.clear(); }

    // Held alert sheets, oldest first.
    [[nodiscard]] std::size_t heldSheetCount() const { return _held.size(); }
    // Answers the oldest held sheet (or the one with `message`); false when none.
    bool answerHeldSheet(ModalResponse response);
    bool answerHeldSheet(const std::string& message, ModalResponse response);

    // ModalPresenter.
    ModalResponse runModalAlert(Alert& alert) override;
    void beginAlertSheet(Alert& alert, Window& parent, std::function<void(ModalResponse)> done) override;
    void windowSheetDidBegin(Window& sheet, Window& parent) override;
    void windowSheetDidEnd(Window& sheet, Window& parent, ModalResponse response) override;
    ModalResponse runModalWindow(Window& window, ModalSession& session) override;
    std::shared_ptr<MenuItem> popUpMenu(Menu& menu, View* view, Point location) override;

private:
    Rule* match(const std::string& message);
    ModalResponse apply(Alert& alert, Rule* rule, Presentation& record);
    struct Held {
        std::size_t record;
        bool owned; // the alert was held by a shared_ptr (then `owner` tells whether it lives)
        std::weak_ptr<Alert> owner;
        Alert* alert;
        Rule rule;
        std::function<void(ModalResponse)> done;
    };
    void finish(Held held, ModalResponse response);

    std::deque<Rule> _rules;
    std::vector<Presentation> _presentations;
    std::vector<Held> _held;
    ModalResponse _defaultResponse = alertFirstButtonReturn;
    ModalResponse _defaultModalWindowResponse = modalResponseAbort;
    bool _strict = false;
    std::vector<std::pair<std::string, std::function<void(Window&)>>> _modalWindowActions;
    std::vector<std::string> _menuChoices;
    std::vector<std::pair<const Window*, std::size_t>> _openWindowSheets;
};

} // namespace appkit
