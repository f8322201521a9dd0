// The websocket client against the local service's websocket upgrade, over TLS and plain TCP.
#include "platform/concurrency/MainActor.hpp"
#include "platform/net/Session.hpp"
#include "platform/net/WebSocket.hpp"
#include "tools/local-service/Server.hpp"

#include <gtest/gtest.h>
#include <boost/asio.hpp>

#include <atomic>
#include <mutex>
#include <thread>

namespace WebSocketTests {

namespace {

using Concurrency::MainActor;
using namespace std::chrono_literals;

// Records what the server side of each connection saw, and lets a test act as the server.
struct ServerSide : LocalService::WebSocketHandler {
    // Taken for writing and copying frames and for setting peer, since the handler's callbacks and
    // the test's polling need not run on the same thread.
    std::mutex mutex;
    std::vector<std::string> frames;  // "T:<text>" or "B:<bytes>"
    std::shared_ptr<LocalService::WebSocketPeer> peer;
    std::atomic<bool> closed{false};
    // Optional: when set, it runs after the text has been recorded, so a test can answer through
    // the peer.
    std::function<void(ServerSide&, const std::string&)> onTextReply;

    void onOpen(const std::shared_ptr<LocalService::WebSocketPeer>& p) override {
        std::lock_guard lock(mutex);
        peer = p;
    }
    // The inner scope releases the lock before the reply runs. std::mutex is not recursive, so a
    // reply that called seen() with the lock still held would block on itself.
    void onText(const std::string& text) override {
        {
            std::lock_guard lock(mutex);
            frames.push_back("T:" + text);
        }
        if (onTextReply) onTextReply(*this, text);
    }
    void onBinary(const std::string& bytes) override {
        std::lock_guard lock(mutex);
        frames.push_back("B:" + bytes);
    }
    void onClosed() override { closed = true; }
    // Returns a copy, so the caller can compare it while further frames are being added.
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return frames;
    }
};

struct Recorder {
    std::vector<Net::WebSocketEvent> events;
    void attach(Net::WebSocket& socket) {
        // The callback keeps this recorder's address, so events go on landing in the object that
        // was attached, not in a copy of it.
        socket.setOnEvent([this](const Net::WebSocketEvent& e) { events.push_back(e); });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.emplace_back(Net::eventName(e));
        return out;
    }
    bool has(const char* name) const {
        for (const auto& e : events) {
            // Converting to std::string compares the characters; two C strings compared directly
            // would only compare addresses.
            if (std::string(Net::eventName(e)) == name) return true;
        }
        return false;
    }
    // The first event of type T, or nullptr when none came. The pointer leads into events, so a
    // later push_back may leave it dangling.
    template <class T>
    const T* first() const {
        for (const auto& e : events) {
            if (const auto* v = std::get_if<T>(&e)) return v;
        }
        return nullptr;
    }
};

struct TlsFixture : ::testing::Test {
    // Must stay declared before server: members are initialised in declaration order, and the
    // server's options are built from this identity.
    LocalService::TlsIdentity identity = LocalService::TlsIdentity::makeSelfSigned();
    LocalService::Server server{LocalService::Server::Options{identity, 0}};
    std::shared_ptr<ServerSide> side = std::make_shared<ServerSide>();

    void SetUp() override {
        // The server's certificate is self-signed, so a client without this setting would end with
        // serverCertificateUntrusted instead of connecting.
        Net::Session::setDefaultTrustedCertificatesPem(identity.certificatePem);
        // The handler captures this and reads side at each upgrade, not at registration. A test
        // that assigns a new side before connecting therefore gets a fresh record for that
        // connection.
        server.routeWebSocket(
            "/ws",
            [this](const LocalService::Request&)
                -> std::variant<std::shared_ptr<LocalService::WebSocketHandler>, LocalService::Response> {
                return side;
            });
    }
    // The default is set through a static function and so outlives the fixture; clearing it keeps
    // this identity's trust out of later tests.
    void TearDown() override { Net::Session::setDefaultTrustedCertificatesPem(std::nullopt); }

