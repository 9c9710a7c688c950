#pragma once
// URLs that parse like the platform's: RFC 3986 references (relative ones
// included), scheme case kept, absent and empty query/fragment kept apart.
// Parsing uses uriparser; no hand-rolled splitting.
#include <compare>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

class URL {
public:
    // nullopt for the empty string, spaces, illegal characters or bad escapes.
    static std::optional<URL> make(std::string_view string);
    static std::optional<URL> make(std::string_view string, const URL& base);
    static URL fileURL(const std::filesystem::path& path, bool isDirectory = false);

    [[nodiscard]] const std::string& absoluteString() const { return _string; }
    [[nodiscard]] std::optional<std::string> scheme() const;
    [[nodiscard]] std::optional<std::string> user() const;
    [[nodiscard]] std::optional<std::string> password() const;
    [[nodiscard]] std::optional<std::string> host() const; // as written, brackets of IPv6 removed
    [[nodiscard]] std::optional<int> port() const;         // nullopt when empty or beyond 65535
    // Percent-decoded, without a trailing "/" (the root stays "/"), as the
    // platform's path is; the path as written when it does not decode.
    [[nodiscard]] std::string path() const;
    [[nodiscard]] std::string percentEncodedPath() const;
    [[nodiscard]] std::optional<std::string> query() const;    // still percent-encoded
    [[nodiscard]] std::optional<std::string> fragment() const; // still percent-encoded

    [[nodiscard]] bool isFileURL() const;
    [[nodiscard]] bool hasDirectoryPath() const;          // path ends in "/"
    [[nodiscard]] std::filesystem::path filePath() const; // decoded path of a file URL

    [[nodiscard]] std::string lastPathComponent() const;
    [[nodiscard]] std::string pathExtension() const; // without the dot, may be empty
    [[nodiscard]] URL deletingLastPathComponent() const;
    [[nodiscard]] URL appendingPathComponent(std::string_view component, bool isDirectory = false) const;
    [[nodiscard]] URL deletingPathExtension() const;
    [[nodiscard]] URL appendingPathExtension(std::string_view extension) const;

    bool operator==(const URL& other) const { return _string == other._string; }
    auto operator<=>(const URL& other) const { return _string <=> other._string; }

private:
    explicit URL(std::string s) : _string(std::move(s)) {}
    std::string _string;
};

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value; // decoded; nullopt for "a" in "?a&b=1"
    bool operator==(const URLQueryItem&) const = default;
};

// Mutable pieces of a URL, decoded, with ordered query items.
struct URLComponents {
    std::optional<std::string> scheme, user, password, host, fragment;
    std::optional<int> port;
    std::string path;
    std::optional<std::vector<URLQueryItem>> queryItems;

    static std::optional<URLComponents> make(std::string_view string);
    static URLComponents make(const URL& url);
    [[nodiscard]] std::optional<URL> url() const;
    [[nodiscard]] std::string string() const;
};

enum class CharacterSet {
    urlQueryAllowed,
    urlHostAllowed,
    urlPathAllowed,
    urlFragmentAllowed,
    unreserved, // ALPHA DIGIT - . _ ~ only
};

[[nodiscard]] std::string addingPercentEncoding(std::string_view text, CharacterSet allowed);
// nullopt on a bad escape or when the decoded bytes are not valid UTF-8.
[[nodiscard]] std::optional<std::string> removingPercentEncoding(std::string_view text);
// application/x-www-form-urlencoded body: every byte outside the unreserved
// set is escaped, so "&", "=", "+" in names or values stay data.
[[nodiscard]] std::string formURLEncoded(const std::vector<std::pair<std::string, std::string>>& fields);

} // namespace foundation

template <> struct std::hash<foundation::URL> {
    std::size_t operator()(const foundation::URL& u) const noexcept {
        return std::hash<std::string>()(u.absoluteString());
    }
};
