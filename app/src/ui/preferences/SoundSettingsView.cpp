/*
 * Gathers sound names from the sound folders, offers them in two pickers and keeps those in step
 * with the stored preferences. The static soundNames functions make the list; the constructor
 * takes one and it stays fixed for the life of the view, so a picker's row number is also an index
 * into _cachedSoundNames. Picking a row writes a preference, and a change to either observed key
 * runs reloadSelection, which sets both pickers from what is stored.
 */
#include "app/src/ui/preferences/SoundSettingsView.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/preferences/QZPaneLayout.h"
#include "app/src/ui/util/sound/AlertSound.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Color.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/TextField.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr double kWidth = 400;

std::string lowercased(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // of non-ASCII names become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isListed(const fs::path& file) {
    // extension() keeps its dot, so the listed types get one before comparing: "Ping.WAV" gives
    // ".WAV", then ".wav", which equals "." + "wav". A file without an extension never matches.
    const std::string extension = lowercased(file.extension().string());
    return std::any_of(std::begin(SoundSettingsView::kListedExtensions),
                       std::end(SoundSettingsView::kListedExtensions),
                       [&](const char* listed) { return extension == std::string(".") + listed; });
}

} // namespace

std::vector<QZSoundName> SoundSettingsView::soundNames() {
    const auto folders = AlertSound::folders();
    std::vector<fs::path> searched = folders.system;
    // An empty user path adds no folder to the search.
    if (!folders.user.empty()) {
        std::error_code ec;
        // canonical resolves symbolic links but fails when the folder does not exist. The error
        // code keeps that from throwing, and the path is then used as given.
        auto user = fs::canonical(folders.user, ec);
        searched.push_back(ec ? folders.user : user);
    }
    return soundNames(searched);
}

std::vector<QZSoundName> SoundSettingsView::soundNames(const std::vector<fs::path>& folders) {
    // A name found in several folders (or with several types) is one
    // choice: the sound that plays is the first AlertAudioPlay finds.
    std::set<std::string> names;
    for (const auto& folder : folders) {
        std::error_code ec;
        // A folder that cannot be opened gives the end iterator at once, and an error part way
        // ends the loop for this folder only. Names found so far stay, and the next folder starts
        // with a fresh error code.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& file = it->path();
            if (isListed(file) && !file.stem().empty()) {
                names.insert(file.stem().string());
            }
        }
    }
    std::vector<std::string> sorted(names.begin(), names.end());
    // The set hands the names over in byte order, and the stable sort keeps that order among names
    // that differ only in case: "Ping", "basso", "ping" becomes "basso", "Ping", "ping".
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return lowercased(a) < lowercased(b);
    });
    // The default entry is added after sorting so that it stays at row 0, the row reloadSelection
    // falls back to.
    std::vector<QZSoundName> list{QZSoundName{}};
    for (auto& name : sorted) {
        list.push_back(QZSoundName{std::move(name)});
    }
    return list;
}

// The settings object is kept by reference and must outlive the view.
SoundSettingsView::SoundSettingsView(std::vector<QZSoundName> soundNames,
                                     QZPreferences::ChangeObservation& settings)
    : _cachedSoundNames(std::move(soundNames)), _settings(settings) {
    setPreferredContentSize({kWidth, 96});
}

std::shared_ptr<appkit::PopUpButton> SoundSettingsView::makePicker(const std::string& label) {
    auto picker = std::make_shared<appkit::PopUpButton>();
    picker->setAccessibilityLabel(label);
    for (const auto& sound : _cachedSoundNames) {
        // Names found on disk are shown as they are.
        auto item = picker->addItem(sound.name ? *sound.name : Localized("Default"));
        // The item carries the sound itself, so the action need not read the choice back from a
        // title, which is localized for the default entry.
        item->setRepresentedObject(sound);
    }
    picker->setFrame({0, 0, 160, 26});
    return picker;
}

