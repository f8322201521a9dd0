/*
 * Runs a websocket client connection, plain or over TLS, as coroutines on one background I/O
 * thread. The public methods only post work to the connection's strand, where a single coroutine
 * resolves, connects, upgrades and then reads until the end, while a second one drains the queue
 * of outgoing messages. What happens is reported as events, posted to the callback queue rather
 * than called directly. The handler and its queue are shared with the callers' threads under a
 * mutex; the connection state needs no lock because it is touched on the strand alone. Pending
 * work holds the implementation by shared pointer, so it can finish after the WebSocket object is
 * gone.
 */
#include "platform/net/WebSocket.hpp"

#include <pthread.h>

#include "platform/concurrency/MainActor.hpp"
#include "platform/net/Session.hpp"
#include "platform/net/TrustedCertificates.hpp"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/url/parse.hpp>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

namespace Net {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// The one thread on which every websocket's I/O runs. A connection can outlive any static object
// (one held by another static, or by a task still queued at exit), and its strand, sockets and
// timers belong to the io_context: so the io_context is never destroyed. At exit only the thread
// stops; what a late connection posts after that stays queued and never runs.
struct WebSocketIoThread {
    asio::io_context io;
    // Keeps run() from returning while no connection has work pending.
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    // Declared last because the thread starts during construction and uses `io` at once; the
    // members above it must already exist.
    std::thread thread{[this] {
        ::pthread_setname_np(::pthread_self(), "vt-websocket");
        io.run();
    }};

    void stop() {
        guard.reset();
        io.stop();
        // Exit may be started by a handler on this very thread, and a thread cannot join itself.
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    }

    static WebSocketIoThread& shared() {
        static WebSocketIoThread* const instance = new WebSocketIoThread;
        // Stops the thread at exit, before the objects its handlers reach (the callback queues)
        // go away, without destroying the io_context.
        static const struct Stopper {
            ~Stopper() { instance->stop(); }
        } stopper;
        return *instance;
    }
};

struct Target {
    bool secure = false;
    std::string host;
    std::string port;
    std::string target;
};

// Splits a ws or wss URL into what the connection needs; anything else gives nullopt. For wss with
// no port, path /chat and query room=1, the port becomes 443 and the target /chat?room=1. Path and
// query stay percent-encoded because they go straight into the request line.
std::optional<Target> parseTarget(const std::string& url) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return std::nullopt;
    const auto& u = *parsed;
    Target t;
    if (u.scheme() == "wss") {
        t.secure = true;
    } else if (u.scheme() != "ws") {
        return std::nullopt;
    }
    // An IPv6 literal comes back without its brackets, the form that the resolver and make_address
    // accept.
    t.host = std::string(u.host_address());
    if (t.host.empty()) return std::nullopt;
    t.port = u.has_port() ? std::string(u.port()) : std::string(t.secure ? "443" : "80");
    t.target = u.encoded_path().empty() ? std::string("/") : std::string(u.encoded_path());
    if (u.has_query()) t.target += "?" + std::string(u.encoded_query());
    return t;
}

URLError urlError(int code, std::string description) {
    URLError e;
    e.code = code;
    e.description = std::move(description);
    return e;
}

bool isTimeout(const boost::system::error_code& ec) {
    return ec == beast::error::timeout || ec == asio::error::timed_out;
}

// The stream ended without a websocket close frame: a plain end of file, or TLS cut off without
// its closing message.
bool isPeerGone(const boost::system::error_code& ec) {
    return ec == asio::error::eof || ec == beast::http::error::end_of_stream ||
           ec == asio::ssl::error::stream_truncated;
}

// Turns a transport error into the URLError that callers see. The specific codes are tested first
// and whole categories after them; what matches nothing counts as a lost connection.
URLError mapError(const boost::system::error_code& ec) {
    if (isTimeout(ec)) return urlError(URLError::timedOut, "The request timed out.");
    if (ec == asio::error::host_not_found || ec == asio::error::host_not_found_try_again ||
        ec == asio::error::no_data) {
        return urlError(URLError::cannotFindHost, ec.message());
    }
    if (ec == asio::error::connection_refused) return urlError(URLError::cannotConnectToHost, ec.message());
    if (ec == asio::error::network_unreachable || ec == asio::error::host_unreachable) {
        return urlError(URLError::notConnectedToInternet, ec.message());
    }
    // Compares categories, so every HTTP parsing error lands here; bad_version merely serves to
    // obtain the category.
    if (ec == websocket::error::upgrade_declined ||
        ec.category() == beast::http::make_error_code(beast::http::error::bad_version).category()) {
        return urlError(URLError::badServerResponse, ec.message());
    }
    if (ec.category() == asio::error::get_ssl_category())
        return urlError(URLError::secureConnectionFailed, ec.message());
    return urlError(URLError::networkConnectionLost, ec.message());
}

