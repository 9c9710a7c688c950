#pragma once
// Colours as plain RGBA values. System colours carry their platform name so a
// recorded drawing says which semantic colour was meant; asset-catalogue
// colours are registered by name (unknown names read as opaque black, and keep
// their name).
#include <string>

namespace appkit {

class Color {
public:
    constexpr Color() = default;
    Color(double red, double green, double blue, double alpha = 1.0, std::string name = {});

    static Color white();
    static Color black();
    static Color clear();
    static Color labelColor();
    static Color secondaryLabelColor();
    static Color tertiaryLabelColor();
    static Color textColor();
    static Color controlAccentColor();
    static Color controlBackgroundColor();
    static Color windowBackgroundColor();
    static Color separatorColor();
    static Color systemRed();
    static Color systemGreen();
    static Color systemBlue();
    static Color systemOrange();
    static Color systemYellow();
    static Color systemGray();

    // An asset-catalogue colour.
    static Color named(const std::string& name);
    static void registerNamed(const std::string& name, const Color& color);

    [[nodiscard]] double red() const { return _r; }
    [[nodiscard]] double green() const { return _g; }
    [[nodiscard]] double blue() const { return _b; }
    [[nodiscard]] double alpha() const { return _a; }
    // The system or asset name, empty for a plain RGBA colour.
    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] Color withAlphaComponent(double alpha) const;
    // "systemRed" or "rgba(1, 0, 0, 0.5)".
    [[nodiscard]] std::string description() const;

    bool operator==(const Color&) const = default;

private:
    double _r = 0, _g = 0, _b = 0, _a = 0;
    std::string _name;
};

} // namespace appkit
