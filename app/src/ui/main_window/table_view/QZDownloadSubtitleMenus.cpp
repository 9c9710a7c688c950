/*
 * Builds the subtitle menu of a tile from its downloader's track list and carries out the clicks
 * made in it. A track's item carries the track as its represented object and holds the tile
 * weakly; the handlers read the track back from the sender, and a sender without one stands for
 * "No Subtitles". In single mode a choice is stored in the downloader; in multiple mode it edits
 * the preference list of labels, which are compared with track titles through labelMatches. The
 * two save actions pick a file in a modal panel and leave the writing to the downloader.
 */
#include "app/src/ui/main_window/table_view/QZDownloadSubtitleMenus.h"

#include "app/src/ui/main_window/table_view/QZAttributedTitleMenuItem.h"
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "app/src/ui/main_window/table_view/QZFormatTextAttachment.h"
#include "app/src/ui/main_window/table_view/QZProposedFileName.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Color.h"
#include "platform/appkit/SavePanel.h"
#include "platform/foundation/Error.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>

namespace {

using Mode = QZPrefs::SubtitleDownloadMode;
using Track = std::shared_ptr<QZSubtitleQuality>;

appkit::ControlStateValue checkMark(bool on) {
    return on ? appkit::ControlStateValue::on : appkit::ControlStateValue::off;
}

// Read from the preference at each call, so a menu built in one mode and clicked in the other
// follows the mode in force at the click.
bool isMultipleMode() {
    return QZPrefs::subtitleDownloadMode.get() == Mode::multiple;
}

std::shared_ptr<QZDownloadCollectionViewItem> sharedTile(QZDownloadCollectionViewItem& tile) {
    return std::static_pointer_cast<QZDownloadCollectionViewItem>(tile.shared_from_this());
}

using TileAction = void (*)(QZDownloadCollectionViewItem&, appkit::MenuItem&);

// An item titled with the track's menu title and its badge, targeting the tile.
std::shared_ptr<appkit::MenuItem> trackItem(const Track& track,
                                            const std::shared_ptr<QZDownloadCollectionViewItem>& tile,
                                            const char* actionName, TileAction action) {
    auto item = QZAttributedTitleMenuItem::make(track->menuTitle());
    item->setAttributedTitle(QZDownloadSubtitleMenus::attributedMenuTitle(*track));
    // selectSubtitles and downloadSpecificSubtitles read this back as Track, so the stored type
    // has to stay exactly this shared_ptr.
    item->setRepresentedObject(track);
    // The item may outlive the tile, so its closure holds the tile weakly: a strong pointer would
    // keep the tile alive with the menu. A click after the tile is gone does nothing.
    std::weak_ptr<QZDownloadCollectionViewItem> weak = tile;
    item->setTarget(weak);
    item->setAction(actionName, [weak, action](appkit::MenuItem& sender) {
        if (auto t = weak.lock()) {
            action(*t, sender);
        }
    });
    return item;
}

// The labels without every one that names `track`; the others keep their order.
std::vector<std::string> removingLabels(std::vector<std::string> labels, const QZSubtitleQuality& track) {
    // remove_if moves the kept labels to the front and erase cuts off the rest. Every match goes:
    // for a track titled "English" both "English" and "ENGLISH" disappear.
    labels.erase(std::remove_if(labels.begin(), labels.end(),
                                [&](const std::string& label) {
                                    return QZDownloadSubtitleMenus::labelMatches(label, track);
                                }),
                 labels.end());
    return labels;
}

// continueFirst sets the order of the buttons, and the response tells only the position of the one
// pressed. With true, "Continue" is alertFirstButtonReturn; with false, Cancel comes first and
// "Remove" is alertSecondButtonReturn. A caller has to compare with the constant that fits its
// flag.
appkit::ModalResponse ask(const std::string& message, bool continueFirst) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(message);
    alert->setInformativeText(Localized(QZDownloadSubtitleMenus::kManageInSettingsText));
    if (continueFirst) {
        alert->addButton(Localized("Continue"));
        addCancelButton(*alert);
    } else {
        addCancelButton(*alert);
        alert->addButton(Localized("Remove"));
    }
    return alert->runModal();
}

} // namespace

