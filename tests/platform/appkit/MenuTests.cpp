/*
 * Covers menus from lookup and validation to opening, choosing and the pop-up button built on
 * them. Opening a menu lets its delegate rebuild the items, then validates them, shows the menu
 * and runs the item the presenter was scripted to choose. The presenter stands in for the person:
 * a choice is queued with chooseMenuItem before the menu is popped up, and with none queued the
 * menu is dismissed. Targets and delegates are held weakly, so tests keep them in local
 * shared_ptrs and reset these to see what happens once they are gone.
 */
#include "AppKitTest.h"

#include "platform/appkit/Event.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/View.h"

#include <stdexcept>

using namespace appkit;

namespace {

struct Target {
    int calls = 0;
    std::vector<std::string> senders;
    // Marks alternates in the log, so a test can tell which of two items sharing this action was
    // the sender.
    void copyLink(MenuItem& sender) {
        ++calls;
        senders.push_back(sender.title() + (sender.isAlternate() ? " (alternate)" : ""));
    }
};

class RecordingDelegate : public MenuDelegate {
public:
    // Replaces all items, so whatever was in the menu before it opened is lost. The new items have
    // empty actions because an item without any action would be disabled by validation.
    void menuNeedsUpdate(Menu& menu) override {
        events.push_back("needsUpdate");
        // Rebuilt each time it opens, as per-download menus are.
        menu.removeAllItems();
        menu.addItem("Pause", "pause:", [](MenuItem&) {});
        menu.addItem("Retry", "retry:", [](MenuItem&) {});
    }
    void menuWillOpen(Menu&) override { events.push_back("willOpen"); }
    void menuDidClose(Menu&) override { events.push_back("didClose"); }
    std::vector<std::string> events;
};

} // namespace

using MenuTest = AppKitTest;

TEST_F(MenuTest, LookupByActionTagAndTitle) {
    auto menu = Menu::make();
    menu->addItem("Copy URL", "copySelectedLink:", [](MenuItem&) {});
    menu->addSeparator();
    auto sub = Menu::make("Priority");
    auto high = sub->addItem("High", "_setPriority:", [](MenuItem&) {});
    high->setTag(2);
    sub->addItem("Low", "_setPriority:", [](MenuItem&) {})->setTag(0);
    auto parent = menu->addItem("Priority");
    // Makes the holder the submenu's parent item and the outer menu its supermenu, which is what
    // the deep searches and the link checks below rely on.
    parent->setSubmenu(sub);

    EXPECT_EQ(menu->indexOfItemWithAction("copySelectedLink:"), 0);
    // The separator takes up an index: "Copy URL" is 0, the separator 1 and "Priority" 2.
    EXPECT_EQ(menu->indexOfItemWithTitle("Priority"), 2);
    EXPECT_EQ(menu->itemWithTag(2), nullptr); // not deep
    // The find functions and itemsWithAction go down into submenus, while the indexOf functions
    // and itemWithTag stay at this level.
    EXPECT_EQ(menu->findItemWithTag(2), high);
    EXPECT_EQ(menu->findItemWithTitle("Low")->tag(), 0);
    EXPECT_EQ(menu->itemsWithAction("_setPriority:").size(), 2u);
    // An empty action name matches nothing, although the "Priority" item has no action of its own.
    EXPECT_EQ(menu->findItemWithAction(""), nullptr);
    EXPECT_EQ(menu->indexOfItemWithAction("missing:"), -1);
    EXPECT_EQ(sub->supermenu(), menu.get());
    EXPECT_EQ(sub->parentItem(), parent.get());
    EXPECT_EQ(high->menu(), sub.get());
    // The separator's empty title and tag 0 are never matched.
    EXPECT_EQ(menu->indexOfItemWithTitle(""), -1);
    // "Copy URL" was given no tag and so has the default 0, which makes it the first match.
    EXPECT_EQ(menu->indexOfItemWithTag(0), 0);
}

TEST_F(MenuTest, MovingAnItemBetweenMenus) {
    auto a = Menu::make();
    auto b = Menu::make();
    auto item = a->addItem("Item");
    // An item belongs to one menu at a time, so adding it to b also takes it out of a.
    b->addItem(item);
    EXPECT_EQ(a->numberOfItems(), 0u);
    EXPECT_EQ(item->menu(), b.get());
    b->removeItem(item);
    // The local shared_ptr keeps the item alive after removal, and its menu link is cleared so
    // that it does not point at its former owner.
    EXPECT_EQ(item->menu(), nullptr);
}

