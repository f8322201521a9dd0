// The local service under abuse: idle and stalled connections are closed (a stream being written is
// not idle), accepting goes on once descriptors ran out and came back, and a body past what its
// request may bring is refused before it is read.
#include "tests/tools/LoopbackFetch.hpp"
#include "tools/local-service/BodyLimits.hpp"
#include "tools/local-service/Server.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace ServerLimitsTests {

namespace {

using namespace std::chrono_literals;

// Only stops a test whose server never acts; the limits under test are a few hundred milliseconds.
constexpr auto hangGuard = 30s;

// A raw loopback connection to the server.
class Connection {
  public:
    explicit Connection(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (fd_ < 0) return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return connected_; }

    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const auto n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Waits up to `limit` for the server to end the connection, reading (and keeping) what comes
    // before; true once it has ended.
    bool endedWithin(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd poll{fd_, POLLIN, 0};
            if (::poll(&poll, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
            received_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Reads until an answer's head and `Content-Length` body are in; empty when none came in time.
    std::string answer() {
        const auto deadline = std::chrono::steady_clock::now() + hangGuard;
        for (;;) {
            const auto head = received_.find("\r\n\r\n");
            if (head != std::string::npos) {
                const auto field = received_.find("Content-Length: ");
                const auto length = field < head ? std::stoul(received_.substr(field + 16)) : 0;
                if (received_.size() >= head + 4 + length) {
                    auto whole = received_.substr(0, head + 4 + length);
                    received_.erase(0, whole.size());
                    return whole;
                }
            }
            pollfd poll{fd_, POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || ::poll(&poll, 1, 100) < 0) return {};
            if (!(poll.revents & POLLIN)) continue;
            char buffer[4096];
            const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return {};
            received_.append(buffer, static_cast<std::size_t>(n));
        }
    }

  private:
    int fd_;
    bool connected_ = false;
    std::string received_;
};

std::string get(const LocalService::Server& server, const std::string& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n\r\n";
}

// A POST of `bytes` bytes, with the token as its bearer (none when empty); streamed in chunks of
// unknown length when `chunked`.
LoopbackFetch::Fetched send(const std::string& url, const std::string& token, std::size_t bytes,
                            bool chunked = false) {
    LoopbackFetch::Request request{url};
    request.timeoutMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(hangGuard).count();
    if (!token.empty()) request.headers.push_back("Authorization: Bearer " + token);
    if (chunked) {
        request.chunkedBytes = bytes;
    } else if (bytes > 0) {
        request.body = std::string(bytes, 'x');
    }
    return LoopbackFetch::fetch(request);
}

TEST(ServerLimits, IdleAndStalledConnectionsAreClosedButAStreamBeingWrittenIsNot) {
    const auto identity = LocalService::TlsIdentity::makeSelfSigned();
    LocalService::Server plain({.readTimeout = 200ms});
    LocalService::Server secure({.tls = identity, .readTimeout = 200ms, .handshakeTimeout = 200ms});
    for (auto* server : {&plain, &secure}) {
        server->route("GET", "/ping", [](const LocalService::Request&) { return LocalService::Response::text("pong"); });
        // Each pause is longer than the read limit: the answer is being written, so nothing is idle.
        server->route("GET", "/slow", [](const LocalService::Request&) {
            return LocalService::Response::eventStream(
                {{"data: one\n\n", 0ms}, {"data: two\n\n", 500ms}, {"data: three\n\n", 500ms}});
        });
    }

    {
        SCOPED_TRACE("a connection that never sends");
        Connection idle(plain.port());
        ASSERT_TRUE(idle.connected());
        EXPECT_TRUE(idle.endedWithin(hangGuard));
    }
    {
        SCOPED_TRACE("a request's head that trickles in and never ends");
        Connection trickle(plain.port());
        ASSERT_TRUE(trickle.connected());
        ASSERT_TRUE(trickle.send("GET /ping HTTP/1.1\r\nX-Slow: "));
        bool ended = false;
        // A byte every 20 ms, each well inside the limit (and the head far from too long): only the
        // whole head's time runs out.
        for (int byte = 0; !ended && byte < 1500; ++byte) ended = trickle.endedWithin(20ms) || !trickle.send("a");
        EXPECT_TRUE(ended);
    }
    {
        SCOPED_TRACE("a kept-alive connection after its answer");
        Connection kept(plain.port());
        ASSERT_TRUE(kept.send(get(plain, "/ping")));
        EXPECT_NE(kept.answer().find("pong"), std::string::npos);
        EXPECT_TRUE(kept.endedWithin(hangGuard));
    }
    {
        SCOPED_TRACE("a TLS handshake that never starts");
        Connection silent(secure.port());
        ASSERT_TRUE(silent.connected());
        EXPECT_TRUE(silent.endedWithin(hangGuard));
    }
    {
        SCOPED_TRACE("a stream with pauses past the read limit");
        const auto streamed = LoopbackFetch::fetch({secure.baseUrl() + "/slow", identity.certificatePem});
        EXPECT_EQ(streamed.code, CURLE_OK);
        EXPECT_EQ(streamed.body, "data: one\n\ndata: two\n\ndata: three\n\n");
    }
}

// The open descriptors of this process.
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST(ServerLimits, AcceptingGoesOnAfterTheDescriptorsRanOut) {
    LocalService::Server server;
    std::promise<void> entered;
    std::promise<void> go;
    const std::shared_future<void> released = go.get_future().share();
    bool first = true;
    server.route("GET", "/hold", [&entered, released, &first](const LocalService::Request&) {
        // Holds the server's thread (the first time), so that a connection waits to be accepted.
        if (std::exchange(first, false)) {
            entered.set_value();
            released.wait();
        }
        return LocalService::Response::text("held");
    });
    server.route("GET", "/ping", [](const LocalService::Request&) { return LocalService::Response::text("pong"); });

    Connection holder(server.port());
    ASSERT_TRUE(holder.send(get(server, "/hold")));
    ASSERT_EQ(entered.get_future().wait_for(hangGuard), std::future_status::ready);

    // Every descriptor taken, then the last one for a connection the server has yet to accept.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit lowered = before;
    lowered.rlim_cur = std::min<rlim_t>(before.rlim_cur, openDescriptors() + 64);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    ::close(fillers.back());
    fillers.pop_back();
    Connection waiting(server.port());
    ASSERT_TRUE(waiting.connected());

    // The server's accept fails on its loop's next turn, before the held connection's next answers.
    go.set_value();
    for (int round = 0; round < 3; ++round) {
        EXPECT_NE(holder.answer().find("held"), std::string::npos);
        ASSERT_TRUE(holder.send(get(server, "/hold")));
    }
    EXPECT_NE(holder.answer().find("held"), std::string::npos);

    for (const int fd : fillers) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    ASSERT_TRUE(waiting.send(get(server, "/ping")));
    EXPECT_NE(waiting.answer().find("pong"), std::string::npos) << "the waiting connection was never accepted";
    EXPECT_EQ(send(server.baseUrl() + "/ping", "", 0).body, "pong");
}

TEST(ServerLimits, BodiesPastWhatTheirRequestMayBringAreRefusedUnread) {
    LocalService::Server server;
    const LocalService::AccountOfToken accountOfToken = [](std::string_view token) -> std::optional<std::string> {
        if (token == "known") return "account-1";
        return std::nullopt;
    };
    // The served settings let the app upload files of up to 2 MiB.
    const auto settings = LocalService::clientSettingsJson({{"max_upload_file_size", "2097152"}});
    EXPECT_EQ(LocalService::uploadFileLimit(settings), 2097152u);
    EXPECT_EQ(LocalService::uploadFileLimit(LocalService::clientSettingsJson()), 100u * 1024 * 1024)
        << "the app's own limit without a setting";
    LocalService::limitBodies(server, LocalService::serviceBodyLimits(accountOfToken, settings));
    const std::string span = "/api/v0/client/span";
    const std::string completion = "/api/v0/chat/completion";
    const std::string upload = "/api/v0/file/upload_file";
    for (const auto& path : {span, completion, upload}) {
        server.route("POST", path, [](const LocalService::Request& request) {
            return LocalService::Response::text(std::to_string(request.body.size()));
        });
    }

    constexpr std::size_t KiB = 1024;
    constexpr std::size_t MiB = 1024 * KiB;
    const struct {
        const char* name;
        std::string path;
        std::string token;
        std::size_t bytes;
        bool chunked;
        bool taken;
        std::size_t readAtMost;  // of a refused body
    } cases[] = {
        {"a span before any sign-in", span, "", 2 * KiB, false, true, 0},
        {"a large span before any sign-in", span, "", 64 * KiB + 1, false, false, 0},
        {"a large body with a token nobody issued", completion, "forged", 1 * MiB, false, false, 0},
        {"a streamed body of unknown length before any sign-in", span, "", 1 * MiB, true, false, 64 * KiB},
        {"a long prompt, signed in", completion, "known", 1 * MiB, false, true, 0},
        {"more than any prompt needs, signed in", completion, "known", 5 * MiB, false, false, 0},
        {"more than any prompt needs, streamed", completion, "known", 5 * MiB, true, false, 4 * MiB},
        {"a file of the upload limit and its form, signed in", upload, "known", 2 * MiB + 2 * KiB, false, true, 0},
        {"a file past the upload limit, signed in", upload, "known", 3 * MiB, false, false, 0},
        {"a file before any sign-in", upload, "", 1 * MiB, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        const auto sent = send(server.baseUrl() + c.path, c.token, c.bytes, c.chunked);
        ASSERT_EQ(sent.code, CURLE_OK) << curl_easy_strerror(sent.code);
        const auto transfers = server.transfersTo(c.path);
        ASSERT_EQ(transfers.size(), 1u);
        if (c.taken) {
            EXPECT_EQ(sent.status, 200);
            EXPECT_EQ(sent.body, std::to_string(c.bytes));
            EXPECT_EQ(transfers[0].state, LocalService::Transfer::State::complete);
        } else {
            EXPECT_EQ(sent.status, 413);
            EXPECT_TRUE(server.requestsTo(c.path).empty()) << "the route was reached";
            EXPECT_EQ(transfers[0].state, LocalService::Transfer::State::refused);
            // A body of known length is not read at all, one of unknown length not past the limit.
            EXPECT_LE(transfers[0].received, c.readAtMost);
        }
    }
}

}  // namespace

}  // namespace ServerLimitsTests