// ---- helpers -----------------------------------------------------------------------

std::vector<Track> QZDownloadSubtitleMenus::sortedTracks(const std::vector<Track>& tracks) {
    std::vector<Track> sorted;
    // Null entries are dropped here, which lets the comparison below and addSubtitles dereference
    // each track unchecked.
    std::copy_if(tracks.begin(), tracks.end(), std::back_inserter(sorted), [](const Track& t) { return t; });
    // German with priority 5, French with 1 and English with 5 come out as English, German,
    // French.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Track& a, const Track& b) {
        if (a->sortPriority != b->sortPriority) {
            return a->sortPriority > b->sortPriority;
        }
        return a->menuTitle() < b->menuTitle();
    });
    return sorted;
}

appkit::AttributedString QZDownloadSubtitleMenus::attributedMenuTitle(const QZSubtitleQuality& track) {
    const appkit::TextAttributes base{appkit::Font::systemFont(kMenuFontSize), appkit::Color::textColor()};
    const auto badgeText = track.format.stringValue();
    auto badge = std::make_shared<QZFormatTextAttachment>(badgeText);
    badge->setAttachmentCell(std::make_shared<QZFormatTextAttachmentCell>(badgeText));
    appkit::AttributedString title(track.menuTitle() + " ", base);
    title.append(appkit::AttributedString::withAttachment(badge, base));
    return title;
}

// Full Unicode case folding, not a byte comparison: "ENGLISH" matches "English", and "STRASSE"
// matches "Straße". A track without a title is matched by "Unknown" as well as "unknown".
bool QZDownloadSubtitleMenus::labelMatches(const std::string& label, const QZSubtitleQuality& track) {
    const std::string name = track.title.value_or(kUnknownLabel);
    return icu::UnicodeString::fromUTF8(label).caseCompare(icu::UnicodeString::fromUTF8(name),
                                                           U_FOLD_CASE_DEFAULT) == 0;
}

std::string QZDownloadSubtitleMenus::fileExtension(const QZSubtitleFormat& format) {
    using Kind = QZSubtitleFormat::Kind;
    switch (format.kind) {
    case Kind::ttml:
        return "ttml";
    case Kind::srt:
        return "srt";
    case Kind::tt:
        return "tt";
    case Kind::dfxp:
        return "ttml";
    case Kind::ass:
        return "ass";
    case Kind::xml:
        return "xml";
    case Kind::sub:
        return "sub";
    case Kind::named:
        return "srt";
    }
    return "srt";
}

// ---- the menu ----------------------------------------------------------------------

std::shared_ptr<appkit::Menu> QZDownloadSubtitleMenus::makeSubtitlesMenu(QZDownloadCollectionViewItem& tile) {
    const auto downloader = tile.downloader();
    if (!downloader) {
        return nullptr;
    }
    auto menu = appkit::Menu::make();
    menu->setFont(appkit::Font::systemFont(kMenuFontSize));
    // With 10 tracks the choices come first, with 11 the download item does. The raw list is
    // counted, null entries included.
    if (downloader->subtitleQualities().size() < kManyTracks) {
        addSubtitles(tile, *menu);
        menu->addSeparator();
        menu->addItem(downloadSubtitlesMenuItem(tile));
    } else {
        menu->addItem(downloadSubtitlesMenuItem(tile));
        menu->addSeparator();
        addSubtitles(tile, *menu);
    }
    return menu;
}

void QZDownloadSubtitleMenus::showSubtitlesMenu(QZDownloadCollectionViewItem& tile) {
    auto menu = makeSubtitlesMenu(tile);
    if (!menu) {
        return;
    }
    const auto& button = tile.subtitlesButton();
    menu->popUp(nullptr, {0, button ? button->frame().height() : 0}, button.get());
}

