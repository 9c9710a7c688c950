/*
 * Checks that MediaLibrary hands each addFile request to the installed backend, and that its
 * fallback refuses the request, logs it and keeps a bounded record. Both tests work on the shared
 * library object, so the first resets it and the second brings the fallback back by setting a null
 * backend.
 */
#include "platform/foundation/Log.h"
#include "platform/medialibrary/MediaLibrary.h"

#include <gtest/gtest.h>

namespace {

using namespace medialibrary;

// Only the path varies, so a test can tell its requests apart by fileURL alone.
AddFileRequest request(const std::string& path) {
    return AddFileRequest{foundation::URL::fileURL(path), 5, "Library", "A Song", "", std::nullopt};
}

TEST(MediaLibrary, OnLinuxNothingIsAddedTheLogSaysSoAndTheRequestIsKept) {
    MediaLibrary::resetForTesting();
    auto backend = UnavailableMediaLibraryBackend::install();
    foundation::log::Capture log;

    auto show = AddFileRequest{foundation::URL::fileURL("/music/Episode 1.mp4"),
                               3,
                               "Library",
                               "Episode 1",
                               "Comedy",
                               std::string("The Show")};
    EXPECT_FALSE(MediaLibrary::shared().addFile(show));

    ASSERT_EQ(backend->requests().size(), 1u);
    // The whole request is compared, so a field lost on the way, such as the optional show name,
    // would fail here.
    EXPECT_EQ(backend->requests()[0], show);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(
        log.lines()[0],
        "Adding files to the music library is not available on this system; not added: /music/Episode 1.mp4");
}

TEST(MediaLibrary, AnInstalledBackendGetsTheRequestsAndTheRecordsStayBounded) {
    struct Accepting final : MediaLibraryBackend {
        std::vector<AddFileRequest> got;
        bool addFile(const AddFileRequest& r) override {
            got.push_back(r);
            return true;
        }
    };
    auto accepting = std::make_shared<Accepting>();
    MediaLibrary::shared().setBackend(accepting);
    EXPECT_TRUE(MediaLibrary::shared().addFile(request("/a.m4a")));
    EXPECT_EQ(accepting->got.size(), 1u);

    MediaLibrary::shared().setBackend(nullptr);
    // This pointer does not own the backend. It stays usable because no other backend is set
    // before the test ends.
    auto* fallback = dynamic_cast<UnavailableMediaLibraryBackend*>(&MediaLibrary::shared().backend());
    ASSERT_NE(fallback, nullptr);
    foundation::log::Capture log;
    // Three requests more than the limit push out the three oldest, f0 to f2, which leaves f3 at
    // the front.
    for (std::size_t i = 0; i < UnavailableMediaLibraryBackend::kMaxRecords + 3; ++i) {
        MediaLibrary::shared().addFile(request("/f" + std::to_string(i) + ".mp4"));
    }
    EXPECT_EQ(fallback->requests().size(), UnavailableMediaLibraryBackend::kMaxRecords);
    EXPECT_EQ(fallback->requests().front().fileURL.path(), "/f3.mp4");
}

} // namespace
