#pragma once
// Text with attributes: a list of runs, each a piece of text with its font
// and colour, or one attachment (an object that draws in the line, such as a
// badge) standing for the object replacement character U+FFFC. Nothing is
// laid out; the runs say what would be drawn, in order, so a test can read a
// title's pieces back.
#include "platform/appkit/Color.h"
#include "platform/appkit/Font.h"

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    bool operator==(const TextAttributes&) const = default;
};

class AttributedString {
public:
    // U+FFFC in UTF-8.
    static constexpr const char* kAttachmentCharacter = "\xEF\xBF\xBC";

    struct Run {
        std::string text; // kAttachmentCharacter for an attachment
        TextAttributes attributes;
        std::any attachment;

        [[nodiscard]] bool isAttachment() const { return attachment.has_value(); }
        template <class T> [[nodiscard]] const T* attachmentAs() const {
            return std::any_cast<T>(&attachment);
        }
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});
    // NSAttributedString(attachment:)
    [[nodiscard]] static AttributedString withAttachment(std::any attachment, TextAttributes attributes = {});

    // Appends the other string's runs; neighbouring text runs with equal
    // attributes stay separate, so appends can be read back one by one.
    void append(const AttributedString& other);
    void append(std::string text, TextAttributes attributes = {}) {
        append(AttributedString(std::move(text), std::move(attributes)));
    }

    [[nodiscard]] const std::vector<Run>& runs() const { return _runs; }
    // The plain text, attachments as U+FFFC.
    [[nodiscard]] std::string string() const;
    [[nodiscard]] bool empty() const { return _runs.empty(); }
    [[nodiscard]] std::size_t attachmentCount() const;

private:
    std::vector<Run> _runs;
};

} // namespace appkit
