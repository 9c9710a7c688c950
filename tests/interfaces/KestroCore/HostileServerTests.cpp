// Plain-file downloads from servers that misbehave: bodies cut at the same
// place every time, lengths that do not parse or change their story, heads
// too large to read, answers that are no HTTP at all. Each ends as the
// sound download or a clear error, after a bounded number of requests, and
// leaves no hidden partial file behind.
#include "EngineTestSupport.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace enginetest;
using testsupport::LoopbackHTTPServer;

namespace {

class HostileServerTest : public EngineTest {
protected:
    // Runs the main queue, moving its virtual clock on in small steps while
    // nothing happens, until `d` finished or `maxRequests` arrived. Records
    // the virtual time at which each request was seen.
    std::vector<double> runRecordingArrivals(const std::shared_ptr<QZDownloader>& d,
                                             std::size_t maxRequests) {
        std::vector<double> arrivals;
        double now = 0;
        // Three things end the loop: the download finishes, more than maxRequests requests arrive,
        // or 120 virtual seconds pass. The last two keep a download that retries forever from
        // hanging the test.
        while (d->state() != QZDownloader::State::finished && arrivals.size() <= maxRequests && now < 120) {
            const bool moved = waitFor(
                [&] {
                    return server.requestCount() > arrivals.size() ||
                           d->state() == QZDownloader::State::finished;
                },
                0.05);
            // Arrivals are stamped before the clock moves on, and several that came within one
            // wait get the same time.
            while (server.requestCount() > arrivals.size()) {
                arrivals.push_back(now);
            }
            // The clock moves only when nothing happened during the wait, so real network time is
            // not counted as a retry pause. Each step is 0.25 seconds, which is also the precision
            // of the recorded times.
            if (!moved) {
                foundation::RunLoop::main().advance(0.25);
                now += 0.25;
            }
        }
        drain();
        return arrivals;
    }
};

TEST_F(HostileServerTest,
       AServerThatIgnoresRangesAndCutsEveryBodyIsAskedAFewTimesWithGrowingPausesThenFails) {
    const std::string body = randomBytes(5000, 31);
    server.route("/cut.zip", [&](const LoopbackHTTPServer::Request&) {
        LoopbackHTTPServer::Response r;
        r.body = body;
        // The connection closes after 2000 of the 5000 bytes, whatever range was asked for. Every
        // retry therefore starts from byte 0 and ends at the same place.
        r.closeAfterBodyBytes = 2000;
        return r;
    });
    server.start();

    auto d = addDirect(server.url("/cut.zip"));
    // The limit is well above the five requests expected, so surplus retries show up in the count
    // instead of being cut off.
    const auto arrivals = runRecordingArrivals(d, 20);

    ASSERT_EQ(d->state(), QZDownloader::State::finished);
    // The first cut got further than anything before: at once. The three
    // after it brought nothing new: 1, 2 and 4 seconds apart.
    ASSERT_EQ(arrivals.size(), 5u);
    EXPECT_LT(arrivals[1] - arrivals[0], 0.5);
    // The lower bounds are one clock step below the nominal pauses of 1, 2 and 4 seconds: 0.75,
    // 1.75 and 3.75. An arrival may be stamped up to a step early or late.
    EXPECT_GE(arrivals[2] - arrivals[1], 0.75);
    EXPECT_GE(arrivals[3] - arrivals[2], 1.75);
    EXPECT_GE(arrivals[4] - arrivals[3], 3.75);
    ASSERT_TRUE(d->error());
    EXPECT_EQ(d->error()->code, QZError::ErrorType::tryAgain);
    EXPECT_NE(d->error()->text.find("4 times in a row"), std::string::npos) << d->error()->text;
    EXPECT_FALSE(d->fileURL());
}

// Each reply stops after 9000 bytes, so the file grows to 9000, 18000, 27000 and 36000, and a
// fifth request brings the last 4000. Since every cut leaves more data than before, the limit on
// fruitless retries is not reached.
TEST_F(HostileServerTest, ACutConnectionThatKeepsGettingFurtherIsResumedEachTime) {
    const std::string body = randomBytes(40000, 32);
    server.serveStatic("/steps.zip", {.body = body, .closeAfterBodyBytes = 9000});
    server.start();

    auto d = addDirect(server.url("/steps.zip"));
    const auto arrivals = runRecordingArrivals(d, 20);

    // The streamed text is evaluated only when the assertion fails, which is when an error exists
    // to dereference.
    ASSERT_FALSE(d->error()) << d->error()->text;
    EXPECT_EQ(arrivals.size(), 5u);
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "steps.zip"), body);
}

