#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

    static Response json(std::string body, int status = 200);
    static Response text(std::string body, int status = 200, std::string contentType = "text/plain");
    static Response eventStream(std::vector<Chunk> chunks);
};

using Handler = std::function<Response(const Request&)>;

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
    };

    Server();
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Exact method and path match; later routes for the same pair replace earlier ones.
    void route(std::string method, std::string path, Handler handler);
    // Answers requests no route matches (default: 404 with an empty body).
    void fallback(Handler handler);

    std::uint16_t port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:<port>" or "https://…"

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
