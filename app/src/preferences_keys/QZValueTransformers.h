#pragma once
// The two value transformers that interface bindings use to enable a control
// by whether a list is empty. Neither reverses. The binding machinery finds
// them by class name through QZValueTransformer::named().
#include "platform/foundation/Value.h"

#include <optional>
#include <string_view>

class QZValueTransformer {
public:
    virtual ~QZValueTransformer() = default;
    [[nodiscard]] virtual foundation::Value
    transformedValue(const std::optional<foundation::Value>& value) const = 0;
    [[nodiscard]] static bool allowsReverseTransformation() { return false; }

    // "QZIsEmptyTransformer" or "QZIsNotEmptyTransformer"; nullptr for any
    // other name.
    [[nodiscard]] static const QZValueTransformer* named(std::string_view className);
};

// True for an empty array, for no value and for anything that is not an
// array; false for an array with elements.
class QZIsEmptyTransformer final : public QZValueTransformer {
public:
    static constexpr const char* className = "QZIsEmptyTransformer";
    [[nodiscard]] foundation::Value
    transformedValue(const std::optional<foundation::Value>& value) const override;
};

// True only for an array with at least one element.
class QZIsNotEmptyTransformer final : public QZValueTransformer {
public:
    static constexpr const char* className = "QZIsNotEmptyTransformer";
    [[nodiscard]] foundation::Value
    transformedValue(const std::optional<foundation::Value>& value) const override;
};
