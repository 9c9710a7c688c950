/*
 * Imports the links of Safari's reading list: it finds the home folder, asks for the bookmarks
 * file in an open panel, reads the property list, picks out the links and, once the user confirms,
 * hands them to the intake engine. A missing home folder or a cancelled panel ends the run
 * silently; later failures show an alert. readingListLinks() works on a parsed value alone, with
 * no panel or file involved.
 */
#include "app/src/intake/QZReadingListImport.h"

#include "app/src/ui/util/intake/QZIntakeEngine.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"

#include <pwd.h>
#include <unistd.h>

namespace {

// Holds the replacement set through setHomeFolderLookupForTesting(). While it is unset,
// homeFolder() asks the user database.
QZReadingListImport::HomeFolderLookup& homeFolderLookup() {
    static QZReadingListImport::HomeFolderLookup lookup;
    return lookup;
}

// Not $HOME, which a sandbox or a test may point elsewhere: the bookmarks
// live in the user's real home folder.
std::optional<std::filesystem::path> userDatabaseHome() {
    // getpwuid_r() stores the strings that `entry` points to in this buffer, so pw_dir is copied
    // into a path before the buffer goes away. A record too large for it makes the call fail. An
    // unknown user id returns 0 but leaves `found` null, hence the separate test.
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || !*found->pw_dir) {
        return std::nullopt;
    }
    return std::filesystem::path(found->pw_dir);
}

std::optional<std::filesystem::path> homeFolder() {
    // A replacement has the last word: when it returns nullopt, there is no fallback to the user
    // database.
    if (auto& lookup = homeFolderLookup()) {
        return lookup();
    }
    return userDatabaseHome();
}

// As a sheet on the main window while it is visible, modally otherwise.
void present(const std::shared_ptr<appkit::Alert>& alert, const std::shared_ptr<appkit::Window>& mainWindow,
             std::function<void(appkit::ModalResponse)> completion) {
    // A sheet returns at once and its completion runs later, so the completion must own what it
    // uses. The modal path calls it before returning.
    if (mainWindow && mainWindow->isVisible()) {
        alert->beginSheetModal(*mainWindow, std::move(completion));
        return;
    }
    const auto response = alert->runModal();
    completion(response);
}

void presentFailure(const std::string& message, const std::shared_ptr<appkit::Window>& mainWindow) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(message);
    addOKButton(*alert);
    present(alert, mainWindow, [](appkit::ModalResponse) {});
}

// All or nothing: one element that is not a dictionary rejects the whole array, while an empty
// array passes. The result points into `value` and must not outlive it.
const foundation::Array* arrayOfDictionaries(const foundation::Value& value) {
    const auto* array = value.array();
    if (!array) {
        return nullptr;
    }
    for (const auto& element : *array) {
        if (!element.isDictionary()) {
            return nullptr;
        }
    }
    return array;
}

// Null stands for both a missing key and a value that is no dictionary, so callers need one test
// per lookup.
const foundation::Value* member(const foundation::Value& dictionary, const char* key) {
    const auto* entries = dictionary.dictionary();
    if (!entries) {
        return nullptr;
    }
    auto it = entries->find(key);
    return it == entries->end() ? nullptr : &it->second;
}

} // namespace

std::shared_ptr<QZReadingListImport::OpenPanelDelegate> QZReadingListImport::OpenPanelDelegate::shared() {
    static auto delegate = std::make_shared<OpenPanelDelegate>();
    return delegate;
}

bool QZReadingListImport::OpenPanelDelegate::panelShouldEnable(appkit::OpenPanel&,
                                                               const foundation::URL& url) {
    // Narrower than the panel's "plist" filter: one exact file name passes, and a folder of that
    // name does not.
    return url.lastPathComponent() == kBookmarksFileName && !url.hasDirectoryPath();
}

void QZReadingListImport::setHomeFolderLookupForTesting(HomeFolderLookup lookup) {
    homeFolderLookup() = std::move(lookup);
}

// Follows the root's children to the first entry with the reading list's title, then that entry's
// children to their addresses. nullopt means this structure was not found, an empty vector that it
// held no usable link; the caller words its alert accordingly.
std::optional<std::vector<foundation::URL>>
QZReadingListImport::readingListLinks(const foundation::Value& root) {
    const auto* children = member(root, "Children");
    const auto* entries = children ? arrayOfDictionaries(*children) : nullptr;
    if (!entries) {
        return std::nullopt;
    }
    const foundation::Value* readingList = nullptr;
    for (const auto& entry : *entries) {
        const auto* title = member(entry, "Title");
        if (title && title->string() && *title->string() == kReadingListTitle) {
            readingList = &entry;
            break;
        }
    }
    const auto* items = readingList ? member(*readingList, "Children") : nullptr;
    const auto* pages = items ? arrayOfDictionaries(*items) : nullptr;
    if (!pages) {
        return std::nullopt;
    }
    std::vector<foundation::URL> links;
    for (const auto& page : *pages) {
        const auto* address = member(page, "URLString");
        const auto* text = address ? address->string() : nullptr;
        // Plain and secure web addresses, as Safari writes them.
        if (!text || !text->starts_with("http")) {
            continue;
        }
        // Text that does not parse as a URL is skipped like a missing address, so one bad page
        // does not cost the others.
        if (auto link = foundation::URL::make(*text)) {
            links.push_back(std::move(*link));
        }
    }
    return links;
}

void QZReadingListImport::importLinksFromSafariReadingList(
    const std::shared_ptr<appkit::Window>& mainWindow) {
    const auto home = homeFolder();
    if (!home) {
        return;
    }
    auto panel = appkit::OpenPanel::make();
    panel->setDirectoryURL(foundation::URL::fileURL(*home / "Library" / "Safari", true));
    panel->setMessage(Localized("Please select the Bookmarks.plist file to grant Kestro access to it:"));
    panel->setDelegate(OpenPanelDelegate::shared());
    panel->setAllowedFileTypes({"plist"});
    if (panel->runModal() != appkit::modalResponseOK || !panel->URL()) {
        return;
    }

    // A failed read leaves `root` as constructed, so the dictionary test below handles an
    // unreadable file together with one whose top level is something else.
    foundation::Value root;
    try {
        root = foundation::plist::readFile(panel->URL()->filePath());
    } catch (const foundation::Error&) {
    }
    if (!root.isDictionary()) {
        presentFailure(Localized("Kestro is unable to locate or read Safari bookmarks."), mainWindow);
        return;
    }
    auto links = readingListLinks(root);
    if (!links) {
        presentFailure(Localized("Cannot find reading list in bookmark data."), mainWindow);
        return;
    }
    if (links->empty()) {
        presentFailure(Localized("There are no links on the reading list."), mainWindow);
        return;
    }
    auto alert = appkit::Alert::make();
    alert->setMessageText(
        Localized("There are %i links on the reading list. Do you want to open them?", links->size()));
    alert->setInformativeText(Localized("Kestro will now process them."));
    // OK has to be added first: the handler below compares the answer with the first button's, so
    // swapping the two would make Cancel start the import.
    addOKButton(*alert);
    addCancelButton(*alert);
    // The links move into the handler because a sheet's answer can arrive after this function has
    // returned. The message above reads their count, so it must be built before the move.
    present(alert, mainWindow, [links = std::move(*links)](appkit::ModalResponse response) {
        if (response != appkit::alertFirstButtonReturn) {
            return;
        }
        QZIntakeEngine::shared().processLinks(links, std::nullopt,
                                              QZDownloader::PostProcessingOption::followPreference);
    });
}
