#pragma once
// A fresh folder under the test's private temporary folder, removed at the end.
#include <filesystem>
#include <string>

namespace testsupport {

class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "tmp");
    ~TemporaryFolder();
    [[nodiscard]] const std::filesystem::path& path() const { return _path; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return _path / name; }

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    std::filesystem::path _path;
};

// Writes `bytes` to `path`, creating parent folders.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// The whole file, or "" when it cannot be read.
std::string readFile(const std::filesystem::path& path);

}  // namespace testsupport
