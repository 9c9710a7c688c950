/*
 * Tells bindings whether a value is an array with elements, and finds the transformer that answers
 * by its class name.
 */
#include "app/src/preferences_keys/QZValueTransformers.h"

foundation::Value
QZIsEmptyTransformer::transformedValue(const std::optional<foundation::Value>& value) const {
    // No value and a value that is no array both end as a null pointer, which counts as empty.
    const foundation::Array* array = value ? value->array() : nullptr;
    return array ? array->empty() : true;
}

foundation::Value
QZIsNotEmptyTransformer::transformedValue(const std::optional<foundation::Value>& value) const {
    const foundation::Array* array = value ? value->array() : nullptr;
    return array ? !array->empty() : false;
}

const QZValueTransformer* QZValueTransformer::named(std::string_view className) {
    // Built on the first call and shared by every caller, who must not delete them.
    static const QZIsEmptyTransformer isEmpty;
    static const QZIsNotEmptyTransformer isNotEmpty;
    if (className == QZIsEmptyTransformer::className) {
        return &isEmpty;
    }
    if (className == QZIsNotEmptyTransformer::className) {
        return &isNotEmpty;
    }
    return nullptr;
}