void QZDownloadSubtitleMenus::addSubtitles(QZDownloadCollectionViewItem& tile, appkit::Menu& menu) {
    const auto downloader = tile.downloader();
    if (!downloader) {
        return;
    }
    auto self = sharedTile(tile);
    const bool multiple = isMultipleMode();
    const auto tracks = downloader->subtitleQualities();
    const auto selected = downloader->selectedSubtitleQuality();

    // No represented object is set on this item; selectSubtitles takes that absence as "No
    // Subtitles".
    auto none = appkit::MenuItem::make(Localized("No Subtitles"));
    std::weak_ptr<QZDownloadCollectionViewItem> weak = self;
    none->setTarget(weak);
    none->setAction(kSelectSubtitlesActionName, [weak](appkit::MenuItem& sender) {
        if (auto t = weak.lock()) {
            selectSubtitles(*t, sender);
        }
    });
    // Multiple mode looks at isSelected of each track, single mode at the downloader's one
    // selection. With an empty track list multiple mode checks this item, since none_of is true
    // for an empty range.
    const bool noneChosen = multiple ? std::none_of(tracks.begin(), tracks.end(),
                                                    [](const Track& t) { return t && t->isSelected; })
                                     : selected == nullptr;
    none->setState(checkMark(noneChosen));
    menu.addItem(none);
    menu.addSeparator();

    for (const auto& track : sortedTracks(tracks)) {
        auto item =
            trackItem(track, self, kSelectSubtitlesActionName, &QZDownloadSubtitleMenus::selectSubtitles);
        // Single mode compares pointers, so another object with the same title stays unchecked.
        item->setState(checkMark(multiple ? track->isSelected : track == selected));
        menu.addItem(item);
    }
}

std::shared_ptr<appkit::MenuItem>
QZDownloadSubtitleMenus::downloadSubtitlesMenuItem(QZDownloadCollectionViewItem& tile) {
    auto item = appkit::MenuItem::make(Localized("Download Subtitles"));
    auto submenu = appkit::Menu::make();
    submenu->setFont(appkit::Font::systemFont(kMenuFontSize));
    if (const auto downloader = tile.downloader()) {
        auto self = sharedTile(tile);
        for (const auto& track : downloader->subtitleQualities()) {
            if (track) {
                submenu->addItem(trackItem(track, self, kDownloadSpecificSubtitlesActionName,
                                           &QZDownloadSubtitleMenus::downloadSpecificSubtitles));
            }
        }
    }
    item->setSubmenu(submenu);
    return item;
}

// ---- choosing ----------------------------------------------------------------------