TEST_F(HostileServerTest, ALengthThatDoesNotParseIsAnErrorNotATruncatedFile) {
    int i = 0;
    // Four ways to be unreadable: digits followed by letters, two values in one header, a negative
    // number and hexadecimal notation. A lenient parser would take 12 from the first two and save
    // a 12-byte file.
    for (const char* length : {"12abc", "12, 5000", "-1", "0x10"}) {
        SCOPED_TRACE(length);
        const std::string path = "/length" + std::to_string(++i) + ".bin";
        server.route(path, [length](const LoopbackHTTPServer::Request&) {
            LoopbackHTTPServer::Response r;
            r.headers.set("Content-Length", length);
            r.body = std::string(5000, 'x');
            // The body ends with the connection, so a client that ignored the bad length would see
            // 5000 bytes and a normal end.
            r.closeConnection = true;
            return r;
        });
        // The server is started in the first round only; later rounds add their routes while it is
        // running.
        if (!server.isRunning()) {
            server.start();
        }
        const std::size_t before = server.requestCount();
        auto d = addDirect(server.url(path));
        ASSERT_TRUE(waitUntilFinished(d));
        ASSERT_TRUE(d->error());
        EXPECT_EQ(d->error()->code, QZError::ErrorType::downloadFailed);
        EXPECT_NE(d->error()->text.find("Content-Length"), std::string::npos) << d->error()->text;
        // The count runs on over all rounds, so it is compared with the value taken before this
        // download. One more request means there was no retry.
        EXPECT_EQ(server.requestCount(), before + 1);
        EXPECT_TRUE(entries(downloadsPath()).empty());
    }
}

TEST_F(HostileServerTest, AFileIsFinishedOnlyAtTheLengthFirstAnnounced) {
    // 200 KB announced, cut at 50 KB; asked for the rest, the server claims
    // with a 416 that the file ends at 50 KB.
    const std::string body = randomBytes(200 * 1024, 33);
    std::atomic<int> calls{0};
    server.route("/shrinks.bin", [&](const LoopbackHTTPServer::Request& request) {
        const int n = ++calls;
        LoopbackHTTPServer::Response r;
        if (n == 1) {
            r.body = body;
            r.closeAfterBodyBytes = 50 * 1024;
        } else if (request.hasHeader("Range")) {
            // The client already holds 51200 bytes, exactly the size this reply claims, so
            // believing it would pass off a quarter of the file as complete. The download must
            // instead drop the range and ask for the whole file, which makes three requests.
            r.status = 416;
            r.headers.set("Content-Range", "bytes */" + std::to_string(50 * 1024));
        } else {
            r.body = body;
        }
        return r;
    });
    server.start();

    auto d = addDirect(server.url("/shrinks.bin"));
    ASSERT_TRUE(waitUntilFinished(d));
    ASSERT_FALSE(d->error()) << d->error()->text;
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "shrinks.bin"), body);
    EXPECT_EQ(d->sizeInformation().byteCount, static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(server.requests("/shrinks.bin").size(), 3u);
}

TEST_F(HostileServerTest, MoreBytesThanAnnouncedEndTheDownloadWithAnError) {
    // A 206 that carries more than the range it claims.
    std::atomic<int> calls{0};
    const std::string body = randomBytes(20000, 35);
    server.route("/overlong.bin", [&](const LoopbackHTTPServer::Request& request) {
        LoopbackHTTPServer::Response r;
        if (++calls == 1) {
            r.body = body;
            r.closeAfterBodyBytes = 10000;
        } else if (request.hasHeader("Range")) {
            r.status = 206;
            r.headers.set("Content-Range", "bytes 10000-19999/20000");
            // The header promises bytes 10000 to 19999, which is 10000 bytes, but the body holds
            // 15000. The extra 5000 must neither be written to the file nor be silently cut off.
            r.body = body.substr(10000) + std::string(5000, 'z');
        }
        return r;
    });
    server.start();

    auto d = addDirect(server.url("/overlong.bin"));
    ASSERT_TRUE(waitUntilFinished(d));
    ASSERT_TRUE(d->error());
    EXPECT_EQ(d->error()->code, QZError::ErrorType::downloadFailed);
    EXPECT_NE(d->error()->text.find("more data than"), std::string::npos) << d->error()->text;
    EXPECT_TRUE(entries(downloadsPath()).empty());
}

