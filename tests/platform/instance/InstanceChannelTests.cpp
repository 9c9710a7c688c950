/*
 * Tests the channel through which a second program start hands its links to the instance already
 * running, over real Unix sockets with client and server in one process. The server passes
 * accepted requests to handlers on the main queue, and the fixture records what arrives there.
 * Client calls block, so the helpers run them on another thread while the main thread turns the
 * run loop. Some tests call the client directly on the main thread instead, either to keep the
 * main queue from running or because the answer does not need it.
 */
#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstanceCommands.h"
#include "platform/instance/InstanceServer.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using instance::InstanceClient;
using instance::InstanceReply;
using instance::InstanceRequest;
using instance::InstanceServer;
using instance::InstanceStatus;
using Kind = InstanceClient::Outcome::Kind;

foundation::URL url(const char* text) {
    return *foundation::URL::make(text);
}

// lstat reports on the path itself rather than on the target of a link. The mask keeps the sticky
// bit along with the permissions, so a shared folder shows as 01777.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Leaves a socket file behind that nobody listens on, as a crashed instance does.
void leaveStaleSocket(const std::filesystem::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

class InstanceChannelTest : public testing::Test {
protected:
    // The handlers capture the fixture, so a server must be gone before the fixture is; the tests
    // hold theirs in local variables. While answer is empty the request handler keeps silent,
    // which the reply timeout test relies on.
    std::unique_ptr<InstanceServer> startServer(InstanceServer::Configuration configuration = {}) {
        return InstanceServer::start(
            std::move(configuration),
            {.openURLs = [this](std::vector<foundation::URL> urls) { opened.push_back(std::move(urls)); },
             .request =
                 [this](const InstanceRequest& request, InstanceServer::Reply reply) {
                     requests.push_back(request);
                     if (answer) {
                         reply(*answer);
                     }
                 }});
    }

    // Runs a blocking client call off the main thread while the main queue turns.
    InstanceClient::Outcome sendWhileMainRuns(const InstanceRequest& request, double timeout = 5) {
        // std::launch::async is needed: a deferred call would never become ready under wait_for
        // and would finally run on the main thread, where it would block the queue it waits for.
        // The request is copied into the thread. The ten-second bound lies above the default
        // client timeout of five.
        auto pending = std::async(std::launch::async,
                                  [request, timeout] { return InstanceClient().send(request, timeout); });
        foundation::RunLoop::main().runUntil(
            [&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10);
        return pending.get();
    }

    // The same for a hand-off: it is answered once the main queue opened it.
    InstanceClient::Outcome openWhileMainRuns(std::vector<foundation::URL> urls, double timeout = 5) {
        auto pending = std::async(std::launch::async, [urls = std::move(urls), timeout] {
            return InstanceClient().openURLs(urls, timeout);
        });
        foundation::RunLoop::main().runUntil(
            [&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10);
        return pending.get();
    }

    // One entry per hand-off, not per link, so its size counts deliveries, and an empty inner list
    // is a delivery as well.
    std::vector<std::vector<foundation::URL>> opened;
    std::vector<InstanceRequest> requests;
    std::optional<InstanceReply> answer;
};

TEST_F(InstanceChannelTest, ASecondProgramHandsItsURLsToTheRunningInstance) {
    auto server = startServer();
    ASSERT_TRUE(server);
    // Only the owner may use the socket or enter the folder that holds it.
    EXPECT_EQ(modeOf(server->socketPath()), 0600u);
    EXPECT_EQ(modeOf(server->socketPath().parent_path()), 0700u);

    auto outcome = openWhileMainRuns(
        {url("https://example.com/a.mp4"), url("kestro://QZOpenURL?url=https%3A%2F%2Fexample.com%2Fb")});
    ASSERT_TRUE(outcome.succeeded()) << outcome.detail;
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !opened.empty(); }, 5));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::vector{url("https://example.com/a.mp4"),
                                      url("kestro://QZOpenURL?url=https%3A%2F%2Fexample.com%2Fb")}));

    // A bare `kestro` asks the instance to come forward: an empty list.
    ASSERT_TRUE(openWhileMainRuns({}).succeeded());
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return opened.size() == 2; }, 5));
    EXPECT_TRUE(opened[1].empty());
    // Client and server share this process, so the instance found is the test itself.
    EXPECT_EQ(InstanceClient().runningInstanceProcess(), ::getpid());
}

