/*
 * Plays the person at the screen for alerts, sheets, modal windows and pop-up menus. Each thing
 * shown becomes a Presentation, and code that fills in an answer later finds it again by its index
 * in that list. For an alert, match() picks a rule and apply() carries it out on the alert,
 * throwing std::logic_error when the script does not fit. A sheet whose rule holds is parked with
 * a copy of that rule until answerHeldSheet() passes it to finish(), which goes through the same
 * apply(). Menu choices are used up one by one, while modal window actions stay registered for
 * later runs.
 */
#include "platform/appkit/ScriptedPresenter.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/Window.h"

#include "platform/foundation/RunLoop.h"

#include <stdexcept>

namespace appkit {

ScriptedPresenter::Rule& ScriptedPresenter::Rule::checkingSuppression(bool checked) {
    _suppression = checked;
    return *this;
}

ScriptedPresenter::Rule& ScriptedPresenter::Rule::typing(std::string text) {
    _text = std::move(text);
    return *this;
}

ScriptedPresenter::Rule& ScriptedPresenter::Rule::pressingHelp() {
    _pressHelp = true;
    return *this;
}

// Zero switches the rule off, since match() skips it; a negative count, like the initial -1, never
// runs out because only positive counts are decremented.
ScriptedPresenter::Rule& ScriptedPresenter::Rule::times(int count) {
    _remaining = count;
    return *this;
}

ScriptedPresenter::Rule& ScriptedPresenter::Rule::hold() {
    _hold = true;
    return *this;
}

std::shared_ptr<ScriptedPresenter> ScriptedPresenter::install() {
    auto presenter = std::make_shared<ScriptedPresenter>();
    Application::shared()->setModalPresenter(presenter);
    return presenter;
}

// The returned reference stays valid while more rules are added, because push_back on a deque does
// not move existing elements. That is what lets a caller chain typing() or times() onto it, or
// keep it for later.
ScriptedPresenter::Rule& ScriptedPresenter::answer(std::string message, ModalResponse response) {
    Rule rule;
    rule._message = std::move(message);
    rule._response = response;
    _rules.push_back(std::move(rule));
    return _rules.back();
}

// Only the title is stored here; apply() turns it into a response by asking the alert, so a title
// that the alert lacks shows up when the alert is presented.
ScriptedPresenter::Rule& ScriptedPresenter::answerButton(std::string message, std::string buttonTitle) {
    Rule rule;
    rule._message = std::move(message);
    rule._buttonTitle = std::move(buttonTitle);
    _rules.push_back(std::move(rule));
    return _rules.back();
}

ScriptedPresenter::Rule& ScriptedPresenter::whenMessageContains(std::string fragment,
                                                                ModalResponse response) {
    Rule rule;
    rule._message = std::move(fragment);
    rule._contains = true;
    rule._response = response;
    _rules.push_back(std::move(rule));
    return _rules.back();
}

void ScriptedPresenter::onModalWindow(std::string title, std::function<void(Window&)> action) {
    _modalWindowActions.emplace_back(std::move(title), std::move(action));
}

// Searches from the newest rule back and passes over used-up ones, so an older rule takes over
// again. With answer("Quit?", 1000) followed by answer("Quit?", 1001).times(1), the first alert
// gets 1001 and the next gets 1000. An empty fragment is found in every message and so matches any
// alert.
ScriptedPresenter::Rule* ScriptedPresenter::match(const std::string& message) {
    for (auto it = _rules.rbegin(); it != _rules.rend(); ++it) {
        if (it->_remaining == 0) {
            continue;
        }
        bool matches =
            it->_contains ? message.find(it->_message) != std::string::npos : message == it->_message;
        if (matches) {
            return &*it;
        }
    }
    return nullptr;
}

// Settles the response first and checks that a button gives it before touching the alert. Help,
// the check box and the text field follow in that order, each throwing if the alert lacks the
// control. `record` gets its answer only at the end, so after a throw it has no response.
ModalResponse ScriptedPresenter::apply(Alert& alert, Rule* rule, Presentation& record) {
    ModalResponse response = _defaultResponse;
    if (!rule && _strict) {
        throw std::logic_error("unscripted alert: \"" + alert.messageText() + "\"");
    }
    if (rule) {
        // A button title takes precedence over a stored response, which is why finish() clears the
        // title before setting its own answer.
        if (rule->_buttonTitle) {
            auto found = alert.responseForButton(*rule->_buttonTitle);
            if (!found) {
                throw std::logic_error("alert \"" + alert.messageText() + "\" has no button \"" +
                                       *rule->_buttonTitle + "\"");
            }
            response = *found;
        } else if (rule->_response) {
            response = *rule->_response;
        }
    }
    if (!alert.buttonForResponse(response)) {
        throw std::logic_error("alert \"" + alert.messageText() + "\" has no button answering " +
                               std::to_string(response));
    }
    if (rule && rule->_pressHelp) {
        if (!alert.showsHelp()) {
            throw std::logic_error("alert \"" + alert.messageText() + "\" shows no help button");
        }
        alert.pressHelpButton();
    }
    if (rule && rule->_suppression) {
        if (!alert.showsSuppressionButton()) {
            throw std::logic_error("alert \"" + alert.messageText() + "\" shows no suppression check box");
        }
        alert.suppressionButton().setState(*rule->_suppression ? ControlStateValue::on
                                                               : ControlStateValue::off);
    }
    if (rule && rule->_text) {
        auto field = alert.textField();
        if (!field) {
            throw std::logic_error("alert \"" + alert.messageText() + "\" has no text field");
        }
        field->setStringValue(*rule->_text);
    }
    // Charged only after every step has succeeded, so a rule that throws keeps its count.
    if (rule && rule->_remaining > 0) {
        --rule->_remaining;
    }
    // Read back from the alert, not from the rule, so the record also shows a state that the rule
    // left alone. Text in a secure field is kept out of the record.
    record.alert.suppressionChecked = alert.isSuppressionChecked();
    if (auto field = alert.textField(); field && !field->isSecure()) {
        record.alert.textFieldText = field->stringValue();
    }
    record.response = response;
    return response;
}

ModalResponse ScriptedPresenter::runModalAlert(Alert& alert) {
    Presentation record;
    record.kind = Presentation::Kind::modalAlert;
    record.alert = AlertRecord::of(alert);
    // Recorded before the rule runs, so an alert that makes apply() throw still appears in the
    // list, without a response.
    _presentations.push_back(record);
    // An index, not a reference: pressing help can run code that presents something else, and the
    // vector may then reallocate.
    std::size_t index = _presentations.size() - 1;
    Rule* rule = match(alert.messageText());
    ModalResponse response = apply(alert, rule, record);
    _presentations[index] = record;
    return response;
}

void ScriptedPresenter::beginAlertSheet(Alert& alert, Window& parent,
                                        std::function<void(ModalResponse)> done) {
    Presentation record;
    record.kind = Presentation::Kind::alertSheet;
    record.alert = AlertRecord::of(alert);
    record.parentWindowTitle = parent.title();
    _presentations.push_back(record);
    std::size_t index = _presentations.size() - 1;
    Rule* rule = match(alert.messageText());
    // Checked here as well as in apply(); past this point a missing rule means the default
    // response.
    if (!rule && _strict) {
        throw std::logic_error("unscripted alert: \"" + alert.messageText() + "\"");
    }
    if (rule && rule->_hold) {
        // A held sheet uses up its rule when it opens, not when it is answered. With
        // hold().times(2), two sheets are held and the third falls to an older rule or the
        // default.
        if (rule->_remaining > 0) {
            --rule->_remaining;
        }
        // The parked sheet gets its own copy, so later changes to the script do not reach it. The
        // count of -1 keeps apply() from charging the copy again.
        Rule copy = *rule;
        copy._remaining = -1;
        // Tells an alert that a shared_ptr owns from one that none does. The first can be checked
        // for life later through the weak pointer; the second is reached by its raw address and
        // must outlive the hold.
        bool owned = !alert.weak_from_this().expired();
        _held.push_back({index, owned, alert.weak_from_this(), &alert, std::move(copy), std::move(done)});
        return;
    }
    // The alert is worked and the record completed before this call returns; only the `done`
    // callback waits for the main queue.
    ModalResponse response = apply(alert, rule, record);
    _presentations[index] = record;
    // The answer comes on a later turn of the main loop, as a person's would.
    foundation::DispatchQueue::main().async([done = std::move(done), response] { done(response); });
}

bool ScriptedPresenter::answerHeldSheet(ModalResponse response) {
    if (_held.empty()) {
        return false;
    }
    // Taken out of the list before finish() runs, because `done` may open or answer another held
    // sheet and so change _held.
    Held held = std::move(_held.front());
    _held.erase(_held.begin());
    finish(std::move(held), response);
    return true;
}

bool ScriptedPresenter::answerHeldSheet(const std::string& message, ModalResponse response) {
    for (auto it = _held.begin(); it != _held.end(); ++it) {
        // Compares with the text recorded when the sheet opened, so the alert itself is not
        // touched and may already be gone.
        if (_presentations[it->record].alert.messageText == message) {
            Held held = std::move(*it);
            _held.erase(it);
            finish(std::move(held), response);
            return true;
        }
    }
    return false;
}

// The caller's response replaces whatever the rule would have answered, but the rule's typing,
// check box and help steps still happen now. If an owned alert has died, those steps are skipped
// and just the response is recorded. `done` is called directly in both cases, before
// answerHeldSheet() returns.
void ScriptedPresenter::finish(Held held, ModalResponse response) {
    auto owner = held.owner.lock();
    Alert* alert = held.owned ? owner.get() : held.alert;
    if (alert) {
        Presentation record = _presentations[held.record];
        held.rule._buttonTitle.reset();
        held.rule._response = response;
        apply(*alert, &held.rule, record);
        _presentations[held.record] = record;
    } else {
        _presentations[held.record].response = response;
    }
    held.done(response);
}

void ScriptedPresenter::windowSheetDidBegin(Window& sheet, Window& parent) {
    Presentation record;
    record.kind = Presentation::Kind::windowSheet;
    record.windowTitle = sheet.title();
    record.parentWindowTitle = parent.title();
    _presentations.push_back(std::move(record));
    // Remembers which record belongs to the sheet, so that windowSheetDidEnd() can fill in the
    // response; the address serves as a key only.
    _openWindowSheets.emplace_back(&sheet, _presentations.size() - 1);
}

void ScriptedPresenter::windowSheetDidEnd(Window& sheet, Window&, ModalResponse response) {
    for (auto it = _openWindowSheets.begin(); it != _openWindowSheets.end(); ++it) {
        if (it->first == &sheet) {
            if (it->second < _presentations.size()) {
                _presentations[it->second].response = response;
            }
            _openWindowSheets.erase(it);
            return;
        }
    }
}

// Runs the matching actions in the order they were registered, then drains the main queue until
// the session stops or no work is left. It does not wait for later events, so a window that
// nothing stops still returns.
ModalResponse ScriptedPresenter::runModalWindow(Window& window, ModalSession& session) {
    Presentation record;
    record.kind = Presentation::Kind::modalWindow;
    record.windowTitle = window.title();
    _presentations.push_back(record);
    std::size_t index = _presentations.size() - 1;
    // Iterates over a copy because an action may call onModalWindow(), which can reallocate the
    // list; an action added that way first applies to the next run.
    auto actions = _modalWindowActions;
    for (auto& [title, action] : actions) {
        if (session.isStopped()) {
            break;
        }
        if (title.empty() || title == window.title()) {
            action(window);
        }
    }
    // Work the window's content posted to the main queue runs inside the
    // modal run, and may stop it.
    while (!session.isStopped() && foundation::RunLoop::main().runUntilIdle() > 0) {
    }
    // An explicit stop decides the answer; the default applies only when the queue went idle with
    // the session still open.
    ModalResponse response = session.isStopped() ? session.response() : _defaultModalWindowResponse;
    if (index < _presentations.size()) {
        _presentations[index].response = response;
    }
    return response;
}

namespace {

// Looks through the whole level before going into submenus, so an item here wins over one with the
// same title deeper down. Each submenu is prepared before its items are read and closed again
// whether or not the item was found; the shared_ptr returned keeps the item alive after that.
std::shared_ptr<MenuItem> findDisplayed(Menu& menu, const std::string& title) {
    for (const auto& item : menu.displayedItems()) {
        if (!item->isSeparatorItem() && item->title() == title) {
            return item;
        }
    }
    for (const auto& item : menu.displayedItems()) {
        if (item->submenu()) {
            item->submenu()->prepareForDisplay();
            auto found = findDisplayed(*item->submenu(), title);
            item->submenu()->didClose();
            if (found) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

// Takes the oldest queued choice, which is used up even if it cannot be carried out. A title that
// is not displayed throws after the menu has been recorded. A disabled item counts as no choice:
// null is returned and the record has no chosen title. With nothing queued the menu is dismissed
// in the same way.
std::shared_ptr<MenuItem> ScriptedPresenter::popUpMenu(Menu& menu, View*, Point) {
    Presentation record;
    record.kind = Presentation::Kind::menu;
    record.menuTitles = menu.displayedTitles();
    std::shared_ptr<MenuItem> chosen;
    if (!_menuChoices.empty()) {
        std::string title = _menuChoices.front();
        _menuChoices.erase(_menuChoices.begin());
        chosen = findDisplayed(menu, title);
        if (!chosen) {
            _presentations.push_back(record);
            throw std::logic_error("menu shows no item \"" + title + "\"");
        }
        if (!chosen->isEnabled()) {
            chosen = nullptr;
        } else {
            record.chosenMenuTitle = title;
        }
    }
    _presentations.push_back(std::move(record));
    return chosen;
}

std::vector<ScriptedPresenter::Presentation> ScriptedPresenter::alerts() const {
    std::vector<Presentation> result;
    for (const auto& p : _presentations) {
        if (p.isAlert()) {
            result.push_back(p);
        }
    }
    return result;
}

std::vector<std::string> ScriptedPresenter::alertMessages() const {
    std::vector<std::string> result;
    for (const auto& p : _presentations) {
        if (p.isAlert()) {
            result.push_back(p.alert.messageText);
        }
    }
    return result;
}

// The pointer refers into the record list, so it is good only until something else is presented or
// the records are cleared; findAlert() has the same limit.
const ScriptedPresenter::Presentation* ScriptedPresenter::lastAlert() const {
    for (auto it = _presentations.rbegin(); it != _presentations.rend(); ++it) {
        if (it->isAlert()) {
            return &*it;
        }
    }
    return nullptr;
}

// Returns the oldest match, whereas lastAlert() searches from the newest.
const ScriptedPresenter::Presentation* ScriptedPresenter::findAlert(const std::string& message) const {
    for (const auto& p : _presentations) {
        if (p.isAlert() && p.alert.messageText == message) {
            return &p;
        }
    }
    return nullptr;
}

int ScriptedPresenter::countAlerts(const std::string& message) const {
    int count = 0;
    for (const auto& p : _presentations) {
        if (p.isAlert() && p.alert.messageText == message) {
            ++count;
        }
    }
    return count;
}

std::vector<ScriptedPresenter::Presentation> ScriptedPresenter::ofKind(Presentation::Kind kind) const {
    std::vector<Presentation> result;
    for (const auto& p : _presentations) {
        if (p.kind == kind) {
            result.push_back(p);
        }
    }
    return result;
}

} // namespace appkit
