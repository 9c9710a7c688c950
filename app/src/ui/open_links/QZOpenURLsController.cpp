/*
 * Builds the open-links sheet in code, shows it on the main window and turns its text into
 * downloads. Opening splits the text into lines: several lines that are all web links raise the
 * playlist question, and other text is searched for links as a whole. Individual links pass
 * through the intake gate, while a playlist is built here and queued directly. The sheet stays up
 * when a question is cancelled or links are refused, so the text isn't lost.
 */
#include "app/src/ui/open_links/QZOpenURLsController.h"

#include "app/src/intake/ImportFromFileViewController.h"
#include "app/src/ui/util/intake/QZDragOperationProcessor.h"
#include "app/src/ui/util/intake/QZIntakeEngine.h"

#include "interfaces/KestroCore/HTTPDirectDownloader.h"
#include "interfaces/KestroCore/StringURLs.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/TextField.h"
#include "platform/foundation/Bundle.h"

#include <algorithm>

namespace {

constexpr appkit::Size kSheetSize{480, 290};

// The platform's newline characters: LF, VT, FF, CR, NEL, LINE SEPARATOR and
// PARAGRAPH SEPARATOR. Answers the length of the one at `i`, or 0.
std::size_t newlineLength(const std::string& text, std::size_t i) {
    // Plain char may be signed, in which case a byte such as 0xC2 would be negative and never
    // match the comparisons below.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x0A && c <= 0x0D) {
        return 1;
    }
    // NEL is C2 85 in UTF-8, and the two separators are E2 80 A8 and E2 80 A9. The size checks
    // keep a sequence cut off at the end of the text from being read past it.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
        return 2;
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
        const auto c2 = static_cast<unsigned char>(text[i + 2]);
        if (c2 == 0xA8 || c2 == 0xA9) {
            return 3;
        }
    }
    return 0;
}

std::shared_ptr<QZDownloader> playlistDownloader(const foundation::URL& link) {
    // A site that is known but has no factory is treated like an unknown one: the link becomes a
    // direct HTTP download.
    if (const auto* site = QZDownloader::downloaderClass(link); site && site->make) {
        return site->make(link, QZDownloadQualities::empty());
    }
    return HTTPDirectDownloader::make(link, QZDownloadQualities::empty());
}

} // namespace

std::shared_ptr<QZOpenURLsController>
QZOpenURLsController::make(std::weak_ptr<appkit::Window> mainWindow,
                           std::weak_ptr<appkit::ApplicationDelegate> delegate) {
    auto controller = std::make_shared<QZOpenURLsController>();
    controller->_delegate = std::move(delegate);
    controller->_mainWindow = std::move(mainWindow);

    auto sheet =
        std::make_shared<appkit::Window>(appkit::Rect{{0, 0}, kSheetSize}, appkit::WindowStyle::titled);
    sheet->setTitle(Localized(kSheetTitle));
    auto content = std::make_shared<appkit::View>(appkit::Rect{{0, 0}, kSheetSize});
    sheet->setContentView(content);
    auto prompt = appkit::TextField::labelWithString(Localized("Enter or paste links, one per line:"));
    prompt->setFrame({20, kSheetSize.height - 36, kSheetSize.width - 40, 18});
    content->addSubview(prompt);
    // Long lists scroll.
    const appkit::Rect textFrame{20, 60, kSheetSize.width - 40, kSheetSize.height - 60 - 44};
    // The text area comes to 440 by 186 points. Its top edge at 246 leaves 8 points below the
    // prompt, which starts at 254.
    auto scrollView = std::make_shared<appkit::ScrollView>(textFrame);
    auto textView = std::make_shared<appkit::TextView>(appkit::Rect({0, 0}, textFrame.size));
    textView->setIdentifier("links");
    scrollView->setDocumentView(textView);
    content->addSubview(scrollView);

    // The controller owns the sheet and the sheet holds the buttons, so a strong reference in
    // their actions would form a cycle and neither would be freed.
    const std::weak_ptr<QZOpenURLsController> weak = controller;
    const auto button = [&](const char* title, const char* identifier, appkit::Rect frame,
                            const char* actionName, void (QZOpenURLsController::*method)()) {
        auto b = appkit::Button::make(Localized(title));
        // The escape character makes the Escape key press Cancel.
        if (method == &QZOpenURLsController::cancel) {
            b->setKeyEquivalent("\x1b");
        }
        b->setIdentifier(identifier);
        b->setFrame(frame);
        b->setAction(actionName, [weak, method](appkit::Control&) {
            if (auto c = weak.lock()) {
                ((*c).*method)();
            }
        });
        content->addSubview(b);
    };
    button("Import From File...", "importFromFile", {20, 16, 150, 28},
           "importFromFile:", &QZOpenURLsController::importFromFile);
    button("Cancel", "cancel", {kSheetSize.width - 220, 16, 90, 28},
           "cancel:", &QZOpenURLsController::cancel);
    button("Open", "open", {kSheetSize.width - 110, 16, 90, 28}, "open:", &QZOpenURLsController::open);

    controller->_openWindow = sheet;
    controller->_textView = textView;
    // Runs last because awakeFromNib() dereferences the window outlet set just above.
    controller->awakeFromNib();
    return controller;
}