TEST_F(InstanceChannelTest, AnOpenRuntimeFolderIsNeitherUsedNorMadePrivate) {
    // A shared folder of ours (as /tmp is for root): the instance refuses it
    // and leaves its mode alone, while the default path never lies in one.
    const auto shared = std::filesystem::path(std::getenv("TMPDIR")) / "shared";
    std::filesystem::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    InstanceServer::Configuration configuration;
    configuration.socketPath = shared / "k.sock";
    // An unsuitable folder throws, unlike a second instance, for which start returns null.
    EXPECT_THROW(startServer(configuration), foundation::Error);
    EXPECT_EQ(modeOf(shared), 01777u);
    EXPECT_FALSE(std::filesystem::exists(shared / "k.sock"));

    setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
    auto server = startServer();
    ASSERT_TRUE(server);
    // With XDG_RUNTIME_DIR pointing at the shared folder, the default moves to a private folder
    // elsewhere. The client is given no path, so the hand-off at the end also shows that both
    // sides settle on the same place.
    EXPECT_NE(server->socketPath().parent_path(), shared);
    EXPECT_EQ(modeOf(server->socketPath().parent_path()), 0700u);
    EXPECT_EQ(modeOf(shared), 01777u);
    EXPECT_TRUE(openWhileMainRuns({url("https://example.com/")}).succeeded());
}

TEST_F(InstanceChannelTest, AHandOffIsAnsweredOnlyOnceWhatItOpenedIsKept) {
    std::vector<std::string> steps;
    bool keeps = true;
    auto server = InstanceServer::start(
        {}, {.openURLs = [&](std::vector<foundation::URL>) { steps.push_back("opened"); },
             .didOpenURLs =
                 [&] {
                     steps.push_back("kept");
                     return keeps;
                 }});
    ASSERT_TRUE(server);

    // While the main queue does not run, nothing is opened and no answer comes.
    auto early = InstanceClient().openURLs({url("https://example.com/a")}, 0.3);
    // The blocking call occupies the main thread, so the queue that would open the link cannot run
    // until the client has given up.
    EXPECT_EQ(early.kind, Kind::timedOut);
    EXPECT_TRUE(steps.empty());

    // Once it runs: opened, kept, then answered (the repeat of the first is
    // not opened a second time).
    steps.clear();
    auto outcome = openWhileMainRuns({url("https://example.com/a")});
    ASSERT_TRUE(outcome.succeeded()) << outcome.detail;
    EXPECT_EQ(steps, (std::vector<std::string>{"opened", "kept"}));

    keeps = false;
    steps.clear();
    auto unsaved = openWhileMainRuns({url("https://example.com/b")});
    // The link was opened but didOpenURLs returned false, so the client gets a failed reply rather
    // than silence and knows the hand-off did not last.
    ASSERT_EQ(unsaved.kind, Kind::replied);
    EXPECT_EQ(unsaved.reply->status, InstanceStatus::failed);
}

