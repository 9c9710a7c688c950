#pragma once
// Shows one tooltip at a time next to a view (hover help of small buttons).
// Headless: the tooltip is recorded; a front may draw it. Main thread only.
#include <memory>
#include <optional>
#include <string>

namespace appkit {
class View;
}

class HMTooltipManager final {
public:
    static std::shared_ptr<HMTooltipManager> shared();
    static void resetSharedForTesting();

    // show(_:from:): replaces any tooltip shown now.
    void show(const std::string& text, appkit::View& from);
    void hide();

    [[nodiscard]] const std::optional<std::string>& shownText() const { return _text; }
    // The view the tooltip hangs from, while it lives.
    [[nodiscard]] std::shared_ptr<appkit::View> anchorView() const { return _anchor.lock(); }
    [[nodiscard]] bool isShowing() const { return _text.has_value(); }

private:
    std::optional<std::string> _text;
    std::weak_ptr<appkit::View> _anchor;
};
