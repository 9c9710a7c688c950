#pragma once
// The support dialog's general page: a message and an e-mail address, sent
// with the application's version, the system's, the application-state text
// of QZAppSetup's provider and, when the application set one, the text of
// additionalReportStringProvider (read when the report is built).
#include "interfaces/Hushmark/HMReportSendingViewController.h"

#include <functional>
#include <optional>
#include <string>

class HMGenericSupportViewController : public HMReportSendingViewController {
public:
    static constexpr const char* kReportPath = "/support/report/kestro/";

    // The class-wide hook for more report text (the application's settings dump).
    static std::function<std::string()>& additionalReportStringProvider();

    [[nodiscard]] std::optional<std::string> icon() const override { return "SupportGeneric"; }
    [[nodiscard]] std::string reportTitle() const override;
    [[nodiscard]] std::string subtitle() const override;

    // The fields of the report as it would be sent now.
    [[nodiscard]] HMSupportReportTransport::Fields reportFields();

    // Checks both fields, then sends; the user hears how it went.
    void send() override;
};
