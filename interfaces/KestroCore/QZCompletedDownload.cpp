/*
 * Converts a download record to and from its "download" XML element and hands out its preview
 * image on demand. The helpers at the top produce and parse the base64, date and number texts;
 * appendXMLRepresentation writes through them and load reads back through them, so both directions
 * have to change together. load works on locals and touches the record only when every field has
 * been accepted. The image, its loaded flag and the row id are shared between threads and are
 * accessed under the record's mutex.
 */
#include "interfaces/KestroCore/QZCompletedDownload.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The position of a character is its 6-bit value, so base64Value has to stay the exact inverse of
// this order.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for anything outside the alphabet, '=' and white space included; base64Decode deals
// with those two before it calls this.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's
// algorithm), so parsing needs neither timegm nor the process's time zone.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month formula below free of leap-year cases.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Months are numbered from March = 0 to February = 11. For 1970-01-01, y is 1969, era 4, yoe
    // 369 and doy 306, so doe is 135080 and the result is 584388 + 135080 - 719468 = 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, also counting years from March until the last line. Day 0 gives
// era 4, yoe 369, doy 306 and mp 10, hence day 1 of month 1, and the year moves from 1969 to 1970.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

// Takes exactly `count` digits. On failure neither pos nor out changes, because both are assigned
// after the loop.
bool readDigits(std::string_view text, std::size_t& pos, std::size_t count, int& out) {
    if (pos + count > text.size()) {
        return false;
    }
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

// Leaves pos alone on a mismatch, so parseDate can try 'Z' first and then a sign at the same
// place.
bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// The whole text must be the number: "1920px", an empty text and a value outside 32 bits all give
// none.
std::optional<std::int32_t> parseInt32(std::string_view text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

namespace QZCompletedDownloadFormat {

std::string base64Encode(const foundation::Data& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back(kAlphabet[n & 63]);
    }
    std::size_t rest = bytes.size() - i;
    // One byte fills two symbols, the second padded with zero bits: 0x4D splits into 19 and 16 and
    // becomes "TQ==".
    if (rest == 1) {
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.append("==");
    } else if (rest == 2) {
        std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

// Each symbol shifts six bits in, and a byte is taken as soon as eight are waiting. For "TQ==" the
// accumulator reaches 1232 with 12 bits, and 1232 >> 4 gives back 0x4D. An empty text decodes to
// empty data, not to none.
std::optional<foundation::Data> base64Decode(std::string_view text) {
    foundation::Data out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t accumulator = 0;
    int bits = 0;
    std::size_t padding = 0;
    std::size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            continue;
        }
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        if (padding > 0) {
            return std::nullopt; // data after padding
        }
        int v = base64Value(c);
        if (v < 0) {
            return std::nullopt;
        }
        ++symbols;
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((accumulator >> bits) & 0xFF));
        }
    }
    // Padding counts as symbols, so "TQ" without its "==" is refused.
    if (padding > 2 || symbols % 4 != 0) {
        return std::nullopt;
    }
    return out;
}

std::string dateString(foundation::Date date) {
    double seconds = date.timeIntervalSince1970();
    // Rounded to milliseconds before the split, so 0.9996 s carries into the next second instead
    // of printing a fraction of 1000.
    auto millis = static_cast<std::int64_t>(std::llround(seconds * 1000.0));
    std::int64_t whole = millis / 1000;
    std::int64_t fraction = millis % 1000;
    // Division truncates toward zero, so times before 1970 borrow from the next larger unit. For
    // -0.25 s the fraction becomes 750 and whole -1, then the day borrows too:
    // 1969-12-31T23:59:59.750Z.
    if (fraction < 0) {
        fraction += 1000;
        whole -= 1;
    }
    std::int64_t days = whole / 86400;
    std::int64_t secondsOfDay = whole % 86400;
    if (secondsOfDay < 0) {
        secondsOfDay += 86400;
        days -= 1;
    }
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days, y, m, d);
    char buffer[64];
    int hh = static_cast<int>(secondsOfDay / 3600), mm = static_cast<int>(secondsOfDay / 60 % 60),
        ss = static_cast<int>(secondsOfDay % 60);
    if (fraction != 0) {
        std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02d:%02d:%02d.%03lldZ",
                      static_cast<long long>(y), m, d, hh, mm, ss, static_cast<long long>(fraction));
    } else {
        std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(y), m,
                      d, hh, mm, ss);
    }
    return buffer;
}

std::optional<foundation::Date> parseDate(std::string_view text) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, pos, 4, year) || !expect(text, pos, '-') || !readDigits(text, pos, 2, month) ||
        !expect(text, pos, '-') || !readDigits(text, pos, 2, day) || !expect(text, pos, 'T') ||
        !readDigits(text, pos, 2, hour) || !expect(text, pos, ':') || !readDigits(text, pos, 2, minute) ||
        !expect(text, pos, ':') || !readDigits(text, pos, 2, second)) {
        return std::nullopt;
    }
    // Second 60 is let through for leap seconds; the sum below carries it into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    double fraction = 0;
    if (expect(text, pos, '.')) {
        double scale = 0.1;
        std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            fraction += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) {
            return std::nullopt;
        }
    }
    int offsetSeconds = 0;
    if (expect(text, pos, 'Z')) {
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int oh = 0, om = 0;
        if (!readDigits(text, pos, 2, oh) || !expect(text, pos, ':') || !readDigits(text, pos, 2, om) ||
            oh > 23 || om > 59) {
            return std::nullopt;
        }
        // Subtracted later to reach UTC: 10:00 at +02:00 has an offset of 7200 and becomes 08:00.
        offsetSeconds = sign * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    double seconds = static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds);
    return foundation::Date(seconds + fraction);
}

} // namespace QZCompletedDownloadFormat

