/*
 * Keeps a row of segments and two records of what is selected: a flag in each segment and the
 * index _selected, -1 for none. setSelected() updates both together, and setSelectedSegment() and
 * clicks in the selectOne and selectAny modes build on it. A click changes the selection first and
 * then sends the action, so the receiver reads the new state. The per-segment accessors check the
 * index against the segment count, so a segment must exist before anything can be stored in it.
 */
#include "platform/appkit/SegmentedControl.h"

namespace appkit {

std::shared_ptr<SegmentedControl> SegmentedControl::withLabels(const std::vector<std::string>& labels,
                                                               SegmentSwitchTracking mode) {
    auto control = std::make_shared<SegmentedControl>();
    // The segments must exist first: the loop writes to _segments[i], which does no range check.
    control->setSegmentCount(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        control->_segments[i].label = labels[i];
    }
    control->setTrackingMode(mode);
    return control;
}

std::shared_ptr<SegmentedControl> SegmentedControl::withImages(const std::vector<std::string>& imageNames,
                                                               SegmentSwitchTracking mode) {
    auto control = std::make_shared<SegmentedControl>();
    control->setSegmentCount(imageNames.size());
    for (std::size_t i = 0; i < imageNames.size(); ++i) {
        control->_segments[i].imageName = imageNames[i];
    }
    // Nothing is selected yet, so in each mode the new control starts with selectedSegment() at
    // -1.
    control->setTrackingMode(mode);
    return control;
}

void SegmentedControl::setSegmentCount(std::size_t count) {
    // Growing adds blank, enabled, unselected segments at the end; shrinking drops the last ones
    // with their settings.
    _segments.resize(count);
    // With segment 4 selected, a cut from 5 segments to 3 gives -1; with segment 1 selected, the
    // index stays.
    if (_selected >= static_cast<long>(count)) {
        _selected = -1;
    }
    setNeedsDisplay(true);
}

// Makes the present selection fit the new mode: with segments 0 and 2 on and _selected at 2,
// selectOne leaves just 2 on, a momentary mode clears both, and selectAny changes nothing.
void SegmentedControl::setTrackingMode(SegmentSwitchTracking mode) {
    _mode = mode;
    if (mode == SegmentSwitchTracking::selectOne) {
        // Keep at most one selected: the selected segment, if any.
        for (std::size_t i = 0; i < _segments.size(); ++i) {
            _segments[i].selected = static_cast<long>(i) == _selected;
        }
    } else if (mode == SegmentSwitchTracking::momentary ||
               mode == SegmentSwitchTracking::momentaryAccelerator) {
        for (auto& s : _segments) {
            s.selected = false;
        }
        _selected = -1;
    }
}

std::string SegmentedControl::label(std::size_t segment) const {
    return segment < _segments.size() ? _segments[segment].label : std::string();
}

void SegmentedControl::setLabel(std::string label, std::size_t segment) {
    if (segment < _segments.size()) {
        _segments[segment].label = std::move(label);
        setNeedsDisplay(true);
    }
}

std::optional<std::string> SegmentedControl::imageName(std::size_t segment) const {
    // No value means either a segment without an image or an index past the end.
    return segment < _segments.size() ? _segments[segment].imageName : std::nullopt;
}

void SegmentedControl::setImageName(std::optional<std::string> name, std::size_t segment) {
    if (segment < _segments.size()) {
        _segments[segment].imageName = std::move(name);
        setNeedsDisplay(true);
    }
}

bool SegmentedControl::isEnabled(std::size_t segment) const {
    // An index past the end reads as disabled, although a new segment starts enabled.
    return segment < _segments.size() && _segments[segment].enabled;
}

void SegmentedControl::setEnabled(bool enabled, std::size_t segment) {
    if (segment < _segments.size()) {
        _segments[segment].enabled = enabled;
        setNeedsDisplay(true);
    }
}

bool SegmentedControl::isSelected(std::size_t segment) const {
    return segment < _segments.size() && _segments[segment].selected;
}

void SegmentedControl::setSelected(bool selected, std::size_t segment) {
    if (segment >= _segments.size()) {
        return;
    }
    if (_mode == SegmentSwitchTracking::selectOne && selected) {
        for (auto& s : _segments) {
            s.selected = false;
        }
    }
    _segments[segment].selected = selected;
    if (selected) {
        _selected = static_cast<long>(segment);
    } else if (_selected == static_cast<long>(segment)) {
        // The current segment went off, so look for another that is still on. The loop runs to the
        // end, so the highest index wins: in selectAny mode with 0, 2 and 3 on and _selected at 2,
        // turning 2 off gives 3. If none is left on, -1 stands.
        _selected = -1;
        for (std::size_t i = 0; i < _segments.size(); ++i) {
            if (_segments[i].selected) {
                _selected = static_cast<long>(i);
            }
        }
    }
    setNeedsDisplay(true);
}

double SegmentedControl::width(std::size_t segment) const {
    return segment < _segments.size() ? _segments[segment].width : 0;
}

void SegmentedControl::setWidth(double width, std::size_t segment) {
    if (segment < _segments.size()) {
        _segments[segment].width = width;
    }
}

std::int64_t SegmentedControl::tag(std::size_t segment) const {
    return segment < _segments.size() ? _segments[segment].tag : 0;
}

void SegmentedControl::setTag(std::int64_t tag, std::size_t segment) {
    if (segment < _segments.size()) {
        _segments[segment].tag = tag;
    }
}

std::string SegmentedControl::toolTip(std::size_t segment) const {
    return segment < _segments.size() ? _segments[segment].toolTip : std::string();
}

void SegmentedControl::setToolTip(std::string toolTip, std::size_t segment) {
    if (segment < _segments.size()) {
        _segments[segment].toolTip = std::move(toolTip);
    }
}

std::shared_ptr<Menu> SegmentedControl::menu(std::size_t segment) const {
    return segment < _segments.size() ? _segments[segment].menu : nullptr;
}

void SegmentedControl::setMenu(std::shared_ptr<Menu> menu, std::size_t segment) {
    if (segment < _segments.size()) {
        _segments[segment].menu = std::move(menu);
    }
}

long SegmentedControl::selectedSegment() const {
    return _selected;
}

void SegmentedControl::setSelectedSegment(long segment) {
    // An index out of range, such as -1, clears the selection in any mode. One in range goes
    // through setSelected(), so in selectAny mode it adds to the segments already on.
    if (segment < 0 || segment >= static_cast<long>(_segments.size())) {
        for (auto& s : _segments) {
            s.selected = false;
        }
        _selected = -1;
        setNeedsDisplay(true);
        return;
    }
    setSelected(true, static_cast<std::size_t>(segment));
}

// In selectOne mode a click on the segment already selected still sends the action.
void SegmentedControl::performClick(std::size_t segment) {
    if (!Control::isEnabled() || segment >= _segments.size() || !_segments[segment].enabled) {
        return;
    }
    switch (_mode) {
    case SegmentSwitchTracking::selectOne:
        setSelected(true, segment);
        sendAction();
        break;
    case SegmentSwitchTracking::selectAny:
        // Toggling off may move _selected to another segment or to -1. The assignment below puts
        // it back on the clicked one, which can thus be the selected index while its flag is off.
        setSelected(!_segments[segment].selected, segment);
        // The clicked segment reads as the selected one inside the action.
        _selected = static_cast<long>(segment);
        sendAction();
        break;
    case SegmentSwitchTracking::momentary:
    case SegmentSwitchTracking::momentaryAccelerator:
        _selected = static_cast<long>(segment);
        _segments[segment].selected = true;
        sendAction();
        // The action may have changed the segment count, so the index is checked again before the
        // flag is cleared.
        if (segment < _segments.size()) {
            _segments[segment].selected = false;
        }
        _selected = -1;
        break;
    }
    setNeedsDisplay(true);
}

void SegmentedControl::performClick() {
    // On a control with no segments, index 0 fails the range check and nothing happens.
    performClick(_selected >= 0 ? static_cast<std::size_t>(_selected) : 0);
}

} // namespace appkit