TEST_F(MenuTest, ValidationEnablesByActionTargetAndValidators) {
    auto target = std::make_shared<Target>();
    auto menu = Menu::make();
    auto plain = menu->addItem("Info only"); // no action
    auto bound = MenuItem::make("Copy URL");
    bound->setTargetAction(target, "copySelectedLink:", &Target::copyLink);
    menu->addItem(bound);
    auto refused = menu->addItem("Retry", "retry:", [](MenuItem&) {});
    refused->setValidator([](MenuItem&) { return false; });
    auto byMenu = menu->addItem("Pause", "pause:", [](MenuItem&) {});
    // Has no action, yet stays enabled because it holds a submenu, even an empty one.
    auto submenuHolder = menu->addItem("More");
    submenuHolder->setSubmenu(Menu::make());
    // The menu's validator is asked as well as the item's own: "Retry" is refused by its item and
    // "Pause" by the menu, and one refusal is enough.
    menu->setValidator([](MenuItem& item) { return item.actionName() != "pause:"; });

    menu->update();
    EXPECT_FALSE(plain->isEnabled());
    EXPECT_TRUE(bound->isEnabled());
    EXPECT_FALSE(refused->isEnabled());
    EXPECT_FALSE(byMenu->isEnabled());
    EXPECT_TRUE(submenuHolder->isEnabled());

    // A target that is gone disables its item whatever the validators say, and
    // choosing it does nothing.
    menu->setValidator({});
    target.reset();
    menu->update();
    EXPECT_FALSE(bound->isEnabled());
    EXPECT_FALSE(bound->performAction());
    // With the menu's validator cleared, having an action is enough to enable "Pause" again.
    EXPECT_TRUE(byMenu->isEnabled());

    // Without autoenabling, items keep the state they were given.
    menu->setAutoenablesItems(false);
    // The item's validator would still return false, so staying enabled shows that update() no
    // longer asks it.
    refused->setEnabled(true);
    menu->update();
    EXPECT_TRUE(refused->isEnabled());
}

TEST_F(MenuTest, WeakTargetRunsWhileAlive) {
    auto target = std::make_shared<Target>();
    auto item = MenuItem::make("Copy URL");
    item->setTargetAction(target, "copySelectedLink:", &Target::copyLink);
    EXPECT_TRUE(item->performAction());
    EXPECT_EQ(target->calls, 1);
    // target() gives back an untyped pointer, so it has to be cast before it can be compared.
    EXPECT_EQ(std::static_pointer_cast<Target>(item->target()), target);
    item->setEnabled(false);
    // A live target is not enough: a disabled item refuses, and the call count stays at 1.
    EXPECT_FALSE(item->performAction());
    EXPECT_EQ(target->calls, 1);
}

TEST_F(MenuTest, OpeningRunsNeedsUpdateThenValidationThenWillOpen) {
    auto menu = Menu::make();
    auto delegate = std::make_shared<RecordingDelegate>();
    menu->setDelegate(delegate);
    // Refers to a vector inside the delegate, so it is valid no longer than the delegate lives.
    std::vector<std::string>& events = delegate->events;
    menu->setValidator([&](MenuItem& item) {
        events.push_back("validate " + item.title());
        return true;
    });
    menu->popUp(nullptr, {3, 4}, nullptr);
    // The validated titles are the ones the delegate has just added, which shows that validation
    // runs after the rebuild. No choice is queued, so the menu closes right after opening.
    EXPECT_EQ(events, (std::vector<std::string>{"needsUpdate", "validate Pause", "validate Retry", "willOpen",
                                                "didClose"}));
    EXPECT_EQ(menu->openCount(), 1);
    EXPECT_EQ(menu->lastPopUpLocation(), (Point{3, 4}));
    // A delegate that is gone is skipped.
    events.clear();
    delegate.reset();
    // The old validator writes to events, which went away with the delegate, so it must be
    // replaced before the menu opens again.
    menu->setValidator({});
    menu->popUp(nullptr, {0, 0}, nullptr);
    EXPECT_EQ(menu->openCount(), 2);
    // With no delegate to rebuild them, the items from the first opening are still there.
    EXPECT_EQ(menu->displayedTitles(EventModifierFlags::none), (std::vector<std::string>{"Pause", "Retry"}));
}

