/*
 * Covers the smaller views and helpers of the kit: drop zone, tooltip button, open-with menu,
 * media library hand-off, analytics and dark mode. Input is simulated by calling the event and
 * drag methods directly, and drawing goes into a graphics context that records its operations.
 * What would leave the process ends in a recording backend, whose entries are then compared.
 */
#include "HushmarkTest.h"

#include "platform/appkit/Event.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/medialibrary/MediaLibrary.h"

namespace {

// A drop zone as the application makes one: links only.
class LinkDropZone final : public HMDropZoneView {
public:
    std::vector<std::string> dropped;
    void registerRequiredDragTypes() override {
        // Only this type is accepted, so the base class can turn away other drops before
        // processContents is called.
        registerForDraggedTypes({appkit::PasteboardType::legacyURL});
    }
    bool processContents(appkit::Pasteboard& pasteboard) override {
        for (const auto& url : pasteboard.readURLs()) {
            dropped.push_back(url.absoluteString());
        }
        return !dropped.empty();
    }
    [[nodiscard]] std::string helpOverlayText() const override { return "Drag & drop a link here to start."; }
    [[nodiscard]] std::optional<std::string> backgroundImage() const override { return "KestroIconOutline"; }
};

using HMViewsTest = HushmarkTest;

TEST_F(HMViewsTest, DropZoneTakesOnlyItsTypesAndShowsItsHelpUntilSomethingWasProcessed) {
    auto zone = std::make_shared<LinkDropZone>();
    zone->setFrame({0, 0, 400, 300});
    // Registration happens here: without this call the zone would have no dragged types and refuse
    // the link too.
    zone->awakeFromNib();
    EXPECT_EQ(zone->registeredDraggedTypes(), std::vector<std::string>{appkit::PasteboardType::legacyURL});

    auto text = appkit::Pasteboard::withUniqueName();
    text->setString("hello", appkit::PasteboardType::string);
    appkit::DraggingInfo refused{*text, {10, 10}};
    EXPECT_EQ(zone->draggingEntered(refused), appkit::DragOperation::none);
    EXPECT_FALSE(zone->isHighlighted());
    // Called although draggingEntered said none: the drop checks the types again by itself.
    EXPECT_FALSE(zone->performDragOperation(refused));
    EXPECT_TRUE(zone->dropped.empty()) << "a drop of another type never reaches the subclass";

    auto link = appkit::Pasteboard::withUniqueName();
    link->writeURL(*foundation::URL::make("https://example.com/video"));
    appkit::DraggingInfo taken{*link, {10, 10}};
    EXPECT_EQ(zone->draggingEntered(taken), appkit::DragOperation::copy);
    EXPECT_TRUE(zone->isHighlighted());
    EXPECT_TRUE(zone->performDragOperation(taken));
    // Entering switched the highlight on and the drop has to switch it off, as no exit follows a
    // drop.
    EXPECT_FALSE(zone->isHighlighted());
    EXPECT_EQ(zone->dropped, std::vector<std::string>{"https://example.com/video"});

    appkit::GraphicsContext before;
    zone->draw(before, zone->bounds());
    // The help is still drawn although a link was just processed: the preference decides, and the
    // drop alone does not set it.
    EXPECT_EQ(before.texts(), std::vector<std::string>{"Drag & drop a link here to start."});
    QZPrefs::dropZoneDidProcessAnyContent = true;
    // A new context for each drawing, because a context keeps what was drawn into it before.
    appkit::GraphicsContext after;
    zone->draw(after, zone->bounds());
    EXPECT_TRUE(after.texts().empty());
    EXPECT_FALSE(after.operations(appkit::GraphicsOperation::Kind::drawImage).empty());

    zone->setMode(HMDropZoneView::Mode::compact);
    appkit::GraphicsContext compact;
    zone->draw(compact, zone->bounds());
    // Compact mode draws nothing at all, neither the help nor the background image.
    EXPECT_TRUE(compact.operations().empty());
    // Pins the number behind the mode, so a change of the enumerator's value is noticed.
    EXPECT_EQ(static_cast<int>(HMDropZoneView::Mode::compact), 2);
}

TEST_F(HMViewsTest, DropZoneDefaultMenuIsTheViewsOwn) {
    auto zone = std::make_shared<LinkDropZone>();
    // Without a menu of its own the zone answers null, not an empty menu.
    EXPECT_EQ(zone->menuForEvent(appkit::Event(appkit::EventType::rightMouseDown)), nullptr);
    auto menu = appkit::Menu::make();
    zone->setMenu(menu);
    EXPECT_EQ(zone->menuForEvent(appkit::Event(appkit::EventType::rightMouseDown)), menu);
}

TEST_F(HMViewsTest, TooltipButtonShowsItsTooltipOnlyWhileVisibleAndHovered) {
    auto button = HMTooltipButton::make("Add");
    button->setUserTooltip("Add From Pasteboard");
    EXPECT_EQ(button->toolTip(), "Add From Pasteboard");
    auto manager = HMTooltipManager::shared();
    button->setAlphaValue(0);
    button->mouseEntered();
    EXPECT_FALSE(manager->isShowing()) << "an invisible button shows no tooltip";
    button->setAlphaValue(1);
    // The pointer enters again because the first time was ignored while the button was invisible.
    button->mouseEntered();
    EXPECT_EQ(manager->shownText(), "Add From Pasteboard");
    EXPECT_EQ(manager->anchorView(), button);
    button->setUserTooltip("Add...");
    // The button was showing its tooltip, so the new text reaches the manager without another
    // mouse event.
    EXPECT_EQ(manager->shownText(), "Add...") << "a shown tooltip follows its text";
    button->mouseExited();
    EXPECT_FALSE(manager->isShowing());
}

TEST_F(HMViewsTest, OpenWithMenuOffersTheDefaultApplicationWithItsURL) {
    auto file = foundation::URL::fileURL("/tmp/clip.mp4");
    int chosen = 0;
    auto none = HMOpenWithMenu::make(file, {}, "_openWithApplication:", [&](appkit::MenuItem&) { ++chosen; });
    // With no application known for the file the menu still has one item, disabled, so it is never
    // empty.
    ASSERT_EQ(none->numberOfItems(), 1u);
    EXPECT_FALSE(none->item(0)->isEnabled());

    auto player = foundation::URL::fileURL("/usr/share/applications/mpv.desktop");
    // The workspace looks the application up by file extension, so this entry answers for
    // clip.mp4.
    workspace->setApplicationToOpen("ext:mp4", player);
    // The value does not matter: the menu just needs some object as its target, and this one lives
    // until the action has run.
    auto target = std::make_shared<int>(0);
    auto menu =
        HMOpenWithMenu::make(file, target, "_openWithApplication:", [&](appkit::MenuItem&) { ++chosen; });
    ASSERT_EQ(menu->numberOfItems(), 1u);
    auto item = menu->item(0);
    // The title is the application's file name without its extension, followed by the default
    // mark.
    EXPECT_EQ(item->title(), "mpv (default)");
    ASSERT_NE(item->representedObjectAs<foundation::URL>(), nullptr);
    // The item carries the application's URL, not that of the clip, so the handler knows what to
    // open the file with.
    EXPECT_EQ(*item->representedObjectAs<foundation::URL>(), player);
    EXPECT_TRUE(menu->performActionForItem(0));
    // Both menus share this counter, but an action was performed only on the second one.
    EXPECT_EQ(chosen, 1);
}

TEST_F(HMViewsTest, MediaLibraryHandOffGoesToThePlatformAndIsRefused) {
    // This backend keeps each request and refuses it, so the test sees what was handed over as
    // well as the false result.
    auto library = medialibrary::UnavailableMediaLibraryBackend::install();
    foundation::log::Capture log;
    EXPECT_FALSE(HMMediaAppsAppleScriptSupport::addFile(foundation::URL::fileURL("/tmp/a.mp3"),
                                                        HMMediaAppsAppleScriptSupport::VideoKind::music,
                                                        "Library", "A", std::nullopt, "Show"));
    ASSERT_EQ(library->requests().size(), 1u);
    const auto& request = library->requests().front();
    EXPECT_EQ(request.fileURL.path(), "/tmp/a.mp3");
    // The kind is passed on as its number, 5 for music; the number for tvShow is checked at the
    // end.
    EXPECT_EQ(request.mediaKind, 5);
    EXPECT_EQ(request.playlist, "Library");
    EXPECT_EQ(request.name, "A");
    EXPECT_EQ(request.genre, "") << "no genre goes as an empty text";
    // Unlike the genre, a show name stays optional on its way to the backend.
    EXPECT_EQ(request.showName, std::optional<std::string>("Show"));
    EXPECT_TRUE(log.contains("not added: /tmp/a.mp3"));
    EXPECT_EQ(static_cast<int>(HMMediaAppsAppleScriptSupport::VideoKind::tvShow), 3);
    // The common reset of the fixture does not cover the media library, so the test puts it back
    // itself.
    medialibrary::MediaLibrary::resetForTesting();
}

TEST_F(HMViewsTest, AnalyticsOnlyRecords) {
    HMAnalytics::shared()->reportEvent("kestro.enable.download.throttle");
    HMAnalytics::shared()->reportEvent("kestro.custom.integration.import");
    // The events are kept in the order they were reported.
    EXPECT_EQ(
        HMAnalytics::shared()->reportedEvents(),
        (std::vector<std::string>{"kestro.enable.download.throttle", "kestro.custom.integration.import"}));
    EXPECT_TRUE(HMAnalytics::shared()->hasReported("kestro.custom.integration.import"));
}

TEST_F(HMViewsTest, DarkModeFollowsTheViewThenTheApplicationThenTheFlag) {
    auto view = std::make_shared<appkit::View>();
    // Neither the view nor the application has an appearance yet and the flag is off, so the
    // answer is light.
    EXPECT_FALSE(QZPrefs::shouldUseDarkMode(*view));
    QZAppSetup::setUsesDarkAppearance(true);
    EXPECT_TRUE(QZPrefs::shouldUseDarkMode(*view));
    appkit::Application::shared()->setAppearanceName("NSAppearanceNameAqua");
    // The flag is still true, but an appearance set on the application comes before it.
    EXPECT_FALSE(QZPrefs::shouldUseDarkMode(*view));
    view->setAppearanceName("NSAppearanceNameDarkAqua");
    // The view's own appearance wins over the light one of the application.
    EXPECT_TRUE(QZPrefs::shouldUseDarkMode(*view));

    int heard = 0;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        AppearanceSettingsDidChange, nullptr, [&](const foundation::Notification&) { ++heard; });
    HMPostAppearanceSettingsDidChange();
    // No run loop ran in between, so the notification reaches its observers during the call.
    EXPECT_EQ(heard, 1);
}

} // namespace
