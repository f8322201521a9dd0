#include "tools/local-service/Server.hpp"

#include <pthread.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace LocalService {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

Request toRequest(const http::request<http::string_body>& message, std::string remoteAddress) {
    Request r;
    r.remoteAddress = std::move(remoteAddress);
    r.method = std::string(message.method_string());
    r.target = std::string(message.target());
    const auto q = r.target.find('?');
    r.path = r.target.substr(0, q);
    r.query = q == std::string::npos ? "" : r.target.substr(q + 1);
    for (const auto& field : message) {
        r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    r.body = message.body();
    return r;
}

}  // namespace

std::string Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

bool Request::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return equalsIgnoringCase(h.first, name); });
}

Response Response::json(std::string body, int status) {
    return text(std::move(body), status, "application/json");
}

Response Response::text(std::string body, int status, std::string contentType) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", std::move(contentType));
    return r;
}

Response Response::eventStream(std::vector<Chunk> chunks) {
    Response r;
    r.streamed = true;
    r.chunks = std::move(chunks);
    r.headers.emplace_back("Content-Type", "text/event-stream");
    r.headers.emplace_back("Cache-Control", "no-cache");
    return r;
}

namespace {

// What a handler holds of its connection: the connection lives only as long as it is served, so a
// handler that keeps its peer keeps nothing alive.
template <class Connection>
class WeakPeer final : public WebSocketPeer {
  public:
    explicit WeakPeer(std::weak_ptr<Connection> connection) : connection_(std::move(connection)) {}
    void sendText(std::string text) override {
        if (auto c = connection_.lock()) c->sendText(std::move(text));
    }
    void sendBinary(std::string bytes) override {
        if (auto c = connection_.lock()) c->sendBinary(std::move(bytes));
    }
    void close(std::uint16_t code, std::string reason) override {
        if (auto c = connection_.lock()) c->close(code, std::move(reason));
    }
    void drop() override {
        if (auto c = connection_.lock()) c->drop();
    }

