#pragma once
// The support dialog's help page: it sends nothing; its button opens the
// help book's index page.
#include "interfaces/Hushmark/HMReportSendingViewController.h"

class HMShowHelpSupportViewController : public HMReportSendingViewController {
public:
    [[nodiscard]] std::optional<std::string> icon() const override { return "SupportHelp"; }
    [[nodiscard]] std::string reportTitle() const override;
    [[nodiscard]] std::string subtitle() const override;

    // Opens the help book ("index.html"); the button says "Show Help".
    void send() override;

protected:
    void loadView() override;
};
