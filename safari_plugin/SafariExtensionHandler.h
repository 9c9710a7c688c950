#pragma once
// The Safari extension: its toolbar button, its four context-menu commands
// and the messages of its page script each become one URL of the
// application's scheme,
//     kestro://QZOpenLink?url=<address>&version=1.2[&postprocessing=<choice>][&cookies=<text>]
// which the workspace opens. What it may do (pass cookies, show the
// post-processing commands, bring the application forward) is read from
// SafariPreferences, which only the application writes.
//
// With cookie passing on, the toolbar asks the page script to "resubmit"
// itself with a fresh id; the script's "QZOpenCurrentSite" answer with that
// id (once) carries the cookies. Cookie texts are never written to the log.
//
// The handler keeps no state of its own: the ids of unanswered "resubmit"
// requests are one set for the whole process, behind one lock.
#include "safari_plugin/SafariServices/ExtensionHandler.h"

#include <cstddef>
#include <optional>
#include <string>

class SafariExtensionHandler final : public safariservices::ExtensionHandler {
public:
    // Context-menu commands and page-script messages.
    static constexpr const char* kSendSelectedLink = "SendSelectedLink";
    static constexpr const char* kSendMP4 = "SendMP4";
    static constexpr const char* kSendAudio = "SendAudio";
    static constexpr const char* kSendMorphel = "SendMorphel";
    static constexpr const char* kOpenCurrentSite = "QZOpenCurrentSite";
    static constexpr const char* kOpenAllSites = "QZOpenAllSites";
    static constexpr const char* kResubmit = "resubmit";

    void toolbarItemClickedInWindow(const std::shared_ptr<safariservices::Window>& window) override;
    void validateToolbarItemInWindow(const std::shared_ptr<safariservices::Window>& window,
                                     ToolbarValidation validationHandler) override;
    void contextMenuItemSelectedWithCommand(const std::string& command,
                                            const std::shared_ptr<safariservices::Page>& page,
                                            const std::optional<foundation::JSON>& userInfo) override;
    void validateContextMenuItemWithCommand(const std::string& command,
                                            const std::shared_ptr<safariservices::Page>& page,
                                            const std::optional<foundation::JSON>& userInfo,
                                            ContextMenuValidation validationHandler) override;
    void messageReceivedWithName(const std::string& messageName,
                                 const std::shared_ptr<safariservices::Page>& page,
                                 const std::optional<foundation::JSON>& userInfo) override;

    // How many "resubmit" requests still wait for their answer (tests).
    [[nodiscard]] static std::size_t pendingResubmitCount();
};