void SoundSettingsView::loadView() {
    const std::string successLabel = Localized("Successful Download Sound");
    const std::string failureLabel = Localized("Failed Download Sound");
    _successPicker = makePicker(successLabel);
    _failurePicker = makePicker(failureLabel);

    auto choose = [](bool success) {
        // success is captured by value because the handler runs long after choose has returned.
        // The cast below holds only while this handler is installed on pop-up buttons alone.
        return [success](appkit::Control& sender) {
            auto& picker = static_cast<appkit::PopUpButton&>(sender);
            auto item = picker.selectedItem();
            const QZSoundName* sound = item ? item->representedObjectAs<QZSoundName>() : nullptr;
            // Without a selected item, or with one that carries no sound, the stored preference is
            // left as it was.
            if (!sound) {
                return;
            }
            if (success) {
                QZPrefs::successfulSound = *sound;
            } else {
                QZPrefs::failureSound = *sound;
            }
        };
    };
    _successPicker->setAction("chooseSuccessfulSound:", choose(true));
    _failurePicker->setAction("chooseFailureSound:", choose(false));

    auto preview = [](bool success) {
        auto button = appkit::Button::withImage("play.circle");
        button->setBordered(false);
        button->setContentTintColor(appkit::Color::controlAccentColor());
        button->setAccessibilityLabel(Localized("Preview Sound"));
        button->setFrame({0, 0, 24, 24});
        // The preference is read at each click, not when the button is made, so one button serves
        // every later choice. With no name stored, value_or supplies the default sound's name.
        button->setAction(
            success ? "previewSuccessfulSound:" : "previewFailureSound:", [success](appkit::Control&) {
                // The stored choice plays, so the preview is what the picker shows.
                if (success) {
                    AlertAudioPlay(QZPrefs::soundName.get().value_or(AlertSound::defaultFinishSoundName));
                } else {
                    AlertAudioPlay(
                        QZPrefs::failureSound.get().name.value_or(AlertSound::defaultFailureSoundName));
                }
            });
        return button;
    };
    _successPreview = preview(true);
    _failurePreview = preview(false);

    auto rowLabel = [](const std::string& text) {
        auto field = appkit::TextField::labelWithString(text);
        field->setFrame({0, 0, 168, 22});
        return field;
    };
    QZPaneLayout layout(kWidth);
    layout.addRow({rowLabel(successLabel), _successPicker, _successPreview});
    layout.addRow({rowLabel(failureLabel), _failurePicker, _failurePreview});
    setView(layout.finish());
    // Needs both pickers filled; it shows the stored choices now instead of waiting for a change.
    reloadSelection();

    // The callback holds the view weakly so that the subscription, itself a member of the view,
    // does not keep its owner alive. A notice that comes after the view is gone does nothing.
    std::weak_ptr<SoundSettingsView> weak = std::static_pointer_cast<SoundSettingsView>(shared_from_this());
    _subscription = _settings.subscribe([weak](const QZPreferences::Key& key) {
        auto self = weak.lock();
        if (self && (key == QZPrefs::soundName.key() || key == QZPrefs::failureSound.key())) {
            self->reloadSelection();
        }
    });
}

void SoundSettingsView::reloadSelection() {
    // Before loadView the pickers are null, so an early call changes nothing. With the list
    // default, "Basso", "Ping", a stored "Ping" is found at offset 2 and selects row 2.
    auto select = [this](const std::shared_ptr<appkit::PopUpButton>& picker, const QZSoundName& stored) {
        if (!picker) {
            return;
        }
        const auto found = std::find(_cachedSoundNames.begin(), _cachedSoundNames.end(), stored);
        // A stored sound that is no longer on disk shows as the default.
        picker->selectItem(
            found == _cachedSoundNames.end() ? 0L : static_cast<long>(found - _cachedSoundNames.begin()));
    };
    select(_successPicker, QZPrefs::successfulSound);
    select(_failurePicker, QZPrefs::failureSound);
}