// One queued frame. `code` matters for a close alone, and a close sends no `data`.
struct Outgoing {
    enum class Kind { text, binary, ping, close } kind;
    std::string data;
    std::uint16_t code = 1000;
};

}  // namespace

struct WebSocket::Impl : std::enable_shared_from_this<WebSocket::Impl> {
    enum class State { idle, connecting, open, closing, done };

    explicit Impl(URLRequest r)
        : request(std::move(r)), strand(asio::make_strand(WebSocketIoThread::shared().io)) {}

    URLRequest request;
    asio::strand<asio::io_context::executor_type> strand;

    // Guarded by mutex: who hears the events.
    std::mutex mutex;
    EventHandler handler;
    // When null, events go to the main actor's executor.
    Concurrency::ExecutorRef queue;
    // Set by the WebSocket destructor; from then on emit() posts nothing more.
    bool detached = false;

    // On the strand only.
    State state = State::idle;
    // Also collects messages written before the connection is open; they are sent in order once it
    // is.
    std::deque<Outgoing> outgoing;
    // True while a writeLoop is running. Beast allows one message write at a time on a stream, so
    // pump() must not start a second loop.
    bool writing = false;
    bool cancelRequested = false;
    // Declared before `secure`, so it is destroyed after the stream that was made from it.
    std::optional<asio::ssl::context> tls;
    std::optional<tcp::resolver> resolver;
    std::unique_ptr<PlainStream> plain;
    std::unique_ptr<TlsStream> secure;

    // Copies the handler and queue under the lock and posts after releasing it, so a handler can
    // call setOnEvent or setCallbackQueue without deadlock. `detached` is checked here, when the
    // event is posted, not when it runs.
    void emit(WebSocketEvent event) {
        EventHandler h;
        Concurrency::ExecutorRef q;
        {
            std::lock_guard lock(mutex);
            if (detached || !handler) return;
            h = handler;
            q = queue ? queue : Concurrency::MainActor::executor();
        }
        q->post([h = std::move(h), event = std::move(event)] { h(event); });
    }

    // Hands an item to the strand and returns at once. Messages are kept while idle or connecting,
    // and dropped once the connection is closing or done.
    void enqueue(Outgoing item) {
        asio::post(strand, [self = shared_from_this(), item = std::move(item)]() mutable {
            if (self->state == State::done || self->state == State::closing) return;
            // With no open websocket there is nobody to send a close frame to, so closing means
            // giving up the attempt.
            if (item.kind == Outgoing::Kind::close && self->state != State::open) {
                self->cancel();
                return;
            }
            self->outgoing.push_back(std::move(item));
            self->pump();
        });
    }

    // Abandons an attempt that is not open yet. From idle it ends without any event, and a later
    // connect() does nothing. While connecting, closing the socket makes the pending step fail,
    // and handshake() then reports Cancelled. The flag also covers a cancel that arrives when a
    // step has just succeeded or none has begun.
    void cancel() {
        if (state == State::done) return;
        if (state == State::idle) {
            state = State::done;
            return;
        }
        cancelRequested = true;
        if (resolver) resolver->cancel();
        boost::system::error_code ignored;
        if (plain) beast::get_lowest_layer(*plain).socket().close(ignored);
        if (secure) beast::get_lowest_layer(*secure).socket().close(ignored);
    }

    void pump() {
        if (state != State::open || writing || outgoing.empty()) return;
        writing = true;
        if (plain) {
            asio::co_spawn(strand, writeLoop(shared_from_this(), *plain), asio::detached);
        } else {
            asio::co_spawn(strand, writeLoop(shared_from_this(), *secure), asio::detached);
        }
    }

