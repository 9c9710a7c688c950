#pragma once
// Fonts as a name, a size and a weight. Text measurement is deterministic so
// geometry that depends on text can be tested without a text engine:
//   width  = number of Unicode code points x size x kAdvancePerPoint (0.6)
//   height = size x kLineHeightPerPoint (1.2)
// Monospaced and proportional fonts measure alike.
#include "platform/appkit/Geometry.h"

#include <string>
#include <string_view>

namespace appkit {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

class Font {
public:
    static constexpr double kAdvancePerPoint = 0.6;
    static constexpr double kLineHeightPerPoint = 1.2;

    Font() = default;
    Font(std::string name, double size, FontWeight weight = FontWeight::regular);

    static Font systemFont(double size, FontWeight weight = FontWeight::regular);
    static Font boldSystemFont(double size);
    static Font monospacedDigitSystemFont(double size, FontWeight weight = FontWeight::regular);
    static Font monospacedSystemFont(double size, FontWeight weight = FontWeight::regular);
    static constexpr double systemFontSize() { return 13; }
    static constexpr double smallSystemFontSize() { return 11; }

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] double pointSize() const { return _size; }
    [[nodiscard]] FontWeight weight() const { return _weight; }
    [[nodiscard]] Font withSize(double size) const { return Font(_name, size, _weight); }

    [[nodiscard]] double widthOf(std::string_view text) const;
    [[nodiscard]] double lineHeight() const { return _size * kLineHeightPerPoint; }
    // One line of text: widthOf(text) by lineHeight().
    [[nodiscard]] Size sizeOf(std::string_view text) const;

    bool operator==(const Font&) const = default;

private:
    std::string _name = ".AppleSystemUIFont";
    double _size = systemFontSize();
    FontWeight _weight = FontWeight::regular;
};

// Number of Unicode code points in UTF-8 text (a bad sequence counts one).
[[nodiscard]] std::size_t codePointCount(std::string_view utf8);

} // namespace appkit
