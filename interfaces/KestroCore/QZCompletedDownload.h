#pragma once
// One record of the history of completed downloads (entity
// "QZCompletedDownload"): what the history window shows, what the export
// writes as its "download" element and what the import reads back.
//
// A record is an identity object owned through std::shared_ptr. It becomes a
// row of the store when the context it was inserted into saves; until then
// objectID() is empty. The preview image is read from the store on first use
// (records are fetched by the thousand, their images are not), so it is
// reached through previewImage()/setPreviewImage().
//
// Threads: a record may be read from any thread (the export reads records
// fetched on the main thread from a worker); writes belong to whoever made
// the record and must not race with reads.
#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/XMLDocument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QZCompletedDownload final {
public:
    QZCompletedDownload() = default;

    std::string title;
    foundation::Date date;
    std::optional<foundation::URL> refererURL;
    // The address of the page the download came from.
    std::optional<std::string> originalWebSiteURLString;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::optional<foundation::URL> firstFileURL;

    // Encoded image bytes (PNG or JPEG), none when the download had no preview.
    [[nodiscard]] std::optional<foundation::Data> previewImage() const;
    void setPreviewImage(std::optional<foundation::Data> image);

    // The row id once saved; none for a record that was never saved (or whose
    // row was deleted).
    [[nodiscard]] std::optional<std::int64_t> objectID() const;

    // The "download" element of the history export:
    //     <download>
    //       <url>page address</url>            (always; empty text when unknown)
    //       <title>…</title>
    //       <date>2027-01-15T08:00:00.250Z</date>
    //       <referer>…</referer>              (only when set)
    //       <file>file:///…</file>             (only when set)
    //       <width>1920</width><height>1080</height>
    //       <image>base64 of the bytes</image> (only with an image and withImage)
    //     </download>
    // appended as the last child of `parent`, which is returned element.
    foundation::XMLNode appendXMLRepresentation(foundation::XMLNode parent, bool withImage) const;
    // The same element as the root of a document of its own.
    [[nodiscard]] foundation::XMLDocument xmlRepresentation(bool withImage) const;
    // Reads an element written by appendXMLRepresentation. False (and the
    // record unchanged) when the element is not a "download" element, has no
    // page address or date, or holds a field that does not read (a date, a
    // number outside 32 bits, an address or image that does not decode).
    bool load(const foundation::XMLNode& element);

    QZCompletedDownload(const QZCompletedDownload&) = delete;
    QZCompletedDownload& operator=(const QZCompletedDownload&) = delete;

private:
    friend class QZCompletedDownloadsContext;
    // Where a record fetched without its image gets it from.
    using ImageLoader = std::function<std::optional<foundation::Data>(std::int64_t objectID)>;

    mutable std::mutex _mutex;
    std::optional<std::int64_t> _objectID;
    mutable std::optional<foundation::Data> _previewImage;
    mutable bool _previewImageLoaded = true;
    ImageLoader _imageLoader;
};

// Text forms the history export uses, shared with the store.
namespace QZCompletedDownloadFormat {
[[nodiscard]] std::string base64Encode(const foundation::Data& bytes);
// None when the text holds anything but base64 characters (white space is skipped).
[[nodiscard]] std::optional<foundation::Data> base64Decode(std::string_view text);
// ISO 8601 in UTC with milliseconds when the date has a fraction.
[[nodiscard]] std::string dateString(foundation::Date date);
// Reads "YYYY-MM-DDTHH:MM:SS[.fff]Z" (or a "+HH:MM"/"-HH:MM" offset).
[[nodiscard]] std::optional<foundation::Date> parseDate(std::string_view text);
} // namespace QZCompletedDownloadFormat