    template <class WS>
    static asio::awaitable<void> writeLoop(std::shared_ptr<Impl> self, WS& ws) {
        boost::system::error_code ec;
        // Errors land in `ec` instead of being thrown from co_await, so each await has to be
        // followed by a check.
        auto token = asio::redirect_error(asio::use_awaitable, ec);
        while (!self->outgoing.empty() && self->state == State::open) {
            // The item moves into the coroutine's frame, which keeps its bytes valid until the
            // write completes, even if readLoop clears the queue meanwhile.
            Outgoing item = std::move(self->outgoing.front());
            self->outgoing.pop_front();
            switch (item.kind) {
                case Outgoing::Kind::text:
                    ws.text(true);
                    co_await ws.async_write(asio::buffer(item.data), token);
                    break;
                case Outgoing::Kind::binary:
                    ws.binary(true);
                    co_await ws.async_write(asio::buffer(item.data), token);
                    break;
                case Outgoing::Kind::ping: {
                    // A control frame carries at most 125 bytes, so a 200-byte ping is cut to its
                    // first 125; the fixed-size string would throw on more.
                    websocket::ping_data payload(item.data.substr(0, websocket::ping_data::static_capacity));
                    co_await ws.async_ping(payload, token);
                    break;
                }
                case Outgoing::Kind::close:
                    // Set before the await, so that enqueue() refuses new items while the close is
                    // under way and readLoop knows that this side began it.
                    self->state = State::closing;
                    co_await ws.async_close(websocket::close_reason(item.code), token);
                    break;
            }
            if (ec) break;  // the read loop reports how the connection ended
        }
        // No item is stranded here: nothing suspends between the last look at the queue and this
        // line, so an item posted later finds `writing` false and starts a new loop.
        self->writing = false;
    }

    // Delivers whole messages until the stream fails, then posts the one event that tells how it
    // ended. It is also what processes incoming control frames, so it has to keep running for
    // pings, pongs and the peer's close to be noticed.
    template <class WS>
    static asio::awaitable<void> readLoop(std::shared_ptr<Impl> self, WS& ws) {
        boost::system::error_code ec;
        auto token = asio::redirect_error(asio::use_awaitable, ec);
        for (;;) {
            beast::flat_buffer buffer;
            co_await ws.async_read(buffer, token);
            if (ec) break;
            std::string bytes = beast::buffers_to_string(buffer.data());
            if (ws.got_text()) {
                self->emit(WebSocketEvents::Text{std::move(bytes)});
            } else {
                self->emit(WebSocketEvents::Binary{std::move(bytes)});
            }
        }
        // Saved first, because the next line overwrites the state.
        const bool wasClosing = self->state == State::closing;
        self->state = State::done;
        self->outgoing.clear();
        if (ec == websocket::error::closed) {
            self->emit(WebSocketEvents::Disconnected{
                std::string(ws.reason().reason.data(), ws.reason().reason.size()), ws.reason().code});
        } else if (isPeerGone(ec)) {
            // A read aborted by this side's own close is an ordinary end, not an error.
            self->emit(WebSocketEvents::PeerClosed{});
        } else if (ec == asio::error::operation_aborted && (wasClosing || self->cancelRequested)) {
            self->emit(WebSocketEvents::Disconnected{"", 1000});
        } else {
            self->emit(WebSocketEvents::Error{mapError(ec)});
        }
    }

    // Ties certificate checking to the requested host; it must run before the TLS handshake. A
    // name is sent as SNI and matched against the certificate's names. A numeric address is
    // matched against its IP entries and sent without SNI, which is defined for names only.
    void configureTls(TlsStream& ws, const Target& target) {
        SSL* ssl = ws.next_layer().native_handle();
        boost::system::error_code ec;
        // Only the error is of interest: parsing succeeds exactly when the host is a numeric
        // address.
        asio::ip::make_address(target.host, ec);
        const bool isAddress = !ec;
        if (!isAddress) SSL_set_tlsext_host_name(ssl, target.host.c_str());
        X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
        if (isAddress) {
            X509_VERIFY_PARAM_set1_ip_asc(param, target.host.c_str());
        } else {
            // Refuses a wildcard that covers part of a label, such as w*.example.com, while
            // *.example.com still matches.
            X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            X509_VERIFY_PARAM_set1_host(param, target.host.c_str(), 0);
        }
        SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    }

