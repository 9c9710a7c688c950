#pragma once
// A row of segments. Tracking modes, with the platform's raw values:
// selectOne (0) keeps exactly one selected, selectAny (1) toggles each,
// momentary (2) and momentaryAccelerator (3) select only for the duration of
// the action (selectedSegment() reads the clicked one inside the action and
// -1 after it).
#include "platform/appkit/Control.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class Menu;

enum class SegmentSwitchTracking { selectOne = 0, selectAny = 1, momentary = 2, momentaryAccelerator = 3 };

class SegmentedControl : public Control {
public:
    struct Segment {
        std::string label;
        std::optional<std::string> imageName;
        bool enabled = true;
        bool selected = false;
        double width = 0; // 0: sized to fit
        std::int64_t tag = 0;
        std::string toolTip;
        std::shared_ptr<Menu> menu;
    };

    SegmentedControl() = default;
    static std::shared_ptr<SegmentedControl> withLabels(const std::vector<std::string>& labels,
                                                        SegmentSwitchTracking mode);
    static std::shared_ptr<SegmentedControl> withImages(const std::vector<std::string>& imageNames,
                                                        SegmentSwitchTracking mode);

    [[nodiscard]] std::size_t segmentCount() const { return _segments.size(); }
    void setSegmentCount(std::size_t count);
    [[nodiscard]] SegmentSwitchTracking trackingMode() const { return _mode; }
    void setTrackingMode(SegmentSwitchTracking mode);

    // Segment properties; an index out of range is ignored (reads give defaults).
    [[nodiscard]] std::string label(std::size_t segment) const;
    void setLabel(std::string label, std::size_t segment);
    [[nodiscard]] std::optional<std::string> imageName(std::size_t segment) const;
    void setImageName(std::optional<std::string> name, std::size_t segment);
    [[nodiscard]] bool isEnabled(std::size_t segment) const;
    void setEnabled(bool enabled, std::size_t segment);
    using Control::isEnabled;
    using Control::setEnabled;
    [[nodiscard]] bool isSelected(std::size_t segment) const;
    // In selectOne mode selecting one segment deselects the others.
    void setSelected(bool selected, std::size_t segment);
    [[nodiscard]] double width(std::size_t segment) const;
    void setWidth(double width, std::size_t segment);
    [[nodiscard]] std::int64_t tag(std::size_t segment) const;
    void setTag(std::int64_t tag, std::size_t segment);
    using Control::setTag;
    using Control::tag;
    [[nodiscard]] std::string toolTip(std::size_t segment) const;
    void setToolTip(std::string toolTip, std::size_t segment);
    using View::setToolTip;
    using View::toolTip;
    [[nodiscard]] std::shared_ptr<Menu> menu(std::size_t segment) const;
    void setMenu(std::shared_ptr<Menu> menu, std::size_t segment);
    using View::menu;
    using View::setMenu;
    [[nodiscard]] const std::vector<Segment>& segments() const { return _segments; }

    // The selected segment (the last one clicked in selectAny mode), -1 for none.
    [[nodiscard]] long selectedSegment() const;
    void setSelectedSegment(long segment);

    // A click on `segment`: ignored when it or the control is disabled.
    void performClick(std::size_t segment);
    // A click on the selected segment, or on segment 0 when none is.
    void performClick() override;

    [[nodiscard]] std::int64_t integerValue() const override { return selectedSegment(); }
    void setIntegerValue(std::int64_t value) override { setSelectedSegment(static_cast<long>(value)); }

private:
    std::vector<Segment> _segments;
    SegmentSwitchTracking _mode = SegmentSwitchTracking::selectOne;
    long _selected = -1;
};

} // namespace appkit
