/*
 * Builds and reads D-Bus messages over libdbus's reference-counted DBusMessage. A non-empty
 * Message owns one reference, so copies share a single underlying message and an append through
 * one shows in the others. The append methods return the object for chaining, mend their strings
 * first and turn a refusal by libdbus into std::bad_alloc. Reading goes the other way: arguments()
 * walks the body, and readValue() and readArray() call each other to turn nested containers into
 * foundation values. An empty Message reads as invalid, with empty texts and no arguments; the
 * append and reply methods need a real one.
 */
#include "platform/dbus/Message.h"

#include "platform/foundation/UTF8.h"

#include <dbus/dbus.h>

#include <stdexcept>
#include <unistd.h>

namespace dbus {

namespace {

std::string text(const char* s) {
    return s ? std::string(s) : std::string();
}

// Every append below runs after the string was mended, so the only way for
// libdbus to refuse is running out of memory.
void check(dbus_bool_t ok) {
    if (!ok) {
        throw std::bad_alloc();
    }
}

// One string argument, mended so libdbus accepts it.
std::string wireString(const std::string& value) {
    std::string mended = validUTF8(value);
    if (dbus_validate_utf8(mended.c_str(), nullptr)) {
        return mended;
    }
    // Anything our mending left that this libdbus still refuses: keep the
    // ASCII part only rather than let the library abort.
    std::string ascii;
    for (unsigned char c : mended) {
        ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return ascii;
}

void appendBasicString(DBusMessageIter* iter, const std::string& value, int type = DBUS_TYPE_STRING) {
    std::string wire = wireString(value);
    // libdbus wants the address of a char pointer for string types, not the pointer itself, and
    // copies the text during the append.
    const char* p = wire.c_str();
    check(dbus_message_iter_append_basic(iter, type, &p));
}

foundation::Value readValue(DBusMessageIter* iter);

// Bytes become Data, dictionary entries a Dictionary and all else an Array. The element type comes
// from the signature, not from the first item, so an empty byte array still gives empty Data.
foundation::Value readArray(DBusMessageIter* iter) {
    int elementType = dbus_message_iter_get_element_type(iter);
    DBusMessageIter sub;
    dbus_message_iter_recurse(iter, &sub);
    if (elementType == DBUS_TYPE_BYTE) {
        foundation::Data bytes;
        while (dbus_message_iter_get_arg_type(&sub) == DBUS_TYPE_BYTE) {
            unsigned char b = 0;
            dbus_message_iter_get_basic(&sub, &b);
            bytes.push_back(b);
            dbus_message_iter_next(&sub);
        }
        return foundation::Value(std::move(bytes));
    }
    if (elementType == DBUS_TYPE_DICT_ENTRY) {
        foundation::Dictionary dictionary;
        while (dbus_message_iter_get_arg_type(&sub) == DBUS_TYPE_DICT_ENTRY) {
            DBusMessageIter entry;
            dbus_message_iter_recurse(&sub, &entry);
            foundation::Value key = readValue(&entry);
            dbus_message_iter_next(&entry);
            foundation::Value value = readValue(&entry);
            // Keys may be of other basic types, such as integers; these are stored under their
            // description. If two keys give the same name, the later value stays.
            std::string name = key.string() ? *key.string() : key.description();
            dictionary[name] = std::move(value);
            dbus_message_iter_next(&sub);
        }
        return foundation::Value(std::move(dictionary));
    }
    foundation::Array items;
    while (dbus_message_iter_get_arg_type(&sub) != DBUS_TYPE_INVALID) {
        items.push_back(readValue(&sub));
        dbus_message_iter_next(&sub);
    }
    return foundation::Value(std::move(items));
}

// Reads the value under the iterator without moving on; the caller advances. Integers of up to 16
// bits go in as int, wider ones as long long, which holds the full unsigned 32-bit range:
// 4294967295 stays positive.
foundation::Value readValue(DBusMessageIter* iter) {
    switch (dbus_message_iter_get_arg_type(iter)) {
    case DBUS_TYPE_BOOLEAN: {
        dbus_bool_t b = FALSE;
        dbus_message_iter_get_basic(iter, &b);
        return foundation::Value(b != FALSE);
    }
    case DBUS_TYPE_BYTE: {
        unsigned char v = 0;
        dbus_message_iter_get_basic(iter, &v);
        return foundation::Value(static_cast<int>(v));
    }
    case DBUS_TYPE_INT16: {
        dbus_int16_t v = 0;
        dbus_message_iter_get_basic(iter, &v);
        return foundation::Value(static_cast<int>(v));
    }
    case DBUS_TYPE_UINT16: {
        dbus_uint16_t v = 0;
        dbus_message_iter_get_basic(iter, &v);
        return foundation::Value(static_cast<int>(v));
    }
    case DBUS_TYPE_INT32: {
        dbus_int32_t v = 0;
        dbus_message_iter_get_basic(iter, &v);
        return foundation::Value(static_cast<long long>(v));
    }
    case DBUS_TYPE_UINT32: {
        dbus_uint32_t v = 0;
        dbus_message_iter_get_basic(iter, &v);
        return foundation::Value(static_cast<long long>(v));
    }
    case DBUS_TYPE_INT64: {
        dbus_int64_t v = 0;
        dbus_message_iter_get_basic(iter, &v);
        return foundation::Value(static_cast<long long>(v));
    }
    case DBUS_TYPE_UINT64: {
        dbus_uint64_t v = 0;
        dbus_message_iter_get_basic(iter, &v);
        return foundation::Value(static_cast<long long>(v));
    }
    case DBUS_TYPE_DOUBLE: {
        double v = 0;
        dbus_message_iter_get_basic(iter, &v);
        return foundation::Value(v);
    }
    case DBUS_TYPE_STRING:
    case DBUS_TYPE_OBJECT_PATH:
    case DBUS_TYPE_SIGNATURE: {
        const char* s = nullptr;
        dbus_message_iter_get_basic(iter, &s);
        return foundation::Value(text(s));
    }
    case DBUS_TYPE_UNIX_FD: {
        // Reading hands out a duplicate; nobody asked for it here.
        int fd = -1;
        dbus_message_iter_get_basic(iter, &fd);
        if (fd >= 0) {
            ::close(fd);
        }
        // An empty value holds the descriptor's place, so later arguments keep their index.
        // unixFdArgument() is the way to get one.
        return {};
    }
    case DBUS_TYPE_VARIANT: {
        DBusMessageIter sub;
        dbus_message_iter_recurse(iter, &sub);
        // The variant wrapper is dropped: a variant holding the string "x" reads like a plain "x",
        // at any depth.
        return readValue(&sub);
    }
    case DBUS_TYPE_ARRAY:
        return readArray(iter);
    case DBUS_TYPE_STRUCT:
    case DBUS_TYPE_DICT_ENTRY: {
        DBusMessageIter sub;
        dbus_message_iter_recurse(iter, &sub);
        // A struct (si) holding "a" and 1 becomes an Array of two items in that order.
        foundation::Array fields;
        while (dbus_message_iter_get_arg_type(&sub) != DBUS_TYPE_INVALID) {
            fields.push_back(readValue(&sub));
            dbus_message_iter_next(&sub);
        }
        return foundation::Value(std::move(fields));
    }
    default:
        return {};
    }
}

} // namespace

// Mends the stretches between NULs on their own and puts U+FFFD, three bytes, in place of each
// NUL: a, NUL, b becomes a, EF BF BD, b. A NUL at the end leaves an empty last stretch; input
// without one is mended whole.
std::string validUTF8(const std::string& input) {
    // An embedded NUL would end the string early on the wire.
    std::string out;
    std::size_t start = 0;
    for (std::size_t nul = input.find('\0'); nul != std::string::npos; nul = input.find('\0', start)) {
        out += foundation::mendedUTF8(std::string_view(input).substr(start, nul - start)) + "\xEF\xBF\xBD";
        start = nul + 1;
    }
    return out + foundation::mendedUTF8(std::string_view(input).substr(start));
}

Message Message::methodCall(const std::string& destination, const std::string& path,
                            const std::string& interface, const std::string& member) {
    // An empty destination or interface is passed as null, which leaves the field out of the
    // message; libdbus does not take an empty string as a name.
    DBusMessage* m =
        dbus_message_new_method_call(destination.empty() ? nullptr : destination.c_str(), path.c_str(),
                                     interface.empty() ? nullptr : interface.c_str(), member.c_str());
    if (!m) {
        throw std::bad_alloc();
    }
    return Message(m);
}

Message Message::signal(const std::string& path, const std::string& interface, const std::string& member) {
    DBusMessage* m = dbus_message_new_signal(path.c_str(), interface.c_str(), member.c_str());
    if (!m) {
        throw std::bad_alloc();
    }
    return Message(m);
}

// Takes over the caller's reference, as for messages libdbus has just created; the caller must not
// unref it as well.
Message Message::adopt(DBusMessage* message) {
    return Message(message);
}

// Adds a reference of its own, for messages the caller merely borrows, such as those given to a
// filter.
Message Message::retain(DBusMessage* message) {
    if (message) {
        dbus_message_ref(message);
    }
    return Message(message);
}

Message::Message(const Message& other) : _message(other._message) {
    if (_message) {
        dbus_message_ref(_message);
    }
}

Message& Message::operator=(const Message& other) {
    if (this != &other) {
        // The new reference is taken before the old one is dropped; after the swap, copy releases
        // the old one at the end of the block.
        Message copy(other);
        std::swap(_message, copy._message);
    }
    return *this;
}

Message::Message(Message&& other) noexcept : _message(other._message) {
    other._message = nullptr;
}

Message& Message::operator=(Message&& other) noexcept {
    if (this != &other) {
        if (_message) {
            dbus_message_unref(_message);
        }
        _message = other._message;
        other._message = nullptr;
    }
    return *this;
}

Message::~Message() {
    if (_message) {
        dbus_message_unref(_message);
    }
}

// libdbus takes the serial and the sender from the call, so the reply finds its way back to the
// waiting caller.
Message Message::methodReturn() const {
    DBusMessage* m = dbus_message_new_method_return(_message);
    if (!m) {
        throw std::bad_alloc();
    }
    return Message(m);
}

// The text is mended since it can come from anywhere, such as an exception's what(); the name goes
// out as given and must be a valid D-Bus error name.
Message Message::errorReply(const std::string& name, const std::string& message) const {
    std::string wire = wireString(message);
    DBusMessage* m = dbus_message_new_error(_message, name.c_str(), wire.c_str());
    if (!m) {
        throw std::bad_alloc();
    }
    return Message(m);
}

Message& Message::appendBool(bool value) {
    // A dbus_bool_t is 32 bits wide, so libdbus must not be given the address of a one-byte bool.
    dbus_bool_t b = value ? TRUE : FALSE;
    check(dbus_message_append_args(_message, DBUS_TYPE_BOOLEAN, &b, DBUS_TYPE_INVALID));
    return *this;
}

Message& Message::appendByte(std::uint8_t value) {
    unsigned char b = value;
    check(dbus_message_append_args(_message, DBUS_TYPE_BYTE, &b, DBUS_TYPE_INVALID));
    return *this;
}

Message& Message::appendInt32(std::int32_t value) {
    dbus_int32_t v = value;
    check(dbus_message_append_args(_message, DBUS_TYPE_INT32, &v, DBUS_TYPE_INVALID));
    return *this;
}

Message& Message::appendUInt32(std::uint32_t value) {
    dbus_uint32_t v = value;
    check(dbus_message_append_args(_message, DBUS_TYPE_UINT32, &v, DBUS_TYPE_INVALID));
    return *this;
}

Message& Message::appendString(const std::string& value) {
    DBusMessageIter iter;
    dbus_message_iter_init_append(_message, &iter);
    appendBasicString(&iter, value);
    return *this;
}

// An empty vector still appends an array of strings, with no items, so the signature the receiver
// expects is kept.
Message& Message::appendStringArray(const std::vector<std::string>& values) {
    DBusMessageIter iter, array;
    dbus_message_iter_init_append(_message, &iter);
    check(dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &array));
    for (const auto& value : values) {
        appendBasicString(&array, value);
    }
    check(dbus_message_iter_close_container(&iter, &array));
    return *this;
}

// Builds a{sv}: an array of entries, each a string key and a variant holding the value. The
// entries come out in key order, as the map is sorted.
Message& Message::appendVariantDictionary(const std::map<std::string, Variant>& values) {
    DBusMessageIter iter, array;
    dbus_message_iter_init_append(_message, &iter);
    check(dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &array));
    for (const auto& [key, value] : values) {
        DBusMessageIter entry, variant;
        check(dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry));
        appendBasicString(&entry, key);
        // The type code given to the variant must match what is appended inside it, so each C++
        // type has its own branch, chosen at compile time.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    check(dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &variant));
                    dbus_bool_t b = v ? TRUE : FALSE;
                    check(dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &b));
                } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                    check(dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "y", &variant));
                    unsigned char b = v;
                    check(dbus_message_iter_append_basic(&variant, DBUS_TYPE_BYTE, &b));
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    check(dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "i", &variant));
                    dbus_int32_t i = v;
                    check(dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT32, &i));
                } else if constexpr (std::is_same_v<T, std::uint32_t>) {
                    check(dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "u", &variant));
                    dbus_uint32_t u = v;
                    check(dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &u));
                } else {
                    // What remains is text, which goes through the same mending as other strings.
                    check(dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant));
                    appendBasicString(&variant, v);
                }
            },
            value);
        // Closed from the inside out; libdbus requires the innermost container to end first.
        check(dbus_message_iter_close_container(&entry, &variant));
        check(dbus_message_iter_close_container(&array, &entry));
    }
    check(dbus_message_iter_close_container(&iter, &array));
    return *this;
}