    // Takes the connection from name lookup to an open websocket. On true the state is open and
    // Connected has been posted; on false the state is done and the closing event has been posted,
    // so the caller just returns. Each step checks cancelRequested as well as `ec`, since a cancel
    // can arrive after the step itself has succeeded.
    template <class WS>
    static asio::awaitable<bool> handshake(std::shared_ptr<Impl> self, WS& ws, const Target& target,
                                           std::chrono::steady_clock::time_point deadline) {
        boost::system::error_code ec;
        auto token = asio::redirect_error(asio::use_awaitable, ec);
        // The steps share one deadline: with 60 seconds allowed and 2 spent on lookup, connecting
        // gets 58. The floor of 1 ms keeps the limit positive when the deadline has already
        // passed.
        const auto remaining = [deadline] {
            return std::max(std::chrono::steady_clock::duration(std::chrono::milliseconds(1)),
                            deadline - std::chrono::steady_clock::now());
        };
        const auto fail = [&](const boost::system::error_code& error) {
            self->state = State::done;
            if (self->cancelRequested) {
                self->emit(WebSocketEvents::Cancelled{});
            } else {
                self->emit(WebSocketEvents::Error{mapError(error)});
            }
        };
        // Kept in the Impl rather than in this frame so that cancel() can reach a lookup in
        // progress.
        self->resolver.emplace(self->strand);
        const auto endpoints = co_await self->resolver->async_resolve(target.host, target.port, token);
        if (ec || self->cancelRequested) {
            fail(ec ? ec : asio::error::operation_aborted);
            co_return false;
        }
        auto& lowest = beast::get_lowest_layer(ws);
        lowest.expires_after(remaining());
        co_await lowest.async_connect(endpoints, token);
        if (ec || self->cancelRequested) {
            fail(ec ? ec : asio::error::operation_aborted);
            co_return false;
        }
        // Sends small messages without waiting to fill a packet. The result is not checked, and
        // the next await overwrites `ec`.
        lowest.socket().set_option(tcp::no_delay(true), ec);
        if constexpr (std::is_same_v<WS, TlsStream>) {
            lowest.expires_after(remaining());
            co_await ws.next_layer().async_handshake(asio::ssl::stream_base::client, token);
            if (ec || self->cancelRequested) {
                // mapError would call this a general TLS failure; the verify result tells a
                // rejected certificate from other handshake errors.
                if (ec && SSL_get_verify_result(ws.next_layer().native_handle()) != X509_V_OK) {
                    self->state = State::done;
                    self->emit(
                        WebSocketEvents::Error{urlError(URLError::serverCertificateUntrusted,
                                                        "The certificate for this server is invalid.")});
                } else {
                    fail(ec ? ec : asio::error::operation_aborted);
                }
                co_return false;
            }
        }
        // The websocket layer has timers of its own, so the TCP stream's timer is switched off
        // before they take over.
        lowest.expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = remaining();
        // Once open, a quiet connection is never timed out and no automatic pings are sent; the
        // request's time-out limits the opening only.
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws.set_option(timeouts);
        const auto headers = self->request.headers;
        // The decorator runs when the upgrade request is built. set() replaces a field of the same
        // name, so the last of two equal names stays.
        ws.set_option(websocket::stream_base::decorator([headers](websocket::request_type& request) {
            for (const auto& [name, value] : headers.pairs()) request.set(name, value);
        }));
        // The scheme's default port is left out: wss on 443 gives the bare host, wss on 8443 gives
        // the host followed by :8443.
        const std::string hostHeader =
            target.host + ((target.port == "443" && target.secure) || (target.port == "80" && !target.secure)
                               ? std::string()
                               : ":" + target.port);
        websocket::response_type response;
        co_await ws.async_handshake(response, hostHeader, target.target, token);
        if (ec || self->cancelRequested) {
            // The server answered in HTTP but refused the upgrade; its status goes into the text,
            // for example "The server answered 403 instead of opening the websocket."
            if (ec == websocket::error::upgrade_declined && !self->cancelRequested) {
                self->state = State::done;
                self->emit(WebSocketEvents::Error{
                    urlError(URLError::badServerResponse, "The server answered " +
                                                              std::to_string(response.result_int()) +
                                                              " instead of opening the websocket.")});
            } else {
                fail(ec ? ec : asio::error::operation_aborted);
            }
            co_return false;
        }
        HTTPHeaders responseHeaders;
        for (const auto& field : response) {
            responseHeaders.add(std::string(field.name_string()), std::string(field.value()));
        }
        self->state = State::open;
        self->emit(WebSocketEvents::Connected{std::move(responseHeaders)});
        // Installed before readLoop starts, so no control frame is missed. The stream holding this
        // callback belongs to the Impl, so a strong pointer here would form a cycle and the Impl
        // would never be freed. Beast answers pings itself; this only reports them.
        ws.control_callback(
            [weak = std::weak_ptr<Impl>(self)](websocket::frame_type kind, beast::string_view payload) {
                auto me = weak.lock();
                if (!me) return;
                if (kind == websocket::frame_type::ping)
                    me->emit(WebSocketEvents::Ping{std::string(payload)});
                if (kind == websocket::frame_type::pong)
                    me->emit(WebSocketEvents::Pong{std::string(payload)});
            });
        co_return true;
    }

