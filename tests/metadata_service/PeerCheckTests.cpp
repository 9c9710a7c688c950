// Which peers the service takes: same user only, and only the allowed
// programs when the build names some. Real credentials come from a socket
// pair made by this process; a foreign user can only be faked.
#include "metadata_service/PeerCheck.h"
#include "metadata_service/ServiceDelegate.h"
#include "metadata_service/xpc/Connection.h"
#include "metadata_service/xpc/Listener.h"
#include "metadata_service/xpc/Message.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Hands back preset values whatever descriptor or process it is asked about. The service user is
// fixed at 1000, which is what the user ids in the cases are measured against.
class FakeIdentity final : public PeerIdentity {
public:
    std::optional<PeerCredentials> credentials;
    std::optional<fs::path> executable;

    std::optional<PeerCredentials> credentialsOf(int) const override { return credentials; }
    std::optional<fs::path> executableOf(pid_t) const override { return executable; }
    uid_t serviceUser() const override { return 1000; }
};

// Two connected sockets made by this process, both closed at the end unless the service end has
// been handed over. Both stay -1 when socketpair fails.
struct SocketPair {
    int service = -1;
    int client = -1;
    SocketPair() {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            service = fds[0];
            client = fds[1];
        }
    }
    ~SocketPair() {
        // No check is needed here: after a failed socketpair this is close(-1), which only returns
        // an error.
        close(client);
        if (service >= 0) {
            close(service);
        }
    }
    // Passes the descriptor on and leaves -1 behind, so the destructor does not close a number
    // that now belongs to the taker and may have been reused.
    int takeService() { return std::exchange(service, -1); }
};

// The delegate does not look at its listener; one that never listens does.
xpc::Listener& unusedListener() {
    // Built on first use and kept until the program ends, so the reference stays valid for every
    // test that asks for it.
    static xpc::Listener listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return listener;
}

fs::path thisProgram() {
    // On Linux this link names the running binary, the same program the kernel's peer process id
    // leads to for sockets made here.
    return fs::read_symlink("/proc/self/exe");
}

TEST(PeerCheck, OnlyPeersOfTheSameUserAreAccepted) {
    struct Case {
        std::string what;
        std::optional<PeerCredentials> credentials;
        bool accepted;
    };
    // The second number is the user and the third the group. Sharing group 1000 does not help user
    // 1001, and root gets no exception.
    const std::vector<Case> cases = {
        {"same user", PeerCredentials{42, 1000, 1000}, true},
        {"same group, other user", PeerCredentials{42, 1001, 1000}, false},
        {"root", PeerCredentials{42, 0, 0}, false},
        {"no credentials", std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto identity = std::make_shared<FakeIdentity>();
        identity->credentials = c.credentials;
        identity->executable = "/usr/bin/client";
        // The fake ignores the descriptor, so -1 will do and no socket is needed.
        EXPECT_EQ(PeerCheck({}, identity).accepts(-1), c.accepted) << c.what;
        // An allowed program does not make another user's process acceptable.
        EXPECT_EQ(PeerCheck({"/usr/bin/client"}, identity).accepts(-1), c.accepted) << c.what;
    }
}

TEST(PeerCheck, AllowedExecutablesAreCheckedAgainstTheRealPeer) {
    testsupport::TemporaryFolder folder("peer");
    // The peer's program is known by its real path, so an allowed entry that is a link can match
    // only if the link is resolved before the comparison.
    fs::create_symlink(thisProgram(), folder / "link-to-test-program");
    struct Case {
        std::string what;
        std::vector<fs::path> allowed;
        bool accepted;
    };
    // An empty list means no limit on programs, not that none is allowed. A listed path that does
    // not exist matches nothing and does not spoil the entries after it.
    const std::vector<Case> cases = {
        {"any program of the user", {}, true},
        {"this program", {thisProgram()}, true},
        {"this program through a link", {folder / "link-to-test-program"}, true},
        {"among others", {"/nonexistent/client", thisProgram()}, true},
        {"another program", {"/usr/bin/true"}, false},
        {"a missing program", {"/nonexistent/client"}, false},
    };
    for (const auto& c : cases) {
        // This process made both ends, so the peer of the service end is this process and its
        // executable is the test program.
        SocketPair pair;
        ASSERT_GE(pair.service, 0);
        EXPECT_EQ(PeerCheck(c.allowed, PeerIdentity::system()).accepts(pair.service), c.accepted) << c.what;
    }
}

TEST(PeerCheck, TheSystemIdentityReportsThisProcess) {
    SocketPair pair;
    const auto credentials = PeerIdentity::system()->credentialsOf(pair.service);
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->pid, getpid());
    EXPECT_EQ(credentials->uid, geteuid());
    // With no socket behind the descriptor the answer is empty credentials, which the check above
    // treats as a refusal.
    EXPECT_FALSE(PeerIdentity::system()->credentialsOf(-1));
}

TEST(ServiceDelegate, ARefusedPeersConnectionIsNotConfigured) {
    auto foreign = std::make_shared<FakeIdentity>();
    foreign->credentials = PeerCredentials{42, 1001, 1001};
    SocketPair pair;
    xpc::Connection connection(pair.takeService());

    EXPECT_FALSE(
        ServiceDelegate(PeerCheck({}, foreign)).shouldAcceptNewConnection(unusedListener(), connection));
    // The exported object is what serves calls, so null here shows that the refusal came before
    // anything was set up on the connection.
    EXPECT_EQ(connection.exportedObject(), nullptr);
}

TEST(ServiceDelegate, AnAcceptedConnectionServesTheProtocol) {
    auto same = std::make_shared<FakeIdentity>();
    same->credentials = PeerCredentials{42, 1000, 1000};
    SocketPair pair;
    xpc::Connection connection(pair.takeService());

    // The delegate is a temporary that is gone after this statement. The request below is
    // therefore answered without it, and the connection must not depend on its lifetime.
    ASSERT_TRUE(ServiceDelegate(PeerCheck({}, same)).shouldAcceptNewConnection(unusedListener(), connection));
    ASSERT_NE(connection.exportedObject(), nullptr);

    // Nothing to do answers YES at once.
    const auto frame = xpc::encodeRequest({std::nullopt, std::nullopt, "/nowhere/song.mp3"});
    // The test does not start the connection itself, so an answer at the client's end shows that
    // accepting it was enough to have it served.
    ASSERT_TRUE(xpc::writeAll(pair.client, *frame));
    char answer = 0;
    ASSERT_EQ(xpc::readExactly(pair.client, &answer, 1), xpc::ReadStatus::complete);
    EXPECT_EQ(answer, xpc::kAnswerYes);
}

} // namespace
