#pragma once
// The workflow action that hands URLs to Kestro: it has the workspace open the
// plain links with the application itself, which receives them as ordinary
// opened URLs. A copy of the application that already runs is preferred (the
// subscription-store edition, then the direct one, as the workspace lists
// them); otherwise the application registered for the scheme "kestro".
//
// Fails, with -1731, only on an empty list ("No URL provided. " and the
// input) and on an input that is neither a list nor a URL ("Invalid input.").
// Elements of a list that are not URLs are left out.
#include "automator_plugin/AutomatorAction.h"

#include "platform/foundation/URL.h"

#include <optional>
#include <string>
#include <vector>

class Open_URL final : public automator::BundleAction {
public:
    static constexpr long kErrorNumber = -1731;
    static constexpr const char* kStoreEditionIdentifier = "com.brackwell.Kestro-appvat";
    static constexpr const char* kDirectEditionIdentifier = "com.brackwell.Kestro-4";

    // Always returns nothing: no object is passed on to the next action.
    automator::Object runWithInput(const automator::Object& input, const automator::BundleAction* fromAction,
                                   std::optional<automator::ErrorInfo>& error) override;

    // Opens the URLs with the application in one call; never sets `error`.
    void _sendURLs(const std::vector<foundation::URL>& urls, std::optional<automator::ErrorInfo>& error);
    // The application to open them with, or nothing.
    [[nodiscard]] std::optional<foundation::URL> _urlForApplication() const;
};
