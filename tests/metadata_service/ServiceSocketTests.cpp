// The service behind its socket: in this process on a thread (so a fake peer
// identity can stand in for another user), and as its own program, started
// by hand or by socket activation, talking to the command-line client.
#include "metadata_service/KestroMetadataServiceProtocol.h"
#include "metadata_service/ServiceDelegate.h"
#include "metadata_service/client/KestroMetadataServiceClient.h"
#include "metadata_service/xpc/Connection.h"
#include "metadata_service/xpc/Listener.h"
#include "metadata_service/xpc/ListeningSocket.h"
#include "metadata_service/xpc/Message.h"
#include "metadata_service/xpc/ServiceSocket.h"
#include "platform/foundation/Error.h"
#include "tests/metadata_service/ChildProcess.h"
#include "tests/metadata_service/MediaFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace metadata_fixtures;

namespace {

// The build passes in the paths of both programs as macros, so the tests start the binaries it has
// just made.
const std::string kServiceProgram = KESTRO_METADATA_SERVICE_PROGRAM;
const std::string kClientProgram = KESTRO_METADATA_CLIENT_PROGRAM;

// The path follows from the service's name alone, so the listener, the client library and the two
// programs meet at one place without passing it around.
fs::path socketPath() {
    return xpc::serviceSocketPath(kKestroMetadataServiceName);
}

// The structure starts zeroed and strncpy leaves its last byte alone, so the path stays
// terminated. A path longer than sun_path is cut, so test sockets have to live under short paths.
sockaddr_un addressOf(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// The caller owns the descriptor it gets back; -1 means nobody accepted the connection and nothing
// is left open.
int connectTo(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto address = addressOf(path);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Blocking reads on test sockets give up after a while instead of hanging the test.
void limitWaits(int fd, int seconds = 30) {
    // Only receiving is limited. When the time runs out the read fails with an error, which the
    // tests can tell from an end of stream.
    timeval limit{seconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

// Reports this process's real id and group with a user of the test's choosing. The service user is
// not overridden, so the comparison is made against the real one.
class FakeIdentity final : public PeerIdentity {
public:
    explicit FakeIdentity(uid_t uid) : _uid(uid) {}
    std::optional<PeerCredentials> credentialsOf(int) const override {
        return PeerCredentials{getpid(), _uid, getegid()};
    }

private:
    uid_t _uid;
};

// The service's listener on its socket in the test's runtime folder, serving
// on a thread of this process.
class InProcessService {
public:
    // The socket is bound in the initialiser list, before the thread exists. A failed bind
    // therefore throws with no thread to clean up, and clients find the socket as soon as the
    // constructor returns.
    explicit InProcessService(PeerCheck check = PeerCheck({}, PeerIdentity::system()),
                              std::size_t maximumConnections = xpc::Listener::kDefaultMaximumConnections,
                              double idleTimeout = xpc::Connection::kDefaultIdleTimeout)
        : _delegate(std::make_shared<ServiceDelegate>(std::move(check))),
          _listener(std::make_shared<xpc::Listener>(xpc::bindServiceSocket(socketPath()), socketPath())) {
        // The delegate and the limits are in place before the thread calls resume, so the first
        // connection already meets them.
        _listener->setDelegate(_delegate);
        _listener->setLimits(maximumConnections, idleTimeout);
        // The thread holds its own share of the listener, which stays alive for as long as resume
        // is running.
        _thread = std::thread([listener = _listener] { listener->resume(); });
    }
    ~InProcessService() {
        // Invalidating is what makes resume return; joining first would wait for ever.
        _listener->invalidate();
        _thread.join();
    }

private:
    std::shared_ptr<ServiceDelegate> _delegate;
    std::shared_ptr<xpc::Listener> _listener;
    std::thread _thread;
};

bool callThroughClient(KestroMetadataServiceClient& client, const std::optional<std::string>& artist,
                       const std::optional<fs::path>& image, const fs::path& file) {
    // The counter is read right after setArtist, so the reply has to come before that call
    // returns, and exactly once, also when the service could not be reached or refused.
    int replies = 0;
    bool answer = false;
    client.setArtist(artist, image, file, [&](bool result) {
        ++replies;
        answer = result;
    });
    EXPECT_EQ(replies, 1);
    return answer;
}

TEST(ServiceSocket, TheClientLibraryTagsFilesThroughTheSocket) {
    testsupport::TemporaryFolder folder("socket");
    makeM4A(folder / "clip.m4a");
    copyBareMP3(folder / "bare.mp3");
    testsupport::writeFile(folder / "cover.png", pngBytes());
    InProcessService service;

    // Several calls, one after the other, on one connection.
    KestroMetadataServiceClient client;
    // The third call is answered NO and the fourth still gets its YES, so a refused file does not
    // cost the client its connection.
    EXPECT_TRUE(callThroughClient(client, std::nullopt, folder / "cover.png", folder / "clip.m4a"));
    EXPECT_TRUE(callThroughClient(client, "Artist", std::nullopt, folder / "clip.m4a"));
    EXPECT_FALSE(callThroughClient(client, "Artist", std::nullopt, folder / "bare.mp3"));
    EXPECT_TRUE(callThroughClient(client, std::nullopt, std::nullopt, folder / "bare.mp3"));
    // NO is an answer like YES. lastError is for calls that got none, so it stays empty here.
    EXPECT_TRUE(client.lastError().empty());

    EXPECT_EQ(mp4Artist(folder / "clip.m4a"), "Artist");
    // The artist was written in a later call than the cover, so finding the cover intact also
    // shows that a second call keeps what the first one saved.
    EXPECT_EQ(mp4Covers(folder / "clip.m4a"), (std::vector<MP4Cover>{{true, pngBytes()}}));
}

TEST(ServiceSocket, TheSocketIsPrivateToTheUser) {
    InProcessService service;
    // The word struct is required: the function stat has the same name and would otherwise hide
    // the type.
    struct stat st {};
    ASSERT_EQ(stat(socketPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask keeps the permission bits and drops the file type. 0600 lets only the owner
    // connect, since connecting needs write permission on the socket, and 0700 below keeps others
    // out of its folder.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(socketPath().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ServiceSocket, BadRequestsAreAnsweredNoAndTheConnectionIsClosed) {
    // With neither artist nor image the answer is YES without the file being touched, so the path
    // need not exist.
    const auto good = *xpc::encodeRequest({std::nullopt, std::nullopt, "/song.mp3"});
    std::string wrongVersion = good;
    // The first byte after the prefix is the version, 1 in a good frame; 7 makes the body
    // undecodable while its length stays right.
    wrongVersion[xpc::kLengthPrefixSize] = 0x07;
    // The second prefix claims 0x10001, or 65537, bytes and only 1024 follow, so the refusal has
    // to come from the length and not from waiting for the rest. In the third, 0x0b is 11: one
    // version byte, two absent fields, a 5-byte field header and the 3 bytes of "a.b".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"undecodable", wrongVersion},
        {"length above the limit", std::string("\x00\x01\x00\x01", 4) + std::string(1024, 'x')},
        {"relative path", std::string("\x00\x00\x00\x0b", 4) + "\x01" + std::string(2, '\0') +
                              std::string("\x01\x00\x00\x00\x03", 5) + "a.b"},
    };
    InProcessService service;
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Every case needs a connection of its own, because the service closes it after the bad
        // request.
        const int fd = connectTo(socketPath());
        ASSERT_GE(fd, 0);
        limitWaits(fd);
        // A good call first shows the connection worked until the bad one.
        ASSERT_TRUE(xpc::writeAll(fd, good));
        char answer = 0;
        ASSERT_EQ(xpc::readExactly(fd, &answer, 1), xpc::ReadStatus::complete);
        EXPECT_EQ(answer, xpc::kAnswerYes);

        (void)xpc::writeAll(fd, bytes);
        // The write before this is not checked: the service may refuse on the prefix and close
        // before all 1028 bytes are taken. What counts is that NO still arrives, followed by the
        // end of the stream.
        ASSERT_EQ(xpc::readExactly(fd, &answer, 1), xpc::ReadStatus::complete);
        EXPECT_EQ(answer, xpc::kAnswerNo);
        EXPECT_EQ(xpc::readExactly(fd, &answer, 1), xpc::ReadStatus::endOfStream);
        close(fd);
    }
}

TEST(ServiceSocket, SilentPeersAreDroppedAndConnectionsAreBounded) {
    // Room for two connections, and an idle limit of 0.3 so that the silent peers below are
    // dropped quickly.
    InProcessService service(PeerCheck({}, PeerIdentity::system()), 2, 0.3);
    const auto good = *xpc::encodeRequest({std::nullopt, std::nullopt, "/song.mp3"});
    char answer = 0;

    // Connected and silent, or silent half-way through a request: let go.
    for (const std::string& sent : {std::string(), good.substr(0, 6)}) {
        // The first pass sends nothing. The second sends 6 bytes, the prefix and two of the 17
        // body bytes, so the service is left in the middle of a request.
        const int fd = connectTo(socketPath());
        ASSERT_GE(fd, 0);
        limitWaits(fd, 10);
        (void)xpc::writeAll(fd, sent);
        // The test's own limit of 10 seconds would show up as a read error, so an end of stream
        // means that the service closed the connection.
        EXPECT_EQ(xpc::readExactly(fd, &answer, 1), xpc::ReadStatus::endOfStream);
        close(fd);
    }

    // Two connections are served; a third while they last is closed at once.
    const int first = connectTo(socketPath());
    const int second = connectTo(socketPath());
    // A full request on both connections makes the service prove that it has taken them, which
    // connect alone does not: a connection can succeed while still waiting in the queue.
    ASSERT_TRUE(xpc::writeAll(first, good) && xpc::writeAll(second, good));
    limitWaits(first, 10);
    limitWaits(second, 10);
    ASSERT_EQ(xpc::readExactly(first, &answer, 1), xpc::ReadStatus::complete);
    ASSERT_EQ(xpc::readExactly(second, &answer, 1), xpc::ReadStatus::complete);
    // Both answers are in, so both places are known to be occupied. The third has to arrive before
    // the idle limit frees one of them.
    const int third = connectTo(socketPath());
    limitWaits(third, 10);
    (void)xpc::writeAll(third, good);
    // Not checked for an end of stream: closing a socket with unread data in it can reach the peer
    // as a connection error instead. What matters is that no answer came.
    EXPECT_NE(xpc::readExactly(third, &answer, 1), xpc::ReadStatus::complete);
    close(third);
    close(first);
    close(second);
}

TEST(ServiceSocket, APeerOfAnotherUserIsRefused) {
    testsupport::TemporaryFolder folder("socket");
    makeTaggedMP3(folder / "song.mp3");
    const std::string before = testsupport::readFile(folder / "song.mp3");
    // One above the real user is certain to differ from the service's user, whoever runs the
    // tests.
    InProcessService service(PeerCheck({}, std::make_shared<FakeIdentity>(geteuid() + 1)));

    KestroMetadataServiceClient client;
    EXPECT_FALSE(callThroughClient(client, "Artist", std::nullopt, folder / "song.mp3"));
    // The connection itself succeeds, and the refusal shows only as a close without an answer
    // byte. The client reports exactly that, and returns false as it would for NO.
    EXPECT_EQ(client.lastError(), "The service closed the connection without an answer.");
    EXPECT_EQ(testsupport::readFile(folder / "song.mp3"), before);
}

TEST(ServiceSocket, OnlyTheAllowedClientProgramsAreServed) {
    testsupport::TemporaryFolder folder("socket");
    makeTaggedMP3(folder / "song.mp3");
    const auto song = (folder / "song.mp3").string();
    {
        // The braces end this service, and with it its hold on the socket, before the next one
        // binds the same path.
        InProcessService service(PeerCheck({"/usr/bin/true"}, PeerIdentity::system()));
        const auto refused = run({kClientProgram, "--artist", "Refused", song});
        // The client program exits with 0 for YES, 1 for NO and 2 when it got no answer. A refused
        // peer gets none, hence 2 and nothing printed.
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.output, "");
    }
    {
        InProcessService service(PeerCheck({kClientProgram}, PeerIdentity::system()));
        const auto served = run({kClientProgram, "--artist", "Served", song});
        EXPECT_EQ(served.status, 0);
        EXPECT_EQ(served.output, "YES\n");
        // This test program is not on the list.
        KestroMetadataServiceClient client;
        // Same user and same socket as the call just served, but a different executable, so the
        // list alone makes the difference.
        EXPECT_FALSE(callThroughClient(client, "Test", std::nullopt, folder / "song.mp3"));
    }
    // The last value written is the served one: neither "Refused" nor "Test" reached the file.
    EXPECT_EQ(mp3Artist(folder / "song.mp3"), "Served");
}

TEST(ServiceSocket, BindingRefusesFoldersAndFilesItMustNotUse) {
    const auto path = socketPath();
    const auto folder = path.parent_path();

    // Others could enter and list a folder with mode 0755, so binding has to fail. The mode is put
    // back at once because the steps below need a folder that passes.
    chmod(folder.c_str(), 0755);
    EXPECT_THROW((void)xpc::bindServiceSocket(path), foundation::Error);
    chmod(folder.c_str(), 0700);

    // Whatever sits at the path and is not a socket must be left as it was, not cleared away; the
    // contents are compared for that reason. The test then removes the file itself so that a
    // service can bind.
    testsupport::writeFile(path, "not a socket");
    EXPECT_THROW((void)xpc::bindServiceSocket(path), foundation::Error);
    EXPECT_EQ(testsupport::readFile(path), "not a socket");
    fs::remove(path);

    {
        InProcessService running;
        // The socket file exists here just as in the stale case of the next test. The difference
        // is that somebody is listening on it, and then it must not be taken over.
        EXPECT_THROW((void)xpc::bindServiceSocket(path), foundation::Error);
    }
}

TEST(ServiceSocket, AStaleSocketIsReplaced) {
    const auto path = socketPath();
    // A socket file nobody listens on, as a killed service leaves behind.
    const int stale = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto address = addressOf(path);
    // Binding creates the file, and closing the descriptor does not remove it. As listen was never
    // called, a connection attempt is refused, which marks the file as stale.
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(stale);

    InProcessService service;
    KestroMetadataServiceClient client;
    // A call with nothing to do is enough to show that the new socket reaches the new service, and
    // it needs no media file.
    EXPECT_TRUE(callThroughClient(client, std::nullopt, std::nullopt, "/song.mp3"));
}

TEST(ServiceSocket, ASocketPassedForAnotherProcessIsNotTaken) {
    // LISTEN_PID says which process the descriptors are meant for. One above the own id is certain
    // not to match, so descriptor 3 must not be used even though LISTEN_FDS announces one.
    setenv("LISTEN_PID", std::to_string(getpid() + 1).c_str(), 1);
    setenv("LISTEN_FDS", "1", 1);

    EXPECT_FALSE(xpc::activatedSocket());
    // Both variables are cleared although the socket was not taken; left in place, they would be
    // inherited by programs started later.
    EXPECT_EQ(getenv("LISTEN_PID"), nullptr);
    EXPECT_EQ(getenv("LISTEN_FDS"), nullptr);
}

// MARK: - The programs

class ServicePrograms : public testing::Test {
protected:
    // A datagram socket standing in for the service manager's notification socket.
    void SetUp() override {
        _notify = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const auto address = addressOf(folder / "notify");
        // Bound before any program starts. Datagrams queue up until they are read, so a
        // notification sent before the test begins waiting is not lost.
        ASSERT_EQ(bind(_notify, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        limitWaits(_notify);
    }
    void TearDown() override { close(_notify); }

    // What a service manager gives the service: the notification socket and,
    // for socket activation, the listening socket as descriptor 3.
    [[nodiscard]] ChildOptions managed(std::optional<int> listening = std::nullopt) const {
        // Without an argument the service gets no descriptor 3 and has to bind its own socket;
        // with one it is set up for activation. Both kinds report to the same notification socket.
        ChildOptions options;
        options.environment = {"NOTIFY_SOCKET=" + (folder / "notify").string()};
        options.descriptor3 = listening;
        return options;
    }

    // Waits for one message. A datagram arrives whole in a single recv, so no joining is needed,
    // and an empty string stands for a timeout or an error.
    [[nodiscard]] std::string nextNotification() const {
        char buffer[256];
        const ssize_t n = recv(_notify, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

    testsupport::TemporaryFolder folder{"programs"};

private:
    int _notify = -1;
};

TEST_F(ServicePrograms, AServiceStartedByHandTagsFilesForTheCommandLineClient) {
    makeM4A(folder / "clip.m4a");
    copyBareMP3(folder / "bare.mp3");
    testsupport::writeFile(folder / "cover.jpg", jpegBytes());
    ChildProcess service({kServiceProgram}, managed());
    // The client must not run before this: until the service reports that it is ready, its socket
    // may not exist yet and the client would exit with 2.
    ASSERT_EQ(nextNotification(), "READY=1");

    const auto tagged = run({kClientProgram, "--artist", "Hand", "--cover", (folder / "cover.jpg").string(),
                             (folder / "clip.m4a").string()});
    EXPECT_EQ(tagged.status, 0);
    EXPECT_EQ(tagged.output, "YES\n");
    EXPECT_EQ(mp4Artist(folder / "clip.m4a"), "Hand");
    EXPECT_EQ(mp4Covers(folder / "clip.m4a").size(), 1u);

    const auto refused = run({kClientProgram, "--artist", "Hand", (folder / "bare.mp3").string()});
    // The service did answer, so this is 1 with NO printed, not the 2 of a client that got no
    // answer.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "NO\n");

    // A second instance leaves the socket to the first.
    EXPECT_EQ(run({kServiceProgram}).status, 1);

    // SIGTERM ends the service in an orderly way: it exits with 0 and removes the socket file,
    // which it made itself.
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
    EXPECT_FALSE(fs::exists(socketPath()));
}

TEST_F(ServicePrograms, ASocketActivatedServiceServesTheClient) {
    makeTaggedMP3(folder / "song.mp3");
    // The service manager's part: the listening socket, passed as descriptor 3.
    const int listening = xpc::bindServiceSocket(socketPath());
    // LISTEN_PID must hold the id of the service process, which is not known before it starts. The
    // shell puts in its own id and exec then replaces the shell while keeping that id. The
    // program's path arrives as $0, so it needs no quoting inside the script.
    ChildProcess service({"/bin/sh", "-c", "export LISTEN_PID=$$ LISTEN_FDS=1; exec \"$0\"", kServiceProgram},
                         managed(listening));
    // The child has its own copy as descriptor 3. Keeping this one open would leave the socket
    // listening after the service has gone, and clients would hang instead of being refused.
    close(listening);
    ASSERT_EQ(nextNotification(), "READY=1");

    const auto tagged = run({kClientProgram, "--artist", "Activated", (folder / "song.mp3").string()});
    EXPECT_EQ(tagged.status, 0);
    EXPECT_EQ(tagged.output, "YES\n");
    EXPECT_EQ(mp3Artist(folder / "song.mp3"), "Activated");

    service.signal(SIGTERM);
    // The exit is the same as for a service started by hand, but this one did not create the
    // socket file and so must not delete it.
    EXPECT_EQ(service.wait(), 0);
    // The socket belongs to the service manager and stays.
    EXPECT_TRUE(fs::exists(socketPath()));
}

TEST_F(ServicePrograms, TheClientSaysSoWhenNoServiceRuns) {
    // The song was never created, which does not matter: the client fails to reach a service
    // first. With no arguments, below, it exits with 2 as well, so 2 covers wrong usage too.
    const auto result = run({kClientProgram, "--artist", "Nobody", (folder / "song.mp3").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(run({kClientProgram}).status, 2);
}

} // namespace