void QZDownloadSubtitleMenus::selectSubtitles(QZDownloadCollectionViewItem& tile, appkit::MenuItem& sender) {
    const auto downloader = tile.downloader();
    if (!downloader) {
        return;
    }
    const Track* picked = sender.representedObjectAs<Track>();
    const Track track = picked ? *picked : nullptr;
    // The mark still shows the state before the click and so tells the direction. An unchecked "No
    // Subtitles" turns all off and a checked one turns all on; a checked track loses its label and
    // an unchecked one gains it. It has to be read before the branches below set the new mark.
    const bool wasChecked = isOn(sender.state());

    if (!isMultipleMode()) {
        // A null track, from "No Subtitles", clears the selection. The label list is not touched
        // in this mode, so nothing is asked.
        downloader->setSelectedSubtitleQuality(track);
        tile.reloadTitle();
        return;
    }

    if (!track && !wasChecked) {
        // All off: every label that names one of this download's tracks goes.
        if (ask(Localized(kRemoveAllMessage), false) != appkit::alertSecondButtonReturn) {
            return;
        }
        sender.setState(appkit::ControlStateValue::on);
        auto labels = QZPrefs::automaticSubtitleSelectionTitles.get();
        for (const auto& t : downloader->subtitleQualities()) {
            if (t) {
                // The list is moved into the by-value parameter and assigned back, so each pass
                // works on what the last one left. An untitled track takes the label "unknown"
                // with it, because labelMatches puts that in for the missing title.
                labels = removingLabels(std::move(labels), *t);
            }
        }
        QZPrefs::automaticSubtitleSelectionTitles = labels;
    } else if (!track) {
        // All on: each titled track's label is added once.
        if (ask(Localized(kAddAllMessage), true) != appkit::alertFirstButtonReturn) {
            return;
        }
        auto labels = QZPrefs::automaticSubtitleSelectionTitles.get();
        for (const auto& t : downloader->subtitleQualities()) {
            if (!t || !t->title) {
                continue;
            }
            // The check runs against the growing list, so tracks titled "English" and "english"
            // add one label between them.
            const bool known = std::any_of(labels.begin(), labels.end(),
                                           [&](const std::string& label) { return labelMatches(label, *t); });
            if (!known) {
                labels.push_back(*t->title);
            }
        }
        sender.setState(appkit::ControlStateValue::off);
        QZPrefs::automaticSubtitleSelectionTitles = labels;
    } else if (wasChecked) {
        if (ask(Localized(kRemoveOneMessage, track->title.value_or(kUnknownLabel)), true) !=
            appkit::alertFirstButtonReturn) {
            return;
        }
        sender.setState(appkit::ControlStateValue::off);
        QZPrefs::automaticSubtitleSelectionTitles =
            removingLabels(QZPrefs::automaticSubtitleSelectionTitles.get(), *track);
    } else {
        sender.setState(appkit::ControlStateValue::on);
        if (track->title) {
            auto labels = QZPrefs::automaticSubtitleSelectionTitles.get();
            labels.push_back(*track->title);
            QZPrefs::automaticSubtitleSelectionTitles = labels;
        }
    }
    // Reached only after a confirmed or unasked change; a cancelled alert has returned above with
    // mark, labels and title untouched.
    tile.reloadTitle();
}

// ---- saving ------------------------------------------------------------------------

void QZDownloadSubtitleMenus::downloadSpecificSubtitles(QZDownloadCollectionViewItem& tile,
                                                        appkit::MenuItem& sender) {
    const auto downloader = tile.downloader();
    // The pointer is null when the sender carries no Track, and the Track it points to can be null
    // too; both are ruled out before the format is read.
    const Track* track = sender.representedObjectAs<Track>();
    if (!downloader || !track || !*track) {
        return;
    }
    auto panel = appkit::SavePanel::make();
    const std::string extension =
        QZPrefs::keepOriginalSubtitlesFormat.get() ? fileExtension((*track)->format) : std::string("srt");
    panel->setAllowedFileTypes({extension});
    panel->setNameFieldStringValue(QZProposedFileName::make(downloader->metadata().title, extension));
    if (panel->runModal() != appkit::modalResponseOK || !panel->URL()) {
        return;
    }
    downloader->downloadSubtitlesWithUIFeedback(*track, *panel->URL());
}

void QZDownloadSubtitleMenus::downloadSubtitles(QZDownloadCollectionViewItem& tile) {
    const auto downloader = tile.downloader();
    if (!downloader) {
        return;
    }
    auto panel = appkit::SavePanel::make();
    // Three cases: srt when originals are not kept, the selected track's own extension when they
    // are, and no type set on the panel when nothing is selected.
    if (!QZPrefs::keepOriginalSubtitlesFormat.get()) {
        panel->setAllowedFileTypes({"srt"});
    } else if (const auto selected = downloader->selectedSubtitleQuality()) {
        panel->setAllowedFileTypes({fileExtension(selected->format)});
    }
    panel->setNameFieldStringValue(QZProposedFileName::make(downloader->metadata().title, "srt"));
    if (panel->runModal() != appkit::modalResponseOK || !panel->URL()) {
        return;
    }
    try {
        (void)downloader->downloadSubtitlesToFile(*panel->URL());
    } catch (const foundation::Error& error) {
        // A foundation::Error from the save ends here as an alert; other exceptions pass on to the
        // caller.
        appkit::Alert::withError(error)->runModal();
    }
}