// libdbus duplicates the descriptor, so the caller still owns fd and closes it.
Message& Message::appendUnixFd(int fd) {
    check(dbus_message_append_args(_message, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID));
    return *this;
}

Message::Type Message::type() const {
    if (!_message) {
        return Type::invalid;
    }
    switch (dbus_message_get_type(_message)) {
    case DBUS_MESSAGE_TYPE_METHOD_CALL:
        return Type::methodCall;
    case DBUS_MESSAGE_TYPE_METHOD_RETURN:
        return Type::methodReturn;
    case DBUS_MESSAGE_TYPE_ERROR:
        return Type::error;
    case DBUS_MESSAGE_TYPE_SIGNAL:
        return Type::signal;
    default:
        return Type::invalid;
    }
}

// A header field that is not set reads as an empty string, as does that of an empty Message. The
// same holds for the text getters that follow.
std::string Message::path() const {
    return _message ? text(dbus_message_get_path(_message)) : std::string();
}
std::string Message::interface() const {
    return _message ? text(dbus_message_get_interface(_message)) : std::string();
}
std::string Message::member() const {
    return _message ? text(dbus_message_get_member(_message)) : std::string();
}
std::string Message::sender() const {
    return _message ? text(dbus_message_get_sender(_message)) : std::string();
}
std::string Message::destination() const {
    return _message ? text(dbus_message_get_destination(_message)) : std::string();
}
std::string Message::errorName() const {
    return _message ? text(dbus_message_get_error_name(_message)) : std::string();
}
std::string Message::signature() const {
    return _message ? text(dbus_message_get_signature(_message)) : std::string();
}

