#pragma once
// One D-Bus message: a method call, its reply or error, or a signal. Built
// with typed appends, because the peer checks the wire type, and read back as
// foundation values. Text is mended to valid UTF-8 on the way in: libdbus
// aborts the process on anything else, and titles come from outside.
#include "platform/foundation/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct DBusMessage;

namespace dbus {

// A value carried inside a D-Bus variant (the hints of a notification).
using Variant = std::variant<bool, std::uint8_t, std::int32_t, std::uint32_t, std::string>;

class Message {
public:
    enum class Type { invalid, methodCall, methodReturn, error, signal };

    [[nodiscard]] static Message methodCall(const std::string& destination, const std::string& path,
                                            const std::string& interface, const std::string& member);
    [[nodiscard]] static Message signal(const std::string& path, const std::string& interface,
                                        const std::string& member);
    // Takes over the caller's reference.
    [[nodiscard]] static Message adopt(DBusMessage* message);
    // Adds a reference of its own.
    [[nodiscard]] static Message retain(DBusMessage* message);

    Message() = default;
    Message(const Message& other);
    Message& operator=(const Message& other);
    Message(Message&& other) noexcept;
    Message& operator=(Message&& other) noexcept;
    ~Message();

    // Answers to a method call.
    [[nodiscard]] Message methodReturn() const;
    [[nodiscard]] Message errorReply(const std::string& name, const std::string& text) const;

    // Arguments, appended in order.
    Message& appendBool(bool value);
    Message& appendByte(std::uint8_t value);
    Message& appendInt32(std::int32_t value);
    Message& appendUInt32(std::uint32_t value);
    Message& appendString(const std::string& value);
    Message& appendStringArray(const std::vector<std::string>& values);
    // a{sv}
    Message& appendVariantDictionary(const std::map<std::string, Variant>& values);
    // The descriptor is duplicated; the caller keeps its own.
    Message& appendUnixFd(int fd);

    [[nodiscard]] Type type() const;
    [[nodiscard]] std::string path() const;
    [[nodiscard]] std::string interface() const;
    [[nodiscard]] std::string member() const;
    [[nodiscard]] std::string sender() const;
    [[nodiscard]] std::string destination() const;
    [[nodiscard]] std::string errorName() const;
    [[nodiscard]] std::string signature() const;
    // Every argument: integers as integers, strings (also object paths and
    // signatures) as strings, byte arrays as data, dictionaries with string
    // keys as dictionaries, variants as what they hold, structs and other
    // arrays as arrays. A descriptor argument reads as null; see unixFdArgument.
    [[nodiscard]] foundation::Array arguments() const;
    // A new descriptor for the descriptor argument at `index`, owned by the
    // caller; none when that argument is not a descriptor.
    [[nodiscard]] std::optional<int> unixFdArgument(std::size_t index) const;
    // The text of an error reply (its first argument when it is a string).
    [[nodiscard]] std::string errorMessage() const;

    [[nodiscard]] DBusMessage* raw() const { return _message; }
    explicit operator bool() const { return _message != nullptr; }

private:
    explicit Message(DBusMessage* message) : _message(message) {}
    DBusMessage* _message = nullptr;
};

// `text` with every byte sequence that is not valid UTF-8 replaced by U+FFFD.
[[nodiscard]] std::string validUTF8(const std::string& text);

} // namespace dbus
