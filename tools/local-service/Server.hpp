#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A small server of ours that speaks the service's wire protocol on loopback, for tests and for
// running the app on one machine. Handlers run on the server's own thread.
namespace LocalService {

struct Request {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The peer's IP address.
    std::string remoteAddress;

    // Case-insensitive header lookup; empty when absent.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
};

struct Chunk {
    std::string bytes;
    std::chrono::milliseconds delayBefore{0};
    // Holds this chunk back until it returns true (asked every few milliseconds, on the server's
    // thread): a stream that stalls mid-body.
    std::function<bool()> holdUntil;
    // When set, gives the bytes at the moment they go out, in place of `bytes` (on the server's
    // thread); empty bytes send nothing.
    std::function<std::string()> produce;
    // When set and true (asked before the chunk's delay), the body ends there without this chunk or
    // those after it: a stream that was closed early does not wait out the rest of its pauses.
    std::function<bool()> endsBody;
};

struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // When set, the body goes out with chunked transfer encoding, one chunk at a time.
    bool streamed = false;
    std::vector<Chunk> chunks;
    // Waits before sending anything (time-out tests).
    std::chrono::milliseconds delay{0};
    // Closes the connection without an answer.
    bool dropConnection = false;
    // For streams: close the connection mid-body after the chunks, without the final chunk.
    bool abortAfterChunks = false;
    // Holds the answer back until this returns true (asked every few milliseconds, on the server's
    // thread), so that a test decides when a request ends.
    std::function<bool()> holdUntil;

    static Response json(std::string body, int status = 200);
    static Response text(std::string body, int status = 200, std::string contentType = "text/plain");
    static Response eventStream(std::vector<Chunk> chunks);
};

using Handler = std::function<Response(const Request&)>;

// The most body bytes a request may bring, decided from its head (its body still empty) on the
// server's thread.
using BodyLimit = std::function<std::uint64_t(const Request& head)>;

// One request as its bytes arrive: logged when its head is in, before its body is.
struct Transfer {
    // aborted: the peer went away (or stalled) before the end; refused: the body was too long for
    // the request and was not taken.
    enum class State { receiving, complete, aborted, refused };
    std::string method;
    std::string path;
    std::optional<std::uint64_t> contentLength;
    std::uint64_t received = 0;  // body bytes so far
    State state = State::receiving;
};

// The client end of one accepted websocket connection, as its handler sees it. Safe from any thread;
// frames go out in the order they were given.
class WebSocketPeer {
  public:
    virtual ~WebSocketPeer() = default;
    virtual void sendText(std::string text) = 0;
    virtual void sendBinary(std::string bytes) = 0;
    // The closing handshake with this code, after the frames already given.
    virtual void close(std::uint16_t code = 1000, std::string reason = {}) = 0;
    // Ends the TCP connection at once, without a closing handshake.
    virtual void drop() = 0;
};

// What happens on one accepted websocket connection; the calls come one at a time on the server's
// thread.
class WebSocketHandler {
  public:
    virtual ~WebSocketHandler() = default;
    virtual void onOpen(const std::shared_ptr<WebSocketPeer>& peer) { (void)peer; }
    virtual void onText(const std::string& text) { (void)text; }
    virtual void onBinary(const std::string& bytes) { (void)bytes; }
    // The connection ended, whichever side ended it and however.
    virtual void onClosed() {}
};

// Decides an upgrade request: a handler opens the websocket, a response refuses it.
using WebSocketAcceptor =
    std::function<std::variant<std::shared_ptr<WebSocketHandler>, Response>(const Request&)>;

// A certificate and key for the TLS listener; tests hand the certificate to the client as its CA.
struct TlsIdentity {
    std::string certificatePem;
    std::string privateKeyPem;

    // A fresh self-signed certificate for 127.0.0.1 and localhost.
    static TlsIdentity makeSelfSigned();
};

class Server {
public:
    struct Options {
        std::optional<TlsIdentity> tls;  // HTTPS when set, plain HTTP otherwise
        std::uint16_t port = 0;          // 0 picks a free port
        // How long a request's head may take to come in whole (the wait for the next request on a
        // kept-alive connection included), and how long its body or a websocket may go without a
        // byte (a websocket's peer is pinged first); past either the connection is closed. An answer
        // being written is never cut, however slowly its stream goes or is read.
        std::chrono::milliseconds readTimeout = std::chrono::seconds(60);
        // How long a TLS handshake may take.
        std::chrono::milliseconds handshakeTimeout = std::chrono::seconds(30);
    };

    Server();
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Exact method and path match; later routes for the same pair replace earlier ones.
    void route(std::string method, std::string path, Handler handler);
    // Every path that starts with the prefix and goes on (exact routes win; the longest prefix wins).
    void routePrefix(std::string method, std::string prefix, Handler handler);
    // Websocket upgrades of GET requests to this exact path; other requests to it go to the routes.
    void routeWebSocket(std::string path, WebSocketAcceptor acceptor);
    // Answers requests no route matches (default: 404 with an empty body).
    void fallback(Handler handler);

    std::uint16_t port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:<port>" or "https://…"

    // Reads the bodies of requests to `path` slowly: a pause before each read of at most 64 KiB.
    void throttleBodies(std::string path, std::chrono::milliseconds pause);
    // Bodies past the limit are answered with 413 and the connection is closed, without reading
    // them (256 MiB without a limit).
    void limitBodies(BodyLimit limit);

    // Every request whose head has arrived, in arrival order, with how much of its body came and
    // whether the peer went away before the end.
    std::vector<Transfer> transfers() const;
    std::vector<Transfer> transfersTo(std::string_view path) const;

    // Every request received so far, in arrival order.
    std::vector<Request> requests() const;
    std::vector<Request> requestsTo(std::string_view path) const;
    void clearRequests();

    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace LocalService