void QZOpenURLsController::awakeFromNib() {
    localize(*_openWindow, foundation::Bundle::main());
}

bool QZOpenURLsController::isSheetShown() const {
    return _openWindow && _openWindow->isSheet();
}

void QZOpenURLsController::runOpenPanel() {
    auto mainWindow = _mainWindow.lock();
    // When the sheet is already up the call ends before the text is emptied, so links being typed
    // survive a second request.
    if (!mainWindow || isSheetShown()) {
        return;
    }
    _textView->setString({});
    mainWindow->beginSheet(_openWindow);
}

void QZOpenURLsController::cancel() {
    _endSheet();
}

void QZOpenURLsController::_endSheet() {
    // The sheet is ended only while it is attached to a living main window; ordering it out
    // happens in either case.
    if (auto mainWindow = _mainWindow.lock(); mainWindow && isSheetShown()) {
        mainWindow->endSheet(*_openWindow);
    }
    _openWindow->orderOut();
}

void QZOpenURLsController::importFromFile() {
    // The sheet is closed first, so it isn't still attached while the modal import window runs.
    _endSheet();
    (void)ImportFromFileViewController::runModalWindow();
}

std::vector<std::string> QZOpenURLsController::_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Each newline character ends a line by itself, and empty stretches are dropped.
        // "a\r\n\nb" gives "a" at the CR, nothing at the two LFs, and then "b" after the loop.
        if (const auto length = newlineLength(text, i)) {
            if (i > start) {
                lines.push_back(text.substr(start, i - start));
            }
            i += length;
            start = i;
        } else {
            ++i;
        }
    }
    // The last line usually has no newline after it, so it is collected here.
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

void QZOpenURLsController::open() {
    const std::string& text = _textView->string();
    const auto lines = _lines(text);
    std::vector<foundation::URL> parsed;
    for (const auto& line : lines) {
        if (auto url = foundation::URL::make(line)) {
            parsed.push_back(std::move(*url));
        }
    }
    // The test is case-sensitive and the lines are untrimmed, so a leading space is enough to skip
    // the playlist question. An empty list also passes all_of, which the size check below rules
    // out.
    const bool allWebLines = std::all_of(lines.begin(), lines.end(),
                                         [](const std::string& line) { return line.starts_with("http"); });
    // The counts must match so that no line is silently dropped from a playlist: two lines of
    // which one doesn't parse give 1 against 2, and the text goes to the general search instead.
    if (lines.size() >= 2 && allWebLines && parsed.size() == lines.size()) {
        _askPlaylistQuestion(parsed);
        return;
    }
    const auto links = allURLs(text);
    if (links.empty()) {
        auto alert = appkit::Alert::make();
        alert->setMessageText(Localized("No URLs found!"));
        alert->addButton(Localized("OK"));
        alert->runModal();
        return;
    }
    _processThroughGate(links);
}

void QZOpenURLsController::_processThroughGate(const std::vector<foundation::URL>& links) {
    if (QZDragOperationProcessor().processURLs(links)) {
        _endSheet();
    }
}

void QZOpenURLsController::_askPlaylistQuestion(const std::vector<foundation::URL>& links) {
    auto question = appkit::Alert::make();
    question->setMessageText(Localized("Would you like to add these links as a playlist or individually?"));
    question->setInformativeText(Localized("Playlist download will have the links indexed."));
    question->addButton(Localized("Playlist"));
    question->addButton(Localized("Individually"));
    addCancelButton(*question);
    const auto answer = question->runModal();
    // The return codes follow the order in which the buttons were added, so reordering them would
    // swap the two choices. Any answer other than the first two leaves the sheet open.
    if (answer == appkit::alertSecondButtonReturn) {
        _processThroughGate(links);
        return;
    }
    if (answer != appkit::alertFirstButtonReturn) {
        return;
    }
    auto naming = appkit::Alert::make();
    naming->setMessageText(Localized("Please enter playlist name:"));
    naming->addButton(Localized("Continue"));
    addCancelButton(*naming);
    // No value ends the action with the sheet still open, while an empty string counts as an
    // answer and goes on.
    const auto name = runModalWithTextField(*naming, "", false);
    if (!name) {
        return;
    }
    _addPlaylist(links, *name);
    _endSheet();
}

void QZOpenURLsController::_addPlaylist(const std::vector<foundation::URL>& links, const std::string& name) {
    std::vector<std::shared_ptr<QZDownloader>> downloaders;
    const int count = static_cast<int>(links.size());
    for (int index = 0; index < count; ++index) {
        auto downloader = playlistDownloader(links[static_cast<std::size_t>(index)]);
        // The metadata is changed in a local variable and handed back through setMetadata().
        // Positions count from 1, so three links are numbered 1, 2 and 3, each with a count of 3.
        auto metadata = downloader->metadata();
        // An empty name is no name: the engine's playlist record keeps it empty.
        metadata.playlist = QZDownloader::PlaylistInfo{name, index + 1, count};
        downloader->setMetadata(metadata);
        downloaders.push_back(std::move(downloader));
    }
    // The engine gets the whole list in one call, after every downloader has its playlist
    // position.
    QZIntakeEngine::shared().addDownloaders(downloaders);
}