    std::string url(const std::string& query = "") const {
        return "wss://127.0.0.1:" + std::to_string(server.port()) + "/ws" + query;
    }
};

// Three frames are written before connect() and one right after it, without waiting for the
// opening, so the order checked spans both sides of the connect() call.
TEST_F(TlsFixture, FramesWrittenBeforeTheOpeningGoOutInOrderWithTheHeadersOfTheRequest) {
    Net::URLRequest request{
        url("?preferred_language=en"), Net::HTTPMethod::get,
        Net::HTTPHeaders{{"Authorization", "Bearer secret"}, {"x-client-platform", "ios"}}};
    request.timeoutInterval = 3;
    Net::WebSocket socket(request);
    Recorder recorder;
    recorder.attach(socket);
    socket.writeBinary("one");
    // The explicit length keeps the leading zero byte: built from the bare literal, the string
    // would end there and be empty. The expected frame has length 6, the two characters of "B:"
    // plus these four bytes.
    socket.writeBinary(std::string("\0two", 4));
    socket.writeText("{\"type\":\"finish\"}");
    socket.connect();
    socket.writeBinary("after");
    ASSERT_TRUE(MainActor::runUntil([&] { return side->seen().size() == 4; }));
    EXPECT_EQ(side->seen(), (std::vector<std::string>{"B:one", std::string("B:\0two", 6),
                                                      "T:{\"type\":\"finish\"}", "B:after"}));
    const auto upgrade = server.requestsTo("/ws");
    ASSERT_EQ(upgrade.size(), 1u);
    EXPECT_EQ(upgrade[0].query, "preferred_language=en");
    EXPECT_EQ(upgrade[0].header("Authorization"), "Bearer secret");
    EXPECT_EQ(upgrade[0].header("x-client-platform"), "ios");
    // Frames seen by the server do not prove that the client's own event has been delivered yet,
    // so this needs a wait of its own.
    ASSERT_TRUE(MainActor::runUntil([&] { return recorder.has("connected"); }));
    EXPECT_EQ(recorder.names().front(), "connected");
}

TEST_F(TlsFixture, TextAndBinaryFromTheServerArriveInOrderAndAClientCloseEndsWithItsCode) {
    // Set before connect() so that the first text already finds it. One text yields two frames,
    // which is what lets the test check their order.
    side->onTextReply = [](ServerSide& s, const std::string& text) {
        s.peer->sendText("echo " + text);
        s.peer->sendBinary("bin");
    };
    Net::WebSocket socket(Net::URLRequest{url()});
    Recorder recorder;
    recorder.attach(socket);
    socket.connect();
    socket.writeText("hi");
    // The binary frame is the second of the two replies, so waiting for it ensures that the
    // disconnect cuts off neither.
    ASSERT_TRUE(MainActor::runUntil([&] { return recorder.has("binary"); }));
    socket.disconnect(1000);
    ASSERT_TRUE(MainActor::runUntil([&] { return recorder.has("disconnected"); }));
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"connected", "text", "binary", "disconnected"}));
    EXPECT_EQ(recorder.first<Net::WebSocketEvents::Text>()->text, "echo hi");
    EXPECT_EQ(recorder.first<Net::WebSocketEvents::Disconnected>()->code, 1000);
    // The server learns of the close separately from the client's event, hence the second wait.
    ASSERT_TRUE(MainActor::runUntil([&] { return side->closed.load(); }));
}

