/*
 * Turns a Date into localised text through ICU. localizedString takes a formatter from a cache
 * kept per thread and keyed by the two styles, and falls back to ISO 8601 text when ICU supplies
 * none. A process-wide counter keeps the caches current: the setter changes ICU's defaults first
 * and raises the counter last, and a thread whose entry carries another number rebuilds that entry
 * on its next use.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <atomic>
#include <map>
#include <memory>
#include <utility>

namespace foundation {

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
    case DateFormatter::Style::none:
        return icu::DateFormat::kNone;
    case DateFormatter::Style::shortStyle:
        return icu::DateFormat::kShort;
    case DateFormatter::Style::medium:
        return icu::DateFormat::kMedium;
    case DateFormatter::Style::longStyle:
        return icu::DateFormat::kLong;
    case DateFormatter::Style::full:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

} // namespace

namespace {

// Making an ICU formatter costs far more than using one, so each thread
// keeps one per pair of styles, made again after the locale or zone changed.
std::atomic<int> gSettingsGeneration{0};

struct CachedFormat {
    // Matches no real generation, since the counter starts at 0 and goes up.
    int generation = -1;
    std::unique_ptr<icu::DateFormat> format;
};

// The cache keeps ownership of the result. It may be null when ICU cannot make the formatter; the
// next call then tries again.
icu::DateFormat* cachedFormat(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle) {
    thread_local std::map<std::pair<int, int>, CachedFormat> cache;
    auto& entry = cache[{static_cast<int>(dateStyle), static_cast<int>(timeStyle)}];
    // Read before the formatter is made: if the settings change meanwhile, the entry keeps the
    // older number and is rebuilt on the next call.
    const int generation = gSettingsGeneration.load();
    if (!entry.format || entry.generation != generation) {
        entry.format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle)));
        entry.generation = generation;
    }
    return entry.format.get();
}

} // namespace

std::string DateFormatter::localizedString(Date date, Style dateStyle, Style timeStyle) {
    if (dateStyle == Style::none && timeStyle == Style::none) {
        return {};
    }
    icu::DateFormat* format = cachedFormat(dateStyle, timeStyle);
    if (!format) {
        return date.iso8601();
    }
    icu::UnicodeString text;
    // ICU counts in milliseconds since 1970, so 1.5 seconds is passed as 1500.0.
    format->format(date.timeIntervalSince1970() * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

void DateFormatter::setLocaleAndTimeZoneForTesting(const std::string& locale, const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(locale.c_str()), status);
    // adoptDefault takes ownership of the new zone, so it is not deleted here.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
    ++gSettingsGeneration;
}

} // namespace foundation
