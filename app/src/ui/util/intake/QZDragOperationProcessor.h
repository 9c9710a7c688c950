#pragma once
// Link intake from pasteboards, and the intake gate. Every drop, paste and
// Services message ends here: handlePasteboardContent(in:) reads what the
// pasteboard holds (a link, files, text), imports link-list files on the way
// and hands the links it found to processURLs(_:), the one check point
// before the engine's link processing. The URL handler, the open-links
// sheet and the search panel call the gate with links they already hold.
//
// An empty value type: call it on a fresh instance,
// QZDragOperationProcessor().handlePasteboardContent(pasteboard). Main thread.
#include "platform/appkit/DraggingInfo.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QZDragOperationProcessor final {
public:
    // NSPasteboard.PasteboardType.url: the platform's legacy URL type.
    static constexpr const char* kURLPasteboardType = appkit::PasteboardType::legacyURL;
    // Text files dropped or pasted are read whole; larger ones (a video
    // dropped by mistake) are skipped like unreadable ones.
    static constexpr std::uintmax_t kMaximumTextFileSize = 64u << 20;

    // What every view that accepts dropped links registers, in this order:
    // the URL type above, then the plain-string type.
    [[nodiscard]] static std::vector<std::string> acceptedDraggedTypes();
    // Copy when the pasteboard lists the plain-string type or yields a URL;
    // no operation otherwise.
    [[nodiscard]] static appkit::DragOperation dragOperation(const appkit::Pasteboard& pasteboard);

    // Extracts the links and passes them through the gate. True when the
    // gate took them, or when link lists on the pasteboard queued downloads
    // of their own; false when nothing was found or the gate refused.
    bool handlePasteboardContent(appkit::Pasteboard& pasteboard) const;
    // The links on the pasteboard, in the order found, repeats kept; nothing
    // when there are none. Link-list files are imported as a side effect.
    [[nodiscard]] std::optional<std::vector<foundation::URL>>
    extractURLs(appkit::Pasteboard& pasteboard) const;
    // The links of a text file read as a dropped one is (UTF-8, at most
    // kMaximumTextFileSize), in order; nothing when it cannot be read as text.
    [[nodiscard]] static std::optional<std::vector<foundation::URL>>
    linksInTextFile(const std::filesystem::path& path);
    // The link a ".webloc" file holds.
    [[nodiscard]] std::optional<foundation::URL> _urlInWebLoc(const foundation::URL& file) const;

    // The intake gate: refuses links while the application is several
    // updates behind (with its alert) and an empty list; otherwise marks the
    // drop zone as used, schedules the one-time site warnings and hands the
    // links to the engine. Answers whether the engine got them.
    bool processURLs(const std::vector<foundation::URL>& urls) const;

    // Fills the queue views' seam with handlePasteboardContent(in:), so the
    // queue, the menu-bar item and the paste commands reach this intake.
    static void installAsQueueServices();

    // The address of the product's web page that the outdated-version alert names.
    static constexpr const char* kProductWebPage = "https://brackwell.com/kestro/";

    // The platform's link data detector over a text: the links, or why the
    // detector could not be made. Replaceable so the fallback can be taken.
    using LinkDetection =
        std::function<std::variant<std::vector<foundation::URL>, foundation::Error>(const std::string& text)>;
    static void setLinkDetectionForTesting(LinkDetection detection);
    // SiteWarningView.showIfNecessary(for:), which the gate schedules;
    // replaceable so a test sees when it runs. None puts it back.
    using SiteWarnings = std::function<void(const std::vector<foundation::URL>& links)>;
    static void setSiteWarningsForTesting(SiteWarnings siteWarnings);

private:
    struct Extraction {
        std::vector<foundation::URL> links;
        // Downloaders queued from link-list files on the pasteboard.
        std::size_t importedDownloaders = 0;
        bool foundAnything = false;
    };
    [[nodiscard]] Extraction _extract(appkit::Pasteboard& pasteboard) const;
    void _appendLinksOfFile(const std::string& path, Extraction& extraction) const;
    static void _appendLinksOfString(std::string text, std::vector<foundation::URL>& links);
    static bool _refuseOutdatedVersion();
};
