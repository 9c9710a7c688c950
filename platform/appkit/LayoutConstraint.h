#pragma once
// A layout constraint as a record: which attribute of which view it ties,
// and its constant. There is no solver; code that changes a constraint's
// constant changes the numbers it stands for itself, and tests read them.
#include <memory>
#include <string>

namespace appkit {

class View;

// The platform's raw values.
enum class LayoutAttribute {
    left = 1,
    right = 2,
    top = 3,
    bottom = 4,
    leading = 5,
    trailing = 6,
    width = 7,
    height = 8,
    centerX = 9,
    centerY = 10,
    notAnAttribute = 0
};

class LayoutConstraint {
public:
    LayoutConstraint(View* firstItem, LayoutAttribute firstAttribute, View* secondItem,
                     LayoutAttribute secondAttribute, double constant = 0)
        : _first(firstItem), _firstAttribute(firstAttribute), _second(secondItem),
          _secondAttribute(secondAttribute), _constant(constant) {}

    [[nodiscard]] View* firstItem() const { return _first; }
    [[nodiscard]] LayoutAttribute firstAttribute() const { return _firstAttribute; }
    [[nodiscard]] View* secondItem() const { return _second; }
    [[nodiscard]] LayoutAttribute secondAttribute() const { return _secondAttribute; }
    [[nodiscard]] double constant() const { return _constant; }
    void setConstant(double constant) { _constant = constant; }
    [[nodiscard]] bool isActive() const { return _active; }
    void setActive(bool active) { _active = active; }
    [[nodiscard]] const std::string& identifier() const { return _identifier; }
    void setIdentifier(std::string identifier) { _identifier = std::move(identifier); }

private:
    View* _first;
    LayoutAttribute _firstAttribute;
    View* _second;
    LayoutAttribute _secondAttribute;
    double _constant;
    bool _active = true;
    std::string _identifier;
};

} // namespace appkit