TEST_F(InstanceChannelTest, ARequestSentAgainWithItsIdIsActedOnOnce) {
    auto server = startServer();
    ASSERT_TRUE(server);
    // The id is made once here, so the three sends below carry the same one, while another call of
    // open() gives a new id.
    auto request = InstanceRequest::open({url("https://example.com/once.mp4")});
    ASSERT_FALSE(request.id.empty());
    EXPECT_NE(InstanceRequest::open({}).id, request.id);
    for (int i = 0; i < 3; ++i) {
        auto outcome = sendWhileMainRuns(request);
        ASSERT_TRUE(outcome.succeeded()) << outcome.detail;
    }
    // Lets any delivery still queued run first; otherwise a second opening could slip past the
    // count.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(opened.size(), 1u);

    // Without an id every request counts.
    request.id.clear();
    ASSERT_TRUE(sendWhileMainRuns(request).succeeded());
    ASSERT_TRUE(sendWhileMainRuns(request).succeeded());
    foundation::RunLoop::main().runUntilIdle();
    // One delivery from the three sends with an id, plus two from the sends without one.
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(InstanceChannelTest, LinksHandedOverAgainAfterNoAnswerCameAreOpenedOnce) {
    // The instance is busy (as a stopped one is): the first hand-off gets no
    // answer in time, and the same links handed over again are the same
    // hand-off.
    auto server = startServer();
    ASSERT_TRUE(server);
    const std::vector links{url("https://example.com/x.mp4"), url("https://example.com/y.mp4")};
    auto first = InstanceClient().openURLs(links, 0.3);
    EXPECT_EQ(first.kind, Kind::timedOut);
    // The message also has to tell the user that handing the links over again is harmless.
    EXPECT_NE(first.detail.find("only once"), std::string::npos) << first.detail;

    auto again = openWhileMainRuns(links);
    ASSERT_TRUE(again.succeeded()) << again.detail;
    foundation::RunLoop::main().runUntilIdle();
    // Two hand-offs reached the server, yet the links were opened once: the client reused the id
    // of the unanswered attempt.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], links);

    // Confirmed: the next hand-off of the same links is a new one.
    ASSERT_TRUE(openWhileMainRuns(links).succeeded());
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(InstanceChannelTest, OnlyOneInstanceAtATimeAndTheNextOneAfterItStops) {
    auto first = startServer();
    ASSERT_TRUE(first);
    // A held lock gives a null server and no exception.
    EXPECT_FALSE(startServer()) << "the lock is held";
    // Destroying the server releases the lock and removes the socket file, so the client finds no
    // instance and the next start succeeds.
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(instance::defaultSocketPath()));
    EXPECT_EQ(openWhileMainRuns({url("https://example.com/")}).kind, Kind::noInstance);
    auto second = startServer();
    ASSERT_TRUE(second);
    EXPECT_TRUE(openWhileMainRuns({url("https://example.com/")}).succeeded());
}

TEST_F(InstanceChannelTest, AStaleSocketIsReplacedAndALiveOneMeansAnotherInstance) {
    auto path = instance::defaultSocketPath();
    leaveStaleSocket(path);
    // A socket file without a listener looks to the client the same as no file at all.
    EXPECT_EQ(openWhileMainRuns({url("https://example.com/")}).kind, Kind::noInstance);
    {
        // The inner block ends the server before the path is used again; bind() below would fail
        // while its socket file still existed.
        auto server = startServer();
        ASSERT_TRUE(server) << "the stale file does not block the start";
        EXPECT_TRUE(openWhileMainRuns({url("https://example.com/")}).succeeded());
    }

    // A listener that does not hold the lock (an older build) still counts.
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    // The lock is free here, so the start has to notice the listener by itself. It must not delete
    // the file, or the running instance could no longer be reached.
    EXPECT_FALSE(startServer());
    EXPECT_TRUE(std::filesystem::exists(path)) << "a live socket is left alone";
    ::close(listener);
}

TEST_F(InstanceChannelTest, APeerOfAnotherUserIsClosedWithoutAWord) {
    InstanceServer::Configuration configuration;
    // Replaces the lookup of the peer's user with an id one above our own, so a connection from
    // this process looks foreign.
    configuration.peerUser = [](int) { return std::optional<uid_t>(::geteuid() + 1); };
    auto server = startServer(configuration);
    ASSERT_TRUE(server);

    auto outcome = openWhileMainRuns({url("https://example.com/secret?cookie=1")});
    // The connection ends without a reply, so the other side does not even get a reason.
    EXPECT_EQ(outcome.kind, Kind::closed);
    EXPECT_FALSE(outcome.reply);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(server->refusedPeerCount(), 1u);

    // A peer whose credentials cannot be read is refused too.
    configuration.peerUser = [](int) { return std::optional<uid_t>(); };
    // The old server has to go first: in a plain assignment the new one would be started while the
    // old still held the lock, and the result would be null.
    server.reset();
    server = startServer(configuration);
    EXPECT_EQ(openWhileMainRuns({url("https://example.com/")}).kind, Kind::closed);
    // The count belongs to the new server and starts from zero.
    EXPECT_EQ(server->refusedPeerCount(), 1u);
}

TEST_F(InstanceChannelTest, AnOversizeMessageIsRefusedBeforeItsBodyIsRead) {
    InstanceServer::Configuration configuration;
    configuration.maxMessageSize = 256;
    auto server = startServer(configuration);
    ASSERT_TRUE(server);

    // Announces more than the cap and sends nothing after the header.
    int fd = instance::connectToSocket(server->socketPath());
    ASSERT_GE(fd, 0);
    instance::setSocketTimeouts(fd, 5);
    // Read with the highest byte first, this length is 0x0101 = 257, one above the cap of 256.
    const unsigned char header[4] = {0x00, 0x00, 0x01, 0x01};
    ASSERT_TRUE(instance::wire::writeAll(fd, std::string_view(reinterpret_cast<const char*>(header), 4)));
    auto read = instance::wire::readFrame(fd, instance::kDefaultMaxMessageSize);
    ::close(fd);
    // An answer arrives although no body was sent, so the length alone decided.
    ASSERT_EQ(read.kind, instance::wire::ReadResult::Kind::body);
    EXPECT_EQ(InstanceReply::fromJSON(read.body).status, InstanceStatus::tooLarge);

    // Through the client: many links in one request.
    std::vector<foundation::URL> many(20, url("https://example.com/a/rather/long/path/to/a/video.mp4"));
    auto outcome = openWhileMainRuns(many);
    // The links alone come to 20 * 53 = 1060 characters. The client's own cap lets them through,
    // and the refusal comes from the server as a proper reply.
    ASSERT_EQ(outcome.kind, Kind::replied);
    EXPECT_EQ(outcome.reply->status, InstanceStatus::tooLarge);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(opened.empty());

    // The client does not send what is over its own cap.
    InstanceClient small;
    small.setMaxMessageSize(16);
    // The link is 20 characters long, already above 16, so the client fails before the server is
    // involved.
    EXPECT_EQ(small.openURLs({url("https://example.com/")}).kind, Kind::failed);
}

TEST_F(InstanceChannelTest, RequestsThatAreNotUnderstoodAreAnsweredAndDeliverNothing) {
    auto server = startServer();
    ASSERT_TRUE(server);
    struct Case {
        const char* body;
        InstanceStatus status;
    };
    // A version that is present but not supported has its own status, while a missing version is a
    // bad request. So are a missing command, urls that is not a list, a link without a scheme and
    // a message that is not an object.
    const Case cases[] = {
        {R"({"v":2,"command":"open","urls":[]})", InstanceStatus::unsupportedVersion},
        {R"({"command":"open","urls":[]})", InstanceStatus::badRequest},
        {R"({"v":1,"urls":["https://example.com/"]})", InstanceStatus::badRequest},
        {R"({"v":1,"command":"open","urls":"https://example.com/"})", InstanceStatus::badRequest},
        {R"({"v":1,"command":"open","urls":["no scheme here"]})", InstanceStatus::badRequest},
        {R"([1,2,3])", InstanceStatus::badRequest},
    };
    for (const auto& c : cases) {
        int fd = instance::connectToSocket(server->socketPath());
        ASSERT_GE(fd, 0);
        instance::setSocketTimeouts(fd, 5);
        // Parsing and encoding the text again means each body is valid JSON, so the refusals
        // concern content, not syntax.
        ASSERT_TRUE(instance::wire::writeAll(fd, instance::wire::encodeFrame(foundation::parseJSON(c.body))));
        // The main thread is blocked in this read, so these answers come without the main queue.
        auto read = instance::wire::readFrame(fd, instance::kDefaultMaxMessageSize);
        ::close(fd);
        ASSERT_EQ(read.kind, instance::wire::ReadResult::Kind::body) << c.body;
        EXPECT_EQ(InstanceReply::fromJSON(read.body).status, c.status) << c.body;
    }
    // Gives a wrongly queued delivery the chance to show up before the lists are checked.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(requests.empty());
}

TEST_F(InstanceChannelTest, OtherCommandsAreAnsweredByTheMainQueue) {
    auto server = startServer();
    ASSERT_TRUE(server);
    InstanceRequest script;
    script.command = "startFirstWaitingDownload";
    script.arguments = {{"inText", "see https://example.com/"}};

    answer = InstanceReply::ok({{"code", -1}});
    auto outcome = sendWhileMainRuns(script);
    ASSERT_TRUE(outcome.succeeded()) << outcome.detail;
    // The result set by the handler reaches the client unchanged.
    EXPECT_EQ(outcome.reply->result, foundation::JSON({{"code", -1}}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, "startFirstWaitingDownload");
    EXPECT_EQ(requests[0].arguments, script.arguments);

    answer = InstanceReply::failure(InstanceStatus::failed, "Nothing to start.");
    outcome = sendWhileMainRuns(script);
    ASSERT_EQ(outcome.kind, Kind::replied);
    EXPECT_EQ(outcome.reply->status, InstanceStatus::failed);
    // The text of a failure reply becomes the detail of the outcome.
    EXPECT_EQ(outcome.detail, "Nothing to start.");
}

TEST_F(InstanceChannelTest, ACommandTheApplicationNeverAnswersFailsAfterTheReplyTimeout) {
    InstanceServer::Configuration configuration;
    configuration.replyTimeout = 0.2;
    auto server = startServer(configuration);
    ASSERT_TRUE(server);
    InstanceRequest request;
    request.command = "someLaterCommand";
    // answer is empty, so the handler never replies. The server answers for it after 0.2 seconds,
    // well before the client's own five-second limit.
    auto outcome = sendWhileMainRuns(request);
    ASSERT_EQ(outcome.kind, Kind::replied);
    EXPECT_EQ(outcome.reply->status, InstanceStatus::failed);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(InstanceChannelTest, ServerWithoutARequestHandlerSaysTheCommandIsUnknown) {
    auto server = InstanceServer::start({}, {.openURLs = [](std::vector<foundation::URL>) {}});
    ASSERT_TRUE(server);
    InstanceRequest request;
    request.command = "someLaterCommand";
    // Sent straight from the main thread: without a request handler the server answers by itself,
    // and nothing has to run on the main queue.
    auto outcome = InstanceClient().send(request);
    ASSERT_EQ(outcome.kind, Kind::replied);
    EXPECT_EQ(outcome.reply->status, InstanceStatus::unknownCommand);
}

TEST_F(InstanceChannelTest, AClientThatSendsNothingIsLetGoAfterTheReadTimeout) {
    InstanceServer::Configuration configuration;
    configuration.readTimeout = 0.2;
    // With one connection allowed, the idle client takes the only place, and the hand-off at the
    // end works only once that place is free again.
    configuration.maxConnections = 1;
    auto server = startServer(configuration);
    ASSERT_TRUE(server);
    int idle = instance::connectToSocket(server->socketPath());
    ASSERT_GE(idle, 0);
    instance::setSocketTimeouts(idle, 5);
    char byte;
    // recv returns 0 for an orderly close; had our own five-second limit run out, it would be -1.
    EXPECT_EQ(::recv(idle, &byte, 1, 0), 0) << "the server closes the idle connection";
    ::close(idle);
    EXPECT_TRUE(openWhileMainRuns({url("https://example.com/")}).succeeded());
}

TEST_F(InstanceChannelTest, RegisteredCommandsAnswerAndOthersAreUnknown) {
    instance::InstanceCommands commands;
    commands.add("startFirstWaitingDownload", [](const InstanceRequest&, InstanceServer::Reply reply) {
        reply(InstanceReply::ok({{"code", 0}}));
    });
    // commands is declared before the server and so outlives it. openURLs stays empty, as no links
    // are handed over here.
    auto server = InstanceServer::start({}, {.openURLs = {}, .request = commands.serverHandler()});
    ASSERT_TRUE(server);
    InstanceRequest request;
    request.command = "startFirstWaitingDownload";
    auto outcome = sendWhileMainRuns(request);
    ASSERT_TRUE(outcome.succeeded()) << outcome.detail;
    EXPECT_EQ(outcome.reply->result["code"], 0);

    // Nothing was registered under this name, so the handler answers that the command is unknown
    // instead of leaving the client to its timeout.
    request.command = "queueURLsInText";
    outcome = sendWhileMainRuns(request);
    ASSERT_EQ(outcome.kind, Kind::replied);
    EXPECT_EQ(outcome.reply->status, InstanceStatus::unknownCommand);
}

TEST(InstanceMessageTest, RequestsAndRepliesSurviveTheirJSONForm) {
    auto request = InstanceRequest::open({url("https://example.com/?a=1&b=2")});
    // Goes through serialised text and back, as a message on the socket does, so escaping of the &
    // in the link is covered too.
    auto back = InstanceRequest::fromJSON(foundation::parseJSON(foundation::serializeJSON(request.toJSON())));
    EXPECT_EQ(back.command, "open");
    EXPECT_EQ(back.urls, request.urls);
    EXPECT_EQ(back.id, request.id);
    EXPECT_EQ(back.version, instance::kInstanceProtocolVersion);

    // Members a later version adds are ignored; a status it adds reads as a failure.
    auto later = InstanceReply::fromJSON(foundation::parseJSON(R"({"v":2,"status":"queued","extra":true})"));
    // Replies are read more leniently than requests: version 2 is no obstacle here, though a
    // request with it is refused.
    EXPECT_EQ(later.status, InstanceStatus::failed);
    auto ok = InstanceReply::fromJSON(InstanceReply::ok({{"code", 4}}).toJSON());
    EXPECT_EQ(ok.status, InstanceStatus::ok);
    EXPECT_EQ(ok.result["code"], 4);
}

} // namespace