    // Drives one connection from start to end. `self` is taken by value, so the Impl lives as long
    // as this coroutine, and `target` stays in its frame for the steps that refer to it.
    static asio::awaitable<void> run(std::shared_ptr<Impl> self) {
        const auto target = parseTarget(self->request.url);
        if (!target) {
            self->state = State::done;
            self->emit(WebSocketEvents::Error{urlError(URLError::badURL, "unsupported URL")});
            co_return;
        }
        // Zero or a negative value gives 60 seconds, and 7200 is cut to 3600; the cap also keeps
        // the conversion to clock ticks from overflowing.
        const double seconds =
            self->request.timeoutInterval > 0 ? std::min(self->request.timeoutInterval, 3600.0) : 60;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
        if (target->secure) {
            self->tls.emplace(asio::ssl::context::tls_client);
            // The system's trust, and the certificates trusted besides it.
            self->tls->set_default_verify_paths();
            if (const auto pem = Session::defaultTrustedCertificatesPem())
                TrustedCertificates::addToStore(SSL_CTX_get_cert_store(self->tls->native_handle()), *pem);
            self->tls->set_verify_mode(asio::ssl::verify_peer);
            self->secure = std::make_unique<TlsStream>(self->strand, *self->tls);
            self->configureTls(*self->secure, *target);
            if (!co_await handshake(self, *self->secure, *target, deadline)) co_return;
            // Sends what was written before the websocket opened; the writer then runs alongside
            // the reader on the same strand.
            self->pump();
            co_await readLoop(self, *self->secure);
        } else {
            self->plain = std::make_unique<PlainStream>(self->strand);
            if (!co_await handshake(self, *self->plain, *target, deadline)) co_return;
            self->pump();
            co_await readLoop(self, *self->plain);
        }
    }
};

// The copy has to come before the move, which holds only while `request_` is declared ahead of
// `impl_`, as members are initialised in declaration order.
WebSocket::WebSocket(URLRequest request)
    : request_(request), impl_(std::make_shared<Impl>(std::move(request))) {}

// Detaches first, so that the close below posts no event to a handler whose owner may be going
// away. The closing itself continues on the I/O thread.
WebSocket::~WebSocket() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->detached = true;
    }
    disconnect(1000);
}

void WebSocket::setCallbackQueue(Concurrency::ExecutorRef queue) {
    std::lock_guard lock(impl_->mutex);
    impl_->queue = std::move(queue);
}

void WebSocket::setOnEvent(EventHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handler = std::move(handler);
}

// Works once per object: a second call, or one after a disconnect, finds the state no longer idle
// and does nothing. The state changes before the coroutine is spawned, so two quick calls cannot
// both start one.
void WebSocket::connect() {
    asio::post(impl_->strand, [self = impl_] {
        if (self->state != Impl::State::idle) return;
        self->state = Impl::State::connecting;
        asio::co_spawn(self->strand, Impl::run(self), asio::detached);
    });
}

// On an open connection the close takes its place behind messages already queued, so those go out
// first.
void WebSocket::disconnect(std::uint16_t closeCode) {
    impl_->enqueue(Outgoing{Outgoing::Kind::close, {}, closeCode});
}

void WebSocket::writeBinary(std::string data) {
    impl_->enqueue(Outgoing{Outgoing::Kind::binary, std::move(data)});
}
void WebSocket::writeText(std::string text) {
    impl_->enqueue(Outgoing{Outgoing::Kind::text, std::move(text)});
}
void WebSocket::writePing(std::string data) {
    impl_->enqueue(Outgoing{Outgoing::Kind::ping, std::move(data)});
}

}  // namespace Net
