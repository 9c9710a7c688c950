#pragma once
// The support dialog's link problem report: a link that does not download,
// the kind of failure and the user's message, sent with the settings dump.
// Filled by the failure alerts and the report commands; first among the
// dialog's pages.
#include "interfaces/Hushmark/HMReportSendingViewController.h"
#include "interfaces/KestroCore/QZError.h"

#include "platform/foundation/URL.h"

#include <memory>
#include <optional>
#include <string>

class QZDownloader;

class QZURLReportingController final : public HMReportSendingViewController {
public:
    static constexpr const char* kReportPath = "/support/report/kestro_url/";

    QZURLReportingController();

    [[nodiscard]] std::optional<std::string> icon() const override { return "SupportURL"; }
    [[nodiscard]] std::string reportTitle() const override;
    [[nodiscard]] std::string subtitle() const override;

    // The link field.
    [[nodiscard]] const std::string& linkString() const { return _linkString; }
    void setLinkString(std::string link) { _linkString = std::move(link); }
    // The failure kind, when the report is about a failed download.
    [[nodiscard]] const std::optional<QZError::ErrorType>& errorType() const { return _errorType; }

    // Takes the link, the error and a first message from a failed download.
    void fill(const QZDownloader& downloader);
    // Whether the link field holds a web link; tells the user when it does not.
    bool validateLink();
    // The report as it would be sent now, settings dump included.
    [[nodiscard]] HMSupportReportTransport::Fields reportFields();

    void clear() override;
    void send() override;

private:
    std::string _linkString;
    std::optional<QZError::ErrorType> _errorType;
};