TEST_F(TlsFixture, HowAConnectionEndsOnTheServerSideIsToldApart) {
    struct Case {
        const char* name;
        std::function<void(LocalService::WebSocketPeer&)> end;
        const char* event;
    };
    const std::vector<Case> cases{
        {"close 4001", [](LocalService::WebSocketPeer& p) { p.close(4001, "bye"); }, "disconnected"},
        {"drop", [](LocalService::WebSocketPeer& p) { p.drop(); }, "peerClosed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With the previous case's handler, peer would already be set and the wait for it below
        // would pass before this connection had opened.
        side = std::make_shared<ServerSide>();
        Net::WebSocket socket(Net::URLRequest{url()});
        Recorder recorder;
        recorder.attach(socket);
        socket.connect();
        ASSERT_TRUE(MainActor::runUntil([&] { return recorder.has("connected"); }));
        // The client's event can come before the server side has run onOpen, and the case needs
        // the peer to end the connection.
        ASSERT_TRUE(MainActor::runUntil([&] { return side->peer != nullptr; }));
        c.end(*side->peer);
        // Two events are expected: "connected" and then the one that tells how the connection
        // ended.
        ASSERT_TRUE(MainActor::runUntil([&] { return recorder.events.size() == 2; }));
        EXPECT_EQ(recorder.names().back(), c.event);
        // Entered only for the close case; a drop produces no Disconnected event and so has no
        // code or reason to compare.
        if (const auto* d = recorder.first<Net::WebSocketEvents::Disconnected>()) {
            EXPECT_EQ(d->code, 4001);
            EXPECT_EQ(d->reason, "bye");
        }
    }
}

TEST_F(TlsFixture, RefusalsAndUntrustedCertificatesAreErrorsAndAnEarlyDisconnectCancels) {
    server.routeWebSocket(
        "/refused",
        [](const LocalService::Request&)
            -> std::variant<std::shared_ptr<LocalService::WebSocketHandler>, LocalService::Response> {
            // Returning a response in place of a handler declines the upgrade, and the client
            // reports the 401 as badServerResponse.
            return LocalService::Response::text("no", 401);
        });
    Net::WebSocket refused(Net::URLRequest{"wss://127.0.0.1:" + std::to_string(server.port()) + "/refused"});
    Recorder refusedEvents;
    refusedEvents.attach(refused);
    refused.connect();
    ASSERT_TRUE(MainActor::runUntil([&] { return !refusedEvents.events.empty(); }));
    ASSERT_NE(refusedEvents.first<Net::WebSocketEvents::Error>(), nullptr);
    EXPECT_EQ(refusedEvents.first<Net::WebSocketEvents::Error>()->error->code,
              Net::URLError::badServerResponse);

    // Replaces the fixture's trust with a freshly made certificate. The server still presents its
    // own, so the same address that connects in the other tests now fails.
    Net::Session::setDefaultTrustedCertificatesPem(
        LocalService::TlsIdentity::makeSelfSigned().certificatePem);
    Net::WebSocket untrusted(Net::URLRequest{url()});
    Recorder untrustedEvents;
    untrustedEvents.attach(untrusted);
    untrusted.connect();
    ASSERT_TRUE(MainActor::runUntil([&] { return !untrustedEvents.events.empty(); }));
    ASSERT_NE(untrustedEvents.first<Net::WebSocketEvents::Error>(), nullptr);
    EXPECT_EQ(untrustedEvents.first<Net::WebSocketEvents::Error>()->error->code,
              Net::URLError::serverCertificateUntrusted);

    Net::WebSocket early(Net::URLRequest{url()});
    Recorder earlyEvents;
    earlyEvents.attach(early);
    early.connect();
    early.disconnect(1000);
    ASSERT_TRUE(MainActor::runUntil([&] { return !earlyEvents.events.empty(); }));
    // The whole list is compared, so a "connected" or an error ahead of the cancellation would
    // fail the test.
    EXPECT_EQ(earlyEvents.names(), std::vector<std::string>{"cancelled"});
}

TEST(NetWebSocket, AnOpeningThatOutlastsTheTimeoutIntervalFailsAsATimeOut) {
    // A listener that takes the connection and never answers the handshake.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    // Lives until the end of the test, so the accepted connection stays open and silent. If it
    // closed early, the opening could fail for that reason rather than by the time limit.
    boost::asio::ip::tcp::socket held(io);
    acceptor.async_accept(held, [](boost::system::error_code) {});
    // Returns once the accept has completed, as no work is left then, or after five seconds if no
    // client comes.
    std::thread thread([&] { io.run_for(5s); });
    Net::URLRequest request{"ws://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/ws"};
    request.timeoutInterval = 0.3;
    Net::WebSocket socket(request);
    const auto queue = Concurrency::makeSerialExecutor("vtrl.ws");
    // Events now arrive on this executor instead of the main one, which is why the results below
    // are atomics.
    socket.setCallbackQueue(queue);
    std::atomic<int> code{0};
    std::atomic<bool> onQueue{false};
    socket.setOnEvent([&](const Net::WebSocketEvent& e) {
        // Stored before code, because the main thread waits on code alone: once it sees a nonzero
        // code, onQueue is settled too.
        onQueue = queue->isCurrent();
        if (const auto* error = std::get_if<Net::WebSocketEvents::Error>(&e)) code = error->error->code;
    });
    socket.connect();
    ASSERT_TRUE(MainActor::runUntil([&] { return code.load() != 0; }));
    EXPECT_EQ(code.load(), Net::URLError::timedOut);
    EXPECT_TRUE(onQueue.load());
    io.stop();
    thread.join();
}

// On manual time the opening's limit is the main loop's: however long the listener keeps it
// waiting, the opening fails as a time-out only once the test moves the clock past it.
TEST(NetWebSocket, OnManualTimeTheOpeningsLimitRunsOnTheMainLoopsClock) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    boost::asio::ip::tcp::socket held(io);
    acceptor.async_accept(held, [](boost::system::error_code) {});
    // Keeps run() from returning when the accept completes, so the thread lasts until the test
    // stops it.
    auto work = boost::asio::make_work_guard(io);
    std::thread thread([&] { io.run(); });
    // Switched on before the socket connects, so that the opening's limit is counted on manual
    // time from the start.
    MainActor::setManualTime(true);
    Net::URLRequest request{"ws://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/ws"};
    request.timeoutInterval = 0.2;
    Recorder recorder;
    {
        // The inner scope ends the socket before manual time is switched off, while the recorder,
        // declared outside, is still alive.
        Net::WebSocket socket(request);
        recorder.attach(socket);
        socket.connect();
        // Three times the 0.2 second limit passes in real time, so a limit counted on the wall
        // clock would have produced an event by now.
        MainActor::runFor(600ms);
        EXPECT_TRUE(recorder.events.empty()) << "the wall clock ended the opening";
        // Moves the clock by exactly the limit, 0.2 seconds, so reaching it must be enough to end
        // the opening.
        MainActor::advanceTime(200ms);
        ASSERT_TRUE(MainActor::runUntil([&] { return !recorder.events.empty(); }));
        const auto* error = recorder.first<Net::WebSocketEvents::Error>();
        ASSERT_TRUE(error && error->error);
        EXPECT_EQ(error->error->code, Net::URLError::timedOut);
    }
    // The setting belongs to MainActor rather than to this test, so it is put back for the tests
    // that follow.
    MainActor::setManualTime(false);
    work.reset();
    // Must come before join(), which waits for run() to return.
    io.stop();
    thread.join();
}

