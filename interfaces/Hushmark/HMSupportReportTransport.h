#pragma once
// How the support dialog's pages send a report: a form of text fields posted
// to a path of the maker's support service. This build sends nothing: the
// default transport records each report, logs that it was not sent and
// answers false (not accepted), so no page ever tells the user a report went
// out. A build that talks to the service installs its own transport.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class HMSupportReportTransport {
public:
    using Fields = std::map<std::string, std::string>;
    using Completion = std::function<void(bool accepted)>;

    virtual ~HMSupportReportTransport() = default;
    // Calls `completion` once, on the main queue.
    virtual void send(const Fields& fields, const std::string& path, Completion completion) = 0;

    [[nodiscard]] static std::shared_ptr<HMSupportReportTransport> shared();
    static void setShared(std::shared_ptr<HMSupportReportTransport> transport);
    static void resetForTesting();
};

class HMRecordingSupportReportTransport final : public HMSupportReportTransport {
public:
    struct Report {
        Fields fields;
        std::string path;
    };
    static constexpr const char* kNotSentLogLine = "Support reports are not sent in this build.";

    void send(const Fields& fields, const std::string& path, Completion completion) override;

    [[nodiscard]] const std::vector<Report>& reports() const { return _reports; }
    // What completions get; false unless set.
    void setAccepts(bool accepts) { _accepts = accepts; }

private:
    std::vector<Report> _reports;
    bool _accepts = false;
};
