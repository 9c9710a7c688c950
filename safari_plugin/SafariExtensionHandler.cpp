#include "safari_plugin/SafariExtensionHandler.h"

#include "app/src/safari_preferences/SafariPreferences.h"

#include "platform/appkit/Workspace.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <vector>

using foundation::JSON;
using safariservices::Page;
using safariservices::Tab;
using safariservices::Window;

namespace {

using Keys = SafariPreferences::Keys;

constexpr const char* kScheme = "kestro";
constexpr const char* kOpenLinkCommand = "QZOpenLink";
constexpr const char* kVersion = "1.2";

// The ids of "resubmit" requests still waiting for their answer.
struct PendingResubmitIDs {
    std::mutex mutex;
    std::set<std::string> ids;
};

PendingResubmitIDs& pendingResubmitIDs() {
    static auto* pending = new PendingResubmitIDs();
    return *pending;
}

// A random (version 4) UUID in its canonical upper-case form.
std::string makeUUIDString() {
    static std::mutex mutex;
    static std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    {
        std::lock_guard lock(mutex);
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            std::uint32_t word = device();
            for (std::size_t j = 0; j < 4; ++j) {
                bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
            }
        }
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

// The value under `key` when it is a string, else "".
std::string stringValue(const std::optional<JSON>& userInfo, const char* key) {
    if (!userInfo || !userInfo->is_object()) {
        return {};
    }
    auto it = userInfo->find(key);
    return it != userInfo->end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool isNonEmptyObject(const std::optional<JSON>& userInfo) {
    return userInfo && userInfo->is_object() && !userInfo->empty();
}

bool isWebAddress(const foundation::URL& url) {
    auto scheme = url.scheme();
    return scheme && (*scheme == "http" || *scheme == "https");
}

// Builds the application's URL for one link and has the workspace open it.
void sendLink(const std::string& urlText, const std::string& cookies,
              const std::optional<std::string>& postprocessing) {
    foundation::URLComponents components;
    components.scheme = kScheme;
    components.host = kOpenLinkCommand;
    std::vector<foundation::URLQueryItem> items{{"url", urlText}, {"version", kVersion}};
    if (postprocessing) {
        items.push_back({"postprocessing", *postprocessing});
    }
    if (SafariPreferences::readValue(Keys::passCookiesToKestro) && !cookies.empty()) {
        items.push_back({"cookies", cookies});
    }
    components.queryItems = std::move(items);
    std::optional<foundation::URL> url = components.url();
    if (!url) {
        return;
    }
    appkit::WorkspaceOpenConfiguration configuration;
    configuration.activates = !SafariPreferences::readValue(Keys::sendLinksWithoutActivation);
    // Opening with the application registered for the scheme is what opening
    // the URL with a configuration means. Without one the workspace is still
    // offered the URL: it may have a road of its own to a running copy (it
    // then decides about activation itself). The outcome is not observed.
    auto& workspace = appkit::Workspace::shared();
    if (auto application = workspace.urlForApplicationToOpen(*url)) {
        workspace.open({*url}, *application, configuration);
    } else {
        workspace.open(*url);
    }
}

// Sends the page's address; `completion` runs when that is done (or failed).
void sendPage(const std::shared_ptr<Page>& page, std::string cookies,
              std::optional<std::string> postprocessing, std::function<void()> completion = {}) {
    page->getPageProperties(
        [page, cookies = std::move(cookies), postprocessing = std::move(postprocessing),
         completion = std::move(completion)](std::optional<safariservices::PageProperties> p) {
            if (p && p->url) {
                foundation::log::write("Got page properties " + p->description());
                sendLink(p->url->absoluteString(), cookies, postprocessing);
            } else {
                foundation::log::write("Failed to get page properties in " + page->description());
            }
            if (completion) {
                completion();
            }
        });
}

// Sends the tabs from `index` on, one after the other, in the window's order.
void sendTabs(std::shared_ptr<std::vector<std::shared_ptr<Tab>>> tabs, std::size_t index,
              std::string cookies) {
    if (index >= tabs->size()) {
        return;
    }
    (*tabs)[index]->getActivePage([tabs, index, cookies](std::shared_ptr<Page> page) {
        if (!page) {
            sendTabs(tabs, index + 1, cookies);
            return;
        }
        sendPage(page, cookies, std::nullopt, [tabs, index, cookies] { sendTabs(tabs, index + 1, cookies); });
    });
}

void sendAllTabs(const std::shared_ptr<Page>& page, std::string cookies) {
    page->getContainingTab([cookies = std::move(cookies)](std::shared_ptr<Tab> tab) {
        if (!tab) {
            return;
        }
        tab->getContainingWindow([cookies](std::shared_ptr<Window> window) {
            if (!window) {
                return;
            }
            window->getAllTabs([cookies](std::vector<std::shared_ptr<Tab>> tabs) {
                sendTabs(std::make_shared<std::vector<std::shared_ptr<Tab>>>(std::move(tabs)), 0, cookies);
            });
        });
    });
}

std::optional<std::string> postprocessingFor(const std::string& command) {
    if (command == SafariExtensionHandler::kSendMP4) {
        return "mp4";
    }
    if (command == SafariExtensionHandler::kSendAudio) {
        return "audio";
    }
    if (command == SafariExtensionHandler::kSendMorphel) {
        return "morphel";
    }
    return std::nullopt;
}

} // namespace

void SafariExtensionHandler::toolbarItemClickedInWindow(const std::shared_ptr<Window>& window) {
    foundation::log::write("Toolbar item clicked " + window->description());
    window->getActiveTab([window](std::shared_ptr<Tab> tab) {
        if (!tab) {
            foundation::log::write("Failed to get active tab " + window->description());
            return;
        }
        foundation::log::write("Got active tab " + tab->description());
        tab->getActivePage([tab](std::shared_ptr<Page> page) {
            if (!page) {
                foundation::log::write("Failed to get active page " + tab->description());
                return;
            }
            if (!SafariPreferences::readValue(Keys::passCookiesToKestro)) {
                foundation::log::write("Got active page " + page->description());
                sendPage(page, std::string(), std::nullopt);
                return;
            }
            // The page script answers with its cookies (messageReceivedWithName).
            std::string uuid = makeUUIDString();
            {
                auto& pending = pendingResubmitIDs();
                std::lock_guard lock(pending.mutex);
                pending.ids.insert(uuid);
            }
            page->dispatchMessageToScript(kResubmit, JSON{{"uuid", uuid}});
        });
    });
}

void SafariExtensionHandler::validateToolbarItemInWindow(const std::shared_ptr<Window>& window,
                                                         ToolbarValidation validationHandler) {
    auto handler = std::make_shared<ToolbarValidation>(std::move(validationHandler));
    auto answer = [handler](bool enabled) { (*handler)(enabled, std::string()); };
    window->getActiveTab([answer](std::shared_ptr<Tab> tab) {
        if (!tab) {
            answer(false);
            return;
        }
        tab->getActivePage([answer](std::shared_ptr<Page> page) {
            if (!page) {
                answer(false);
                return;
            }
            page->getPageProperties([answer](std::optional<safariservices::PageProperties> properties) {
                answer(properties && properties->url && isWebAddress(*properties->url));
            });
        });
    });
}

void SafariExtensionHandler::contextMenuItemSelectedWithCommand(const std::string& command,
                                                                const std::shared_ptr<Page>& page,
                                                                const std::optional<JSON>& userInfo) {
    if (command == kSendSelectedLink) {
        if (!isNonEmptyObject(userInfo)) {
            return;
        }
        auto link = userInfo->find("selectedLink");
        if (link == userInfo->end() || !link->is_string()) {
            return;
        }
        sendLink(link->get<std::string>(), stringValue(userInfo, "cookies"), std::nullopt);
        return;
    }
    if (auto postprocessing = postprocessingFor(command)) {
        sendPage(page, stringValue(userInfo, "cookies"), postprocessing);
    }
}

void SafariExtensionHandler::validateContextMenuItemWithCommand(const std::string& command,
                                                                const std::shared_ptr<Page>& page,
                                                                const std::optional<JSON>& userInfo,
                                                                ContextMenuValidation validationHandler) {
    if (command == kSendSelectedLink) {
        bool shown = isNonEmptyObject(userInfo) && userInfo->contains("selectedLink");
        validationHandler(!shown, std::nullopt);
        return;
    }
    if (SafariPreferences::readValue(Keys::hidePostprocessingContextualMenuOptions)) {
        validationHandler(true, std::nullopt);
        return;
    }
    page->getPageProperties([validationHandler = std::move(validationHandler)](
                                std::optional<safariservices::PageProperties> properties) {
        bool shown = properties && properties->url && isWebAddress(*properties->url);
        validationHandler(!shown, std::nullopt);
    });
}

void SafariExtensionHandler::messageReceivedWithName(const std::string& messageName,
                                                     const std::shared_ptr<Page>& page,
                                                     const std::optional<JSON>& userInfo) {
    if (messageName == kOpenCurrentSite) {
        if (isNonEmptyObject(userInfo)) {
            auto uuid = userInfo->find("uuid");
            if (uuid != userInfo->end() && uuid->is_string()) {
                auto& pending = pendingResubmitIDs();
                std::lock_guard lock(pending.mutex);
                if (pending.ids.erase(uuid->get<std::string>()) == 0) {
                    return; // never asked for, or answered already
                }
            }
        }
        sendPage(page, stringValue(userInfo, "cookies"), std::nullopt);
        return;
    }
    if (messageName == kOpenAllSites) {
        sendAllTabs(page, stringValue(userInfo, "cookies"));
    }
}

std::size_t SafariExtensionHandler::pendingResubmitCount() {
    auto& pending = pendingResubmitIDs();
    std::lock_guard lock(pending.mutex);
    return pending.ids.size();
}