// Made before any connection, so destroyed after the websocket thread's own statics at exit.
std::unique_ptr<Net::WebSocket>& connectionHeldByAStatic() {
    // Built on the first call, so a caller has to call this before it creates the websocket;
    // statics are destroyed in reverse order of construction.
    static std::unique_ptr<Net::WebSocket> held;
    return held;
}

TEST(NetWebSocketDeathTest, AConnectionThatOutlivesTheIoThreadsStaticsEndsCleanlyAtExit) {
    // This style runs the test binary anew for the child, so it starts without threads or statics
    // left by earlier tests; a plain fork would inherit those statics.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of statics but not of locals, so the held websocket is
    // destroyed during exit while the listener is never closed by its destructor. A crash on the
    // way would end the child by a signal instead of code 0.
    EXPECT_EXIT(
        {
            // An opening under way at exit: its resolve or connect is still queued on the io thread.
            boost::asio::io_context io;
            boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
            auto& held = connectionHeldByAStatic();
            held = std::make_unique<Net::WebSocket>(
                Net::URLRequest{"ws://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/ws"});
            held->setCallbackQueue(Concurrency::makeSerialExecutor("vtrl.ws"));
            held->setOnEvent([](const Net::WebSocketEvent&) {});
            held->connect();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace WebSocketTests