  private:
    std::weak_ptr<Connection> connection_;
};

// One accepted websocket connection: its write queue and the peer handed to the handler.
template <class Stream>
class ServerWebSocket final : public WebSocketPeer,
                              public std::enable_shared_from_this<ServerWebSocket<Stream>> {
  public:
    ServerWebSocket(Stream stream, std::shared_ptr<WebSocketHandler> handler)
        : ws_(std::move(stream)), handler_(std::move(handler)), executor_(ws_.get_executor()) {}

    void sendText(std::string text) override { enqueue({Kind::text, std::move(text)}); }
    void sendBinary(std::string bytes) override { enqueue({Kind::binary, std::move(bytes)}); }
    void close(std::uint16_t code, std::string reason) override {
        Item item{Kind::close, std::move(reason)};
        item.code = code;
        enqueue(std::move(item));
    }
    // Ends the connection with a bare FIN and no closing handshake. What the client still sends is
    // read and thrown away: closing with unread bytes would answer with a reset instead, and which of
    // the two the client meets would then hang on timing.
    void drop() override {
        asio::post(executor_, [self = this->shared_from_this()] {
            self->dropped_ = true;
            self->open_ = false;
            self->queue_.clear();
            boost::system::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    // A peer that sends nothing for `idle` is pinged; one that stays silent as long again is closed.
    asio::awaitable<void> run(const http::request<http::string_body>& message, std::chrono::milliseconds handshake,
                              std::chrono::milliseconds idle) {
        boost::system::error_code ec;
        auto token = asio::redirect_error(asio::use_awaitable, ec);
        // The websocket keeps its own time from here on.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout{handshake, idle, true});
        co_await ws_.async_accept(message, token);
        if (ec) {
            handler_->onClosed();
            co_return;
        }
        open_ = true;
        handler_->onOpen(std::make_shared<WeakPeer<ServerWebSocket>>(this->weak_from_this()));
        pump();
        for (;;) {
            beast::flat_buffer buffer;
            co_await ws_.async_read(buffer, token);
            if (ec) break;
            if (dropped_) continue;
            const std::string bytes = beast::buffers_to_string(buffer.data());
            if (ws_.got_text()) {
                handler_->onText(bytes);
            } else {
                handler_->onBinary(bytes);
            }
        }
        open_ = false;
        queue_.clear();
        if (dropped_) {
            boost::system::error_code ignored;
            beast::get_lowest_layer(ws_).socket().close(ignored);
        }
        handler_->onClosed();
    }

  private:
    enum class Kind { text, binary, close };
    struct Item {
        Kind kind;
        std::string data;
        std::uint16_t code = 1000;
    };

    void enqueue(Item item) {
        asio::post(executor_, [self = this->shared_from_this(), item = std::move(item)]() mutable {
            self->queue_.push_back(std::move(item));
            self->pump();
        });
    }

    void pump() {
        if (!open_ || writing_ || queue_.empty()) return;
        writing_ = true;
        asio::co_spawn(executor_, writeLoop(this->shared_from_this()), asio::detached);
    }

    static asio::awaitable<void> writeLoop(std::shared_ptr<ServerWebSocket> self) {
        boost::system::error_code ec;
        auto token = asio::redirect_error(asio::use_awaitable, ec);
        while (self->open_ && !self->queue_.empty()) {
            Item item = std::move(self->queue_.front());
            self->queue_.pop_front();
            if (item.kind == Kind::close) {
                co_await self->ws_.async_close(
                    websocket::close_reason(static_cast<websocket::close_code>(item.code), item.data), token);
                break;
            }
            self->ws_.text(item.kind == Kind::text);
            co_await self->ws_.async_write(asio::buffer(item.data), token);
            if (ec) break;
        }
        self->writing_ = false;
    }

    websocket::stream<Stream> ws_;
    std::shared_ptr<WebSocketHandler> handler_;
    asio::any_io_executor executor_;
    std::deque<Item> queue_;
    bool open_ = false;
    bool writing_ = false;
    bool dropped_ = false;
};

}  // namespace

struct Server::Impl {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::optional<asio::ssl::context> tls;
    std::thread thread;
    std::uint16_t port = 0;
    std::chrono::milliseconds readTimeout{0};
    std::chrono::milliseconds handshakeTimeout{0};

    mutable std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::map<std::pair<std::string, std::string>, Handler> prefixRoutes;
    std::map<std::string, WebSocketAcceptor> webSocketRoutes;
    Handler fallback;
    std::vector<Request> log;
    // With the number that finds each again (the log may be cleared meanwhile).
    std::vector<std::pair<std::uint64_t, Transfer>> transfers;
    std::uint64_t nextTransfer = 0;
    std::map<std::string, std::chrono::milliseconds> throttles;
    BodyLimit bodyLimit;

    std::uint64_t beginTransfer(const http::request<http::string_body>& head, std::string path) {
        Transfer transfer;
        transfer.method = std::string(head.method_string());
        transfer.path = std::move(path);
        if (const auto length = head.find(http::field::content_length); length != head.end()) {
            transfer.contentLength = std::strtoull(std::string(length->value()).c_str(), nullptr, 10);
        }
        std::lock_guard lock(mutex);
        transfers.emplace_back(nextTransfer, std::move(transfer));
        return nextTransfer++;
    }

    void updateTransfer(std::uint64_t number, std::uint64_t received, std::optional<Transfer::State> state) {
        std::lock_guard lock(mutex);
        for (auto& [n, transfer] : transfers) {
            if (n != number) continue;
            transfer.received = received;
            if (state) transfer.state = *state;
        }
    }

    std::uint64_t bodyLimitFor(const Request& head) const {
        BodyLimit limit;
        {
            std::lock_guard lock(mutex);
            limit = bodyLimit;
        }
        return limit ? limit(head) : 256ull * 1024 * 1024;
    }

    std::chrono::milliseconds throttleFor(const std::string& path) const {
        std::lock_guard lock(mutex);
        const auto it = throttles.find(path);
        return it == throttles.end() ? std::chrono::milliseconds(0) : it->second;
    }

    // Whether the request names this server: a loopback name with its port. Any other Host is a
    // request meant for somewhere else (or a page rebinding a name it controls to loopback).
    bool namesThisServer(const Request& request) const {
        std::string host = request.header("Host");
        std::transform(host.begin(), host.end(), host.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        const std::string suffix = ":" + std::to_string(port);
        if (!host.ends_with(suffix)) return false;
        host.resize(host.size() - suffix.size());
        return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    }

    Response dispatch(const Request& request) {
        Handler handler;
        {
            std::lock_guard lock(mutex);
            log.push_back(request);
            if (!namesThisServer(request)) return Response::text("unknown host", 421);
            if (auto it = routes.find({request.method, request.path}); it != routes.end()) {
                handler = it->second;
            } else {
                handler = fallback;
                std::size_t matched = 0;
                for (const auto& [key, h] : prefixRoutes) {
                    const auto& [method, prefix] = key;
                    if (method == request.method && request.path.size() > prefix.size() &&
                        request.path.starts_with(prefix) && prefix.size() > matched) {
                        handler = h;
                        matched = prefix.size();
                    }
                }
            }
        }
        if (!handler) return Response::text("", 404);
        return handler(request);
    }

    WebSocketAcceptor webSocketAcceptor(const std::string& target) {
        const std::string path = target.substr(0, target.find('?'));
        std::lock_guard lock(mutex);
        const auto it = webSocketRoutes.find(path);
        return it == webSocketRoutes.end() ? WebSocketAcceptor() : it->second;
    }

    template <class Stream>
    asio::awaitable<void> wait(Stream& stream, std::chrono::milliseconds delay) {
        if (delay.count() <= 0) co_return;
        asio::steady_timer timer(stream.get_executor());
        timer.expires_after(delay);
        co_await timer.async_wait(asio::use_awaitable);
    }

    template <class Stream>
    asio::awaitable<bool> answer(Stream& stream, const http::request<http::string_body>& message,
                                 const Response& response) {
        co_await wait(stream, response.delay);
        while (response.holdUntil && !response.holdUntil())
            co_await wait(stream, std::chrono::milliseconds(2));
        if (response.dropConnection) co_return false;
        const auto status = static_cast<http::status>(response.status);
        if (!response.streamed) {
            http::response<http::string_body> out{status, message.version()};
            for (const auto& [k, v] : response.headers) out.set(k, v);
            out.body() = response.body;
            out.keep_alive(message.keep_alive());
            out.prepare_payload();
            co_await http::async_write(stream, out, asio::use_awaitable);
            co_return message.keep_alive();
        }
        http::response<http::empty_body> head{status, message.version()};
        for (const auto& [k, v] : response.headers) head.set(k, v);
        head.chunked(true);
        head.keep_alive(false);
        http::response_serializer<http::empty_body> serializer{head};
        co_await http::async_write_header(stream, serializer, asio::use_awaitable);
        for (const auto& chunk : response.chunks) {
            if (chunk.endsBody && chunk.endsBody()) break;
            co_await wait(stream, chunk.delayBefore);
            while (chunk.holdUntil && !chunk.holdUntil()) co_await wait(stream, std::chrono::milliseconds(2));
            const std::string bytes = chunk.produce ? chunk.produce() : chunk.bytes;
            if (bytes.empty()) continue;
            co_await asio::async_write(stream, http::make_chunk(asio::buffer(bytes)), asio::use_awaitable);
        }
        if (response.abortAfterChunks) co_return false;
        co_await asio::async_write(stream, http::make_chunk_last(), asio::use_awaitable);
        co_return false;
    }

    // Answers 413 and closes: the body is never read, but what the peer already sent is drained for
    // a moment, so that closing does not reset the connection before the peer reads the answer.
    template <class Stream>
    asio::awaitable<void> refuseBody(Stream& stream, unsigned version) {
        boost::system::error_code ec;
        auto token = asio::redirect_error(asio::use_awaitable, ec);
        http::response<http::string_body> out{http::status::payload_too_large, version};
        out.set(http::field::content_type, "text/plain");
        out.body() = "request body too large";
        out.keep_alive(false);
        out.prepare_payload();
        auto& lowest = beast::get_lowest_layer(stream);
        lowest.expires_after(std::min(readTimeout, std::chrono::milliseconds(2000)));
        co_await http::async_write(stream, out, token);
        if (ec) co_return;
        lowest.socket().shutdown(tcp::socket::shutdown_send, ec);
        std::array<char, 16 * 1024> discarded;
        do {
            co_await lowest.async_read_some(asio::buffer(discarded), token);
        } while (!ec);
    }

    template <class Stream>
    asio::awaitable<void> serve(Stream stream) {
        auto& lowest = beast::get_lowest_layer(stream);
        std::optional<std::uint64_t> transfer;
        std::uint64_t received = 0;
        try {
            boost::system::error_code ignored;
            const auto peer = lowest.socket().remote_endpoint(ignored);
            const std::string remoteAddress = ignored ? std::string() : peer.address().to_string();
            beast::flat_buffer buffer;
            for (;;) {
                http::request_parser<http::string_body> parser;
                // The head is read whole before its body's limit is known.
                parser.body_limit(boost::none);
                lowest.expires_after(readTimeout);
                co_await http::async_read_header(stream, buffer, parser, asio::use_awaitable);
                lowest.expires_never();
                const std::string target(parser.get().target());
                const std::string path = target.substr(0, target.find('?'));
                transfer = beginTransfer(parser.get(), path);
                received = 0;
                const auto limit = bodyLimitFor(toRequest(parser.get(), remoteAddress));
                const auto declared = parser.content_length();
                if (declared && *declared > limit) {
                    updateTransfer(*transfer, 0, Transfer::State::refused);
                    transfer.reset();
                    co_await refuseBody(stream, parser.get().version());
                    co_return;
                }
                parser.body_limit(limit);
                // A client that waits to be told the body is welcome is told so now.
                if (!parser.is_done() && beast::iequals(parser.get()[http::field::expect], "100-continue")) {
                    http::response<http::empty_body> proceed{http::status::continue_, parser.get().version()};
                    co_await http::async_write(stream, proceed, asio::use_awaitable);
                }
                const auto pause = throttleFor(path);
                // Reads take what room the buffer has: room for 64 KiB makes a throttled read that size.
                if (pause.count() > 0) buffer.reserve(64 * 1024);
                while (!parser.is_done()) {
                    co_await wait(stream, pause);
                    boost::system::error_code ec;
                    lowest.expires_after(readTimeout);
                    co_await http::async_read_some(stream, buffer, parser,
                                                   asio::redirect_error(asio::use_awaitable, ec));
                    lowest.expires_never();
                    if (ec == http::error::body_limit) {
                        updateTransfer(*transfer, received, Transfer::State::refused);
                        transfer.reset();
                        co_await refuseBody(stream, parser.get().version());
                        co_return;
                    }
                    if (ec) throw boost::system::system_error(ec);
                    received = parser.get().body().size();
                    updateTransfer(*transfer, received, std::nullopt);
                }
                updateTransfer(*transfer, received, Transfer::State::complete);
                transfer.reset();
                const auto message = parser.release();
                if (websocket::is_upgrade(message)) {
                    if (auto acceptor = webSocketAcceptor(std::string(message.target()))) {
                        const Request request = toRequest(message, remoteAddress);
                        {
                            std::lock_guard lock(mutex);
                            log.push_back(request);
                        }
                        if (!namesThisServer(request)) {
                            if (!co_await answer(stream, message, Response::text("unknown host", 421))) break;
                            continue;
                        }
                        auto decision = acceptor(request);
                        if (auto* handler = std::get_if<std::shared_ptr<WebSocketHandler>>(&decision)) {
                            auto session =
                                std::make_shared<ServerWebSocket<Stream>>(std::move(stream), *handler);
                            co_await session->run(message, handshakeTimeout, readTimeout);
                            co_return;
                        }
                        if (!co_await answer(stream, message, std::get<Response>(decision))) break;
                        continue;
                    }
                }
                const Response response = dispatch(toRequest(message, remoteAddress));
                if (!co_await answer(stream, message, response)) break;
            }
        } catch (const std::exception&) {
            // The peer went away, stalled or sent garbage; the connection just ends.
            if (transfer) updateTransfer(*transfer, received, Transfer::State::aborted);
        }
    }

    // A failed accept (out of descriptors, or a connection that went before it was taken) is tried
    // again after a pause that grows while accepts keep failing.
    asio::awaitable<void> acceptLoop() {
        constexpr auto firstPause = std::chrono::milliseconds(5);
        auto pause = firstPause;
        for (;;) {
            boost::system::error_code ec;
            tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
            if (!acceptor.is_open() || ec == asio::error::operation_aborted) co_return;
            if (ec) {
                asio::steady_timer timer(io, pause);
                co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
                pause = std::min(pause * 2, std::chrono::milliseconds(500));
                continue;
            }
            pause = firstPause;
            socket.set_option(tcp::no_delay(true), ec);
            beast::tcp_stream stream(std::move(socket));
            if (tls) {
                asio::co_spawn(io, serveTls(std::move(stream)), asio::detached);
            } else {
                asio::co_spawn(io, serve(std::move(stream)), asio::detached);
            }
        }
    }

    asio::awaitable<void> serveTls(beast::tcp_stream socket) {
        asio::ssl::stream<beast::tcp_stream> stream(std::move(socket), *tls);
        boost::system::error_code ec;
        beast::get_lowest_layer(stream).expires_after(handshakeTimeout);
        co_await stream.async_handshake(asio::ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        beast::get_lowest_layer(stream).expires_never();
        co_await serve(std::move(stream));
    }
};

Server::Server() : Server(Options{}) {}

Server::Server(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->readTimeout = options.readTimeout;
    impl_->handshakeTimeout = options.handshakeTimeout;
    if (options.tls) {
        impl_->tls.emplace(asio::ssl::context::tls_server);
        impl_->tls->use_certificate_chain(asio::buffer(options.tls->certificatePem));
        impl_->tls->use_private_key(asio::buffer(options.tls->privateKeyPem), asio::ssl::context::pem);
    }
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), options.port);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    impl_->port = impl_->acceptor.local_endpoint().port();
    asio::co_spawn(impl_->io, impl_->acceptLoop(), asio::detached);
    impl_->thread = std::thread([this] {
        ::pthread_setname_np(::pthread_self(), "vt-service");
        impl_->io.run();
    });
}

Server::~Server() {
    stop();
}

void Server::route(std::string method, std::string path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[{std::move(method), std::move(path)}] = std::move(handler);
}

void Server::routeWebSocket(std::string path, WebSocketAcceptor acceptor) {
    std::lock_guard lock(impl_->mutex);
    impl_->webSocketRoutes[std::move(path)] = std::move(acceptor);
}

void Server::routePrefix(std::string method, std::string prefix, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->prefixRoutes[{std::move(method), std::move(prefix)}] = std::move(handler);
}

void Server::fallback(Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->fallback = std::move(handler);
}

std::uint16_t Server::port() const {
    return impl_->port;
}

std::string Server::baseUrl() const {
    return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port);
}

void Server::throttleBodies(std::string path, std::chrono::milliseconds pause) {
    std::lock_guard lock(impl_->mutex);
    impl_->throttles[std::move(path)] = pause;
}

void Server::limitBodies(BodyLimit limit) {
    std::lock_guard lock(impl_->mutex);
    impl_->bodyLimit = std::move(limit);
}

std::vector<Transfer> Server::transfers() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<Transfer> out;
    for (const auto& entry : impl_->transfers) out.push_back(entry.second);
    return out;
}

std::vector<Transfer> Server::transfersTo(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<Transfer> out;
    for (const auto& entry : impl_->transfers) {
        if (entry.second.path == path) out.push_back(entry.second);
    }
    return out;
}

std::vector<Request> Server::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

std::vector<Request> Server::requestsTo(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<Request> out;
    for (const auto& r : impl_->log) {
        if (r.path == path) out.push_back(r);
    }
    return out;
}

void Server::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
    impl_->transfers.clear();
}

void Server::stop() {
    if (!impl_ || !impl_->thread.joinable()) return;
    asio::post(impl_->io, [impl = impl_.get()] {
        boost::system::error_code ignored;
        impl->acceptor.close(ignored);
        impl->io.stop();
    });
    impl_->thread.join();
}

}  // namespace LocalService