TEST_F(MenuTest, AlternatesFollowTheModifierFlags) {
    auto target = std::make_shared<Target>();
    auto menu = Menu::make();
    auto copy = MenuItem::make("Copy URL", {}, {}, "c");
    copy->setTargetAction(target, "copySelectedLink:", &Target::copyLink);
    auto copyDownload = MenuItem::make("Copy Download URL", {}, {}, "c");
    copyDownload->setTargetAction(target, "copySelectedLink:", &Target::copyLink);
    // An alternate takes the place of the item just before it, so it must be added directly after
    // "Copy URL", with the same key "c" but a different modifier mask.
    copyDownload->setAlternate(true);
    copyDownload->setKeyEquivalentModifierMask(EventModifierFlags::command | EventModifierFlags::option);
    menu->addItem("Open");
    menu->addItem(copy);
    menu->addItem(copyDownload);
    auto hidden = menu->addItem("Hidden");
    hidden->setHidden(true);
    menu->addItem("Reveal");

    struct Case {
        EventModifierFlags flags;
        std::vector<std::string> titles;
    };
    // Each row is what a person would see with those keys held: one of the two copy items, and
    // never "Hidden".
    std::vector<Case> cases = {
        {EventModifierFlags::command, {"Open", "Copy URL", "Reveal"}},
        {EventModifierFlags::command | EventModifierFlags::option, {"Open", "Copy Download URL", "Reveal"}},
        // Caps Lock does not count; Option alone does not match Command-Option.
        {EventModifierFlags::command | EventModifierFlags::option | EventModifierFlags::capsLock,
         {"Open", "Copy Download URL", "Reveal"}},
        {EventModifierFlags::option, {"Open", "Copy URL", "Reveal"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menu->displayedTitles(c.flags), c.titles);
    }

    // The scripted person picks the alternate while Option is held.
    Event::setCurrentModifierFlags(EventModifierFlags::command | EventModifierFlags::option);
    presenter->chooseMenuItem("Copy Download URL");
    EXPECT_TRUE(menu->popUp(nullptr, {}, nullptr));
    // Key equivalents choose by the full mask too.
    EXPECT_TRUE(menu->performKeyEquivalent("c", EventModifierFlags::command));
    // The shared flags still include Option when "c" is sent, yet "Copy URL" runs, so
    // performKeyEquivalent goes by the flags passed to it.
    EXPECT_EQ(target->senders, (std::vector<std::string>{"Copy Download URL (alternate)", "Copy URL"}));
    EXPECT_FALSE(menu->performKeyEquivalent("x", EventModifierFlags::command));
}

TEST_F(MenuTest, ScriptedChoicesOfPopUpMenus) {
    int ran = 0;
    auto menu = Menu::make();
    auto sub = Menu::make("Quality");
    sub->addItem("1080p", "_setQuality:", [&](MenuItem&) { ++ran; });
    menu->addItem("Quality")->setSubmenu(sub);
    // Adds 100 rather than 1, so a wrongly run action would show as 101 and not pass for a second
    // "1080p".
    auto disabled = menu->addItem("Retry", "retry:", [&](MenuItem&) { ran += 100; });
    disabled->setValidator([](MenuItem&) { return false; });

    presenter->chooseMenuItem("1080p"); // found in a submenu
    EXPECT_TRUE(menu->popUp(nullptr, {}, nullptr));
    EXPECT_EQ(ran, 1);

    presenter->chooseMenuItem("Retry"); // shown but disabled: cannot be chosen
    EXPECT_FALSE(menu->popUp(nullptr, {}, nullptr));
    EXPECT_EQ(ran, 1);

    presenter->chooseMenuItem("Missing");
    // A title that is nowhere in the menu is a mistake in the test's script, so it throws instead
    // of passing for a dismissal.
    EXPECT_THROW(menu->popUp(nullptr, {}, nullptr), std::logic_error);

    auto menus = presenter->ofKind(ScriptedPresenter::Presentation::Kind::menu);
    // The opening that threw is counted too, so a menu is recorded before its choice is looked up.
    // ASSERT guards the indexing below.
    ASSERT_EQ(menus.size(), 3u);
    // Lists the top level; "1080p" could be chosen but is not shown here because it sits in the
    // submenu.
    EXPECT_EQ(menus[0].menuTitles, (std::vector<std::string>{"Quality", "Retry"}));
    EXPECT_EQ(menus[0].chosenMenuTitle, "1080p");
    EXPECT_FALSE(menus[1].chosenMenuTitle);
}

TEST_F(MenuTest, ActionMayRebuildTheMenu) {
    auto menu = Menu::make();
    // The running action removes its own item from the menu and then uses its capture again to add
    // "New", so the item and its callable must be kept alive until the call returns.
    menu->addItem("Rebuild", "rebuild:", [&](MenuItem&) {
        menu->removeAllItems();
        menu->addItem("New");
    });
    EXPECT_TRUE(menu->performActionForItem(0));
    EXPECT_EQ(menu->displayedTitles(EventModifierFlags::none), std::vector<std::string>{"New"});
}

TEST_F(MenuTest, PopUpButtonSelection) {
    PopUpButton popUp;
    popUp.addItems({"Default", "MP4", "Audio Only"});
    popUp.item(1)->setTag(1);
    popUp.item(2)->setTag(2);
    // The first item added to an empty button becomes the selection without being picked.
    EXPECT_EQ(popUp.indexOfSelectedItem(), 0);
    EXPECT_TRUE(popUp.selectItemWithTag(2));
    EXPECT_EQ(popUp.titleOfSelectedItem(), "Audio Only");
    // The check mark follows the selection: on for the chosen item, off for the one that had it
    // before.
    EXPECT_EQ(popUp.item(2)->state(), ControlStateValue::on);
    EXPECT_EQ(popUp.item(0)->state(), ControlStateValue::off);
    EXPECT_FALSE(popUp.selectItemWithTag(7));
    EXPECT_EQ(popUp.titleOfSelectedItem(), "Audio Only"); // a failed lookup keeps the selection

    // Adding an existing title replaces it at the end, as on the platform.
    popUp.addItem("MP4");
    // "MP4" leaves index 1, so the selected "Audio Only" moves from 2 to 1, and that is why
    // removing index 1 next hits the selection.
    EXPECT_EQ(popUp.itemTitles(), (std::vector<std::string>{"Default", "Audio Only", "MP4"}));

    // Removing the selected item falls back to the first.
    popUp.removeItem(1);
    EXPECT_EQ(popUp.titleOfSelectedItem(), "Default");
    popUp.removeAllItems();
    // An empty button has no selection: the index is -1 and the title is empty.
    EXPECT_EQ(popUp.indexOfSelectedItem(), -1);
    EXPECT_EQ(popUp.titleOfSelectedItem(), "");
}

TEST_F(MenuTest, PopUpButtonClickSelectsAndSendsTheRightAction) {
    PopUpButton popUp;
    int buttonActions = 0;
    int itemActions = 0;
    popUp.setAction("_changePostprocessing:", [&](Control&) { ++buttonActions; });
    popUp.addItems({"Default", "MP4"});
    auto own = popUp.addItem("Custom…");
    // An item with its own action runs that one in place of the button's; "Default" and "MP4" have
    // none and fall back to the button's.
    own->setAction("custom:", [&](MenuItem&) { ++itemActions; });

    presenter->chooseMenuItem("MP4");
    popUp.performClick();
    EXPECT_EQ(popUp.titleOfSelectedItem(), "MP4");
    EXPECT_EQ(buttonActions, 1);

    presenter->chooseMenuItem("Custom…");
    popUp.performClick();
    // Choosing "Custom…" still selects it, as the last check shows, but leaves the button's count
    // at 1.
    EXPECT_EQ(itemActions, 1);
    EXPECT_EQ(buttonActions, 1);

    // A queued choice serves one opening, so this click finds none and changes neither the
    // selection nor the counts.
    popUp.performClick(); // dismissed
    EXPECT_EQ(popUp.titleOfSelectedItem(), "Custom…");
    EXPECT_EQ(buttonActions, 1);
}
