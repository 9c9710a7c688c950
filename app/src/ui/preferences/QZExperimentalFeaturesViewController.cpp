#include "app/src/ui/preferences/QZExperimentalFeaturesViewController.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Font.h"

namespace {

constexpr double kWidth = 520;
constexpr double kMargin = 20;

} // namespace

QZExperimentalFeaturesViewController::QZExperimentalFeaturesViewController()
    : QZPreferencePaneViewController("QZExperimentalFeaturesViewController") {}

std::string QZExperimentalFeaturesViewController::paneName() const {
    return "Experimental";
}

void QZExperimentalFeaturesViewController::loadView() {
    auto root = std::make_shared<appkit::View>(appkit::Rect{0, 0, kWidth, 300});
    auto stack = std::make_shared<appkit::StackView>(appkit::Rect{kMargin, kMargin, kWidth - 2 * kMargin, 0});
    stack->setSpacing(0);
    root->addSubview(stack);
    _stackView = stack;
    setView(root);
}

std::vector<std::shared_ptr<HMOptionBaseViewController>>
QZExperimentalFeaturesViewController::_createControllers() const {
    using Label = HMInformationLabelOptionViewController;
    const Label::Style plain{std::nullopt, appkit::Font::systemFontSize(), false,
                             appkit::Color::labelColor()};
    const Label::Style bold{std::nullopt, appkit::Font::systemFontSize(), true, appkit::Color::labelColor()};
    return {
        std::make_shared<Label>(
            "Kestro integrates with many sites that use a very diverse set of formats and features which "
            "means that "
            "introducing new features always risks that there will be issues with them for some content. "
            "This is "
            "why you are offered to turn off some of the features if they cause issues for you.",
            plain),
        std::make_shared<HMSpacingOptionViewController>(8),
        std::make_shared<Label>("Please note, however, that you should report any issues that you encounter "
                                "as sooner or later these "
                                "feature will be considered stable and will be moved out of these "
                                "experimental settings and it may not "
                                "be possible to turn them off.",
                                bold),
        std::make_shared<HMSpacingOptionViewController>(32),
        std::make_shared<HMBooleanOptionViewController>("HMBooleanOptionViewController", "Write Cover Image",
                                                        QZPrefs::writeCoverImage),
        std::make_shared<Label>(
            "This option will write the thumbnail image as the cover image for MP4 videos. "
            "This affects how Finder displays the file icon."),
        std::make_shared<HMSpacingOptionViewController>(32),
        std::make_shared<HMBooleanOptionViewController>("HMBooleanOptionViewController", "Allow HEVC in MP4",
                                                        QZPrefs::allowHEVCInMP4),
        std::make_shared<Label>("This option will allow HEVC to be used in the resulting MP4 file when MP4 "
                                "postprocessing is enabled."),
        std::make_shared<HMSpacingOptionViewController>(8),
    };
}

void QZExperimentalFeaturesViewController::loadPreferences() {
    loadViewIfNeeded();
    if (_controllers.empty()) {
        _controllers = _createControllers();
    }
    auto stack = _stackView.lock();
    if (!stack) {
        return;
    }
    HMOptionsBaseViewController::populateStackView(*stack, _controllers);
    std::weak_ptr<QZExperimentalFeaturesViewController> weak =
        std::static_pointer_cast<QZExperimentalFeaturesViewController>(shared_from_this());
    for (const auto& controller : _controllers) {
        controller->valueChangeObservation = [weak] {
            if (auto self = weak.lock()) {
                self->updateOptions();
            }
        };
    }
    updateOptions();
}

void QZExperimentalFeaturesViewController::updateOptions() {
    for (const auto& controller : _controllers) {
        controller->view()->setHidden(!controller->isVisible());
        controller->reloadValue();
    }
    if (auto stack = _stackView.lock()) {
        stack->layout();
        // The pane is as tall as its options.
        const double height = stack->frame().height() + 2 * kMargin;
        view()->setFrameSize({kWidth, height});
        stack->setFrameOrigin({kMargin, kMargin});
    }
}
