#pragma once
// The client of the custom-integration market: the list of integrations the
// market offers, as last loaded, and the launch step that replaces installed
// market integrations older than the market's copy.
//
// This build has no market address, so a reload answers an empty list (and
// says so in the log) instead of going to the network.
#include "interfaces/QZCore/QZUpdateChecker.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class CustomIntegrationsOnlineRegistry final {
public:
    struct Entry {
        std::string integrationUUID;
        std::string name;
        std::string supportedURLRegex;
        QZUpdateChecker::Version version;
        // Where the document lives, relative to the market's base address.
        std::string documentPath;

        // Whether supportedURLRegex matches the link's absolute string. A
        // pattern the regular expressions refuse throws foundation::Error, so
        // callers run this inside QZExceptionCatcher::performBlock and read a
        // throw as "no".
        [[nodiscard]] bool canHandleURL(const foundation::URL& url) const;
    };

    // The list of entries, or why it could not be loaded.
    using Result = std::variant<std::vector<Entry>, foundation::Error>;
    using Completion = std::function<void(const Result&)>;

    static std::shared_ptr<CustomIntegrationsOnlineRegistry> shared();

    // The market's list as last loaded; empty until the first load.
    [[nodiscard]] const std::vector<Entry>& entries() const { return _entries; }

    // Loads the market's list and calls `completion` with it on the main
    // queue. A failure is logged here; the completion still hears of it.
    void reload(Completion completion);

    // The launch completion: every installed market integration whose version
    // is older than the market's entry of the same identifier gets replaced.
    static void initialize(const Result& result);

    // Where the market's documents come from; none in this build.
    using Fetcher = std::function<Result()>;
    void setFetcher(Fetcher fetcher) { _fetcher = std::move(fetcher); }

private:
    std::vector<Entry> _entries;
    Fetcher _fetcher;
};