// A gzip member holding `text` in one stored block.
std::string gzipStored(const std::string& text) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : text) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    crc = ~crc;
    // Appends the lowest byte first, as gzip and deflate expect: 3000 is 0x0BB8 and is written as
    // B8 0B.
    auto le = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    // The explicit length is needed because the header contains zero bytes; without it the string
    // would end after three.
    std::string s("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    s.push_back('\x01');
    // A stored block gives its length and then the complement in 16 bits each, so the text may
    // have at most 65535 bytes. For 3000 these are B8 0B and 47 F4.
    le(s, static_cast<std::uint32_t>(text.size()), 2);
    le(s, static_cast<std::uint32_t>(~text.size()) & 0xFFFF, 2);
    s += text;
    // The trailer describes the unpacked text: its checksum, then its size.
    le(s, crc, 4);
    le(s, static_cast<std::uint32_t>(text.size()), 4);
    return s;
}

TEST_F(HostileServerTest, AnEncodedBodyIsSavedAsTheBytesTheServerCounted) {
    const std::string encoded = gzipStored(std::string(3000, 'a'));
    server.serveStatic("/archive.tar.gz", {.body = encoded, .extraHeaders = {{"Content-Encoding", "gzip"}}});
    server.start();

    auto d = addDirect(server.url("/archive.tar.gz"));
    ASSERT_TRUE(waitUntilFinished(d));
    ASSERT_FALSE(d->error()) << d->error()->text;
    // The file must equal the 3023 encoded bytes (10 header, 5 block, 3000 text, 8 trailer), not
    // the 3000 they unpack to. The announced length counts encoded bytes, so unpacking would make
    // the sizes disagree.
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "archive.tar.gz"), encoded);
    EXPECT_EQ(server.requests("/archive.tar.gz").size(), 1u);
}

// Answers every connection with `reply` and closes it.
class RawServer {
public:
    explicit RawServer(std::string reply) : _reply(std::move(reply)) {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port was left at zero, so bind picks a free one and getsockname has to follow it to
        // learn which.
        if (::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_fd, 8) != 0 ||
            ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no socket");
        }
        _port = ntohs(address.sin_port);
        // Started last, because the thread uses the listening socket and the reply from its first
        // moment.
        _thread = std::thread([this] {
            for (;;) {
                const int c = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) {
                    return;
                }
                // Counted before the reply goes out, so a client that has read the answer is
                // already included.
                ++_connections;
                // The request is read before answering, since closing a socket with unread input
                // can reset the connection and lose the reply. MSG_NOSIGNAL keeps a peer that has
                // already gone from ending the process with a signal.
                char buffer[4096];
                (void)!::recv(c, buffer, sizeof buffer, 0);
                (void)!::send(c, _reply.data(), _reply.size(), MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    ~RawServer() {
        ::shutdown(_fd, SHUT_RDWR);
        ::close(_fd);
        // Shutting the socket down wakes the blocked accept, which fails and ends the loop. Only
        // then can the join return.
        _thread.join();
    }
    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    [[nodiscard]] int connections() const { return _connections.load(); }

private:
    std::string _reply;
    int _fd = -1;
    std::uint16_t _port = 0;
    std::atomic<int> _connections{0};
    std::thread _thread;
};

TEST_F(HostileServerTest, AnswersThatCannotBeReadFailAtOnceAndSaySo) {
    // A head line of 2 MiB, and a peer that speaks no HTTP.
    server.route("/huge-head.zip", [](const LoopbackHTTPServer::Request&) {
        LoopbackHTTPServer::Response r;
        r.headers.set("X-Padding", std::string(2 * 1024 * 1024, 'p'));
        r.body = "x";
        return r;
    });
    server.start();
    auto d = addDirect(server.url("/huge-head.zip"));
    ASSERT_TRUE(waitUntilFinished(d));
    ASSERT_TRUE(d->error());
    EXPECT_EQ(d->error()->code, QZError::ErrorType::downloadFailed);
    // The text must not suggest trying again, because the same answer would come back; the single
    // request counted below shows that the engine does not retry either.
    EXPECT_EQ(d->error()->text.find("Try again"), std::string::npos) << d->error()->text;
    EXPECT_NE(d->error()->text.find("header larger than"), std::string::npos) << d->error()->text;
    EXPECT_EQ(server.requests("/huge-head.zip").size(), 1u);

    // Declared before the download that uses it, so it is still answering until that download is
    // done.
    RawServer raw("SSH-2.0-OpenSSH_9.2\r\n");
    auto e = addDirect(raw.url("/file.zip"));
    ASSERT_TRUE(waitUntilFinished(e));
    ASSERT_TRUE(e->error());
    EXPECT_EQ(e->error()->code, QZError::ErrorType::downloadFailed);
    EXPECT_EQ(e->error()->text.find("Try again"), std::string::npos) << e->error()->text;
    EXPECT_EQ(raw.connections(), 1);
    EXPECT_TRUE(entries(downloadsPath()).empty());
}

} // namespace