// Answers from memory once the image is loaded or when there is no store row to ask; otherwise
// copies the loader and id under the lock and calls the loader after releasing it.
std::optional<foundation::Data> QZCompletedDownload::previewImage() const {
    ImageLoader loader;
    std::int64_t objectID = 0;
    {
        std::lock_guard lock(_mutex);
        if (_previewImageLoaded || !_imageLoader || !_objectID) {
            return _previewImage;
        }
        loader = _imageLoader;
        objectID = *_objectID;
    }
    // The store is asked without holding the record's lock: a context that
    // saves holds its own lock and then reads records.
    auto image = loader(objectID);
    std::lock_guard lock(_mutex);
    // Another thread may have loaded or set an image while the lock was free; that one stays. A
    // loader result of none is also marked as loaded, so the store is not asked again.
    if (!_previewImageLoaded) {
        _previewImage = std::move(image);
        _previewImageLoaded = true;
    }
    return _previewImage;
}

// Setting the flag even for none keeps a later previewImage() from replacing this choice with the
// stored image.
void QZCompletedDownload::setPreviewImage(std::optional<foundation::Data> image) {
    std::lock_guard lock(_mutex);
    _previewImage = std::move(image);
    _previewImageLoaded = true;
}

std::optional<std::int64_t> QZCompletedDownload::objectID() const {
    std::lock_guard lock(_mutex);
    return _objectID;
}

foundation::XMLNode QZCompletedDownload::appendXMLRepresentation(foundation::XMLNode parent,
                                                                 bool withImage) const {
    auto element = parent.addElement("download");
    element.addElement("url", originalWebSiteURLString.value_or(""));
    element.addElement("title", title);
    element.addElement("date", QZCompletedDownloadFormat::dateString(date));
    if (refererURL) {
        element.addElement("referer", refererURL->absoluteString());
    }
    if (firstFileURL) {
        element.addElement("file", firstFileURL->absoluteString());
    }
    element.addElement("width", std::to_string(width));
    element.addElement("height", std::to_string(height));
    if (withImage) {
        // An empty image is left out like a missing one, since load treats an empty "image"
        // element as no image.
        if (auto image = previewImage(); image && !image->empty()) {
            element.addElement("image", QZCompletedDownloadFormat::base64Encode(*image));
        }
    }
    return element;
}

foundation::XMLDocument QZCompletedDownload::xmlRepresentation(bool withImage) const {
    // Built inside a scratch root and then re-parsed, so the element becomes
    // the root of a document of its own.
    auto scratch = foundation::XMLDocument::makeWithRootElement("scratch");
    auto element = appendXMLRepresentation(*scratch.rootElement(), withImage);
    return foundation::XMLDocument::parse(element.xmlString());
}

// Each value that can be refused is parsed before the first assignment to a member, which is what
// leaves the record unchanged on false.
bool QZCompletedDownload::load(const foundation::XMLNode& element) {
    if (!element.isElement() || element.name() != "download") {
        return false;
    }
    auto text = [&](std::string_view name) -> std::optional<std::string> {
        if (auto child = element.firstElement(name)) {
            return child->stringValue();
        }
        return std::nullopt;
    };

    // appendXMLRepresentation writes an empty "url" for a record without a page address, and such
    // an element is refused here.
    auto page = text("url");
    if (!page || page->empty() || !foundation::URL::make(*page)) {
        return false;
    }
    auto dateText = text("date");
    if (!dateText) {
        return false;
    }
    auto parsedDate = QZCompletedDownloadFormat::parseDate(*dateText);
    if (!parsedDate) {
        return false;
    }
    std::optional<foundation::URL> referer;
    if (auto r = text("referer"); r && !r->empty()) {
        referer = foundation::URL::make(*r);
        if (!referer) {
            return false;
        }
    }
    std::optional<foundation::URL> file;
    if (auto f = text("file"); f && !f->empty()) {
        file = foundation::URL::make(*f);
        if (!file) {
            return false;
        }
    }
    std::int32_t w = 0, h = 0;
    // A missing size stays 0, while one that is present but malformed rejects the element.
    if (auto t = text("width")) {
        auto v = parseInt32(*t);
        if (!v) {
            return false;
        }
        w = *v;
    }
    if (auto t = text("height")) {
        auto v = parseInt32(*t);
        if (!v) {
            return false;
        }
        h = *v;
    }
    std::optional<foundation::Data> image;
    if (auto i = text("image"); i && !i->empty()) {
        image = QZCompletedDownloadFormat::base64Decode(*i);
        if (!image) {
            return false;
        }
    }

    title = text("title").value_or("");
    date = *parsedDate;
    originalWebSiteURLString = *page;
    refererURL = std::move(referer);
    firstFileURL = std::move(file);
    width = w;
    height = h;
    // Called without an image too, so an image from before the load does not survive it.
    setPreviewImage(std::move(image));
    return true;
}