foundation::Array Message::arguments() const {
    foundation::Array out;
    if (!_message) {
        return out;
    }
    DBusMessageIter iter;
    if (!dbus_message_iter_init(_message, &iter)) {
        return out;
    }
    while (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_INVALID) {
        out.push_back(readValue(&iter));
        dbus_message_iter_next(&iter);
    }
    return out;
}

// index counts from 0 over all top-level arguments, not just descriptors. Reading gives a
// duplicate, which the caller must close. Past the end, or at an argument of another type, nothing
// is returned and no descriptor is opened.
std::optional<int> Message::unixFdArgument(std::size_t index) const {
    if (!_message) {
        return std::nullopt;
    }
    DBusMessageIter iter;
    if (!dbus_message_iter_init(_message, &iter)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < index; ++i) {
        if (!dbus_message_iter_next(&iter)) {
            return std::nullopt;
        }
    }
    if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_UNIX_FD) {
        return std::nullopt;
    }
    int fd = -1;
    dbus_message_iter_get_basic(&iter, &fd);
    if (fd < 0) {
        return std::nullopt;
    }
    return fd;
}

// By D-Bus convention an error's first argument, when a string, is its human-readable text. An
// error without it gives an empty string, as does a message that is no error.
std::string Message::errorMessage() const {
    if (type() != Type::error) {
        return {};
    }
    auto args = arguments();
    if (!args.empty() && args.front().string()) {
        return *args.front().string();
    }
    return {};
}

} // namespace dbus
