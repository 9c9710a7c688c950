/*
 * Builds a column of check boxes from the current privacy rules and ties each one to the
 * preference behind its rule. loadPreferences() drives everything: it loads the view, lets
 * rebuild() recreate the controls from a fresh copy of the rules, then sets the box states. The
 * rule, button and label vectors share one index, so they have to be refilled together.
 */
#include "interfaces/Hushmark/HMPrivacyPolicyPreferencesViewController.h"

#include "interfaces/Hushmark/HushmarkBundle.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"

#include <cmath>

namespace {

constexpr double kWidth = 560;
constexpr double kMargin = 20;

} // namespace

HMPrivacyPolicyPreferencesViewController::HMPrivacyPolicyPreferencesViewController(
    std::string nibName, const foundation::Bundle* bundle)
    : QZPreferencePaneViewController(std::move(nibName), bundle ? bundle : &hushmarkUIBundle()) {}

std::string HMPrivacyPolicyPreferencesViewController::paneName() const {
    return Localized("Privacy");
}

void HMPrivacyPolicyPreferencesViewController::loadView() {
    setView(std::make_shared<appkit::View>(appkit::Rect{0, 0, kWidth, 100}));
}

void HMPrivacyPolicyPreferencesViewController::rebuild() {
    auto& root = view();
    root->removeAllSubviews();
    _buttons.clear();
    _labels.clear();
    // This copies the list, so rules replaced in the provider later show up only at the next
    // loadPreferences().
    _rules = HMPrivacyPoliciesProvider::privacyPolicies();

    // Laid out from the top down: a box, then its explanation.
    auto font = appkit::Font::systemFont(appkit::Font::smallSystemFontSize());
    // 560 less two margins of 20 and the 20 indent under the box leaves 500.
    double textWidth = kWidth - 2 * kMargin - 20;
    std::vector<double> heights;
    double total = kMargin;
    for (const auto& rule : _rules) {
        // A text 1200 wide gives ceil(1200 / 500) = 3 lines; an empty one still gets one line.
        double lines = std::max(1.0, std::ceil(font.widthOf(rule.explanation) / textWidth));
        heights.push_back(lines * font.lineHeight());
        total += 22 + heights.back() + 16;
    }
    // The last rule needs no gap of 16 after it, so that gap is swapped for the bottom margin.
    // Without rules the total is 24 and the minimum of 100 applies.
    total += kMargin - 16;
    root->setFrameSize({kWidth, std::max(total, 100.0)});

    double y = root->frame().height() - kMargin;
    for (std::size_t i = 0; i < _rules.size(); ++i) {
        auto box = appkit::Button::checkbox(_rules[i].title);
        y -= 22;
        box->setFrame({kMargin, y, kWidth - 2 * kMargin, 22});
        // The controller owns the boxes, so a strong capture in their actions would keep both
        // alive for good.
        std::weak_ptr<HMPrivacyPolicyPreferencesViewController> weak =
            std::static_pointer_cast<HMPrivacyPolicyPreferencesViewController>(shared_from_this());
        box->setAction("togglePrivacyRule:", [weak, i](appkit::Control& sender) {
            auto self = weak.lock();
            if (!self || i >= self->_rules.size()) {
                return;
            }
            self->_rules[i].setSwitchOn(isOn(static_cast<appkit::Button&>(sender).state()));
        });
        auto label = appkit::TextField::labelWithString(_rules[i].explanation);
        label->setFont(font);
        label->setMaximumNumberOfLines(0);
        y -= heights[i];
        label->setFrame({kMargin + 20, y, textWidth, heights[i]});
        y -= 16;
        root->addSubview(box);
        root->addSubview(label);
        _buttons.push_back(box);
        _labels.push_back(label);
    }
}

void HMPrivacyPolicyPreferencesViewController::loadPreferences() {
    loadViewIfNeeded();
    rebuild();
    for (std::size_t i = 0; i < _rules.size(); ++i) {
        _buttons[i]->setState(_rules[i].isSwitchOn() ? appkit::ControlStateValue::on
                                                     : appkit::ControlStateValue::off);
    }
}
