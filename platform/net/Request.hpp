#pragma once

#include "platform/concurrency/Executor.hpp"
#include "platform/net/HTTPURLResponse.hpp"
#include "platform/net/RequestError.hpp"
#include "platform/net/URLRequest.hpp"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace Net {

class Engine;
class Session;

// What a finished data or upload request hands its response handlers.
struct DataResponse {
    std::optional<URLRequest> request;          // as last sent
    std::optional<HTTPURLResponse> response;    // absent when no HTTP response arrived
    std::optional<std::string> data;            // absent when the answer has no body (204, 205, 304, HEAD)
    std::optional<RequestError> error;          // transport, validation or serialisation error
    double elapsed = 0;                         // seconds from creation to completion
    std::size_t retryCount = 0;
};

// One request of a Session. Requests start as soon as they are made and stay alive, held by the
// session, until they finish; cancel() works from any thread at any time.
class Request : public std::enable_shared_from_this<Request> {
public:
    enum class Kind { data, stream, upload };
    virtual ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // The request's own id: an upper-case UUID.
    const std::string& id() const;
    Kind kind() const;

    void cancel();
    // Sends a request that was made to wait (Session::Start::onResume); nothing for any other.
    void resume();
    bool isCancelled() const;
    bool isFinished() const;

    std::optional<URLRequest> request() const;
    std::optional<HTTPURLResponse> response() const;
    std::optional<RequestError> error() const;
    std::size_t retryCount() const;

    // Whatever the maker of the request wants to carry with it (who asked for it, for example).
    void setContext(std::any context);
    std::any context() const;

    struct State;  // shared with the engine

protected:
    explicit Request(Kind kind);
    std::unique_ptr<State> state_;
    friend class Engine;
    friend class Session;
};

class DataRequest : public Request {
public:
    // Made by Session only.
    explicit DataRequest(Kind kind = Kind::data) : Request(kind) {}

    // Each handler gets a response of its own, which it may take apart (a large body is moved, not copied).
    using Handler = std::function<void(DataResponse&&)>;

    // Raw outcome: the transport error if any, the head and the body as received.
    // The handler runs exactly once on `queue`: when the request finishes, or at once when it has.
    DataRequest& response(Concurrency::ExecutorRef queue, Handler handler);
    // The response as bytes: like response(), and a body-less answer (other than 204, 205 or to HEAD)
    // becomes the empty-input serialisation error.
    DataRequest& responseData(Concurrency::ExecutorRef queue, Handler handler);
    // From now on, statuses outside 200-299 are a validation error in what the handlers get.
    DataRequest& validate();

};

class UploadRequest final : public DataRequest {
public:
    UploadRequest();
    // Bytes sent so far and the total, on `queue`, as the upload moves.
    UploadRequest& uploadProgress(Concurrency::ExecutorRef queue, std::function<void(long long, long long)> handler);
};

class DataStreamRequest final : public Request {
public:
    DataStreamRequest();
    struct Head {
        HTTPURLResponse response;
    };
    struct Chunk {
        std::string bytes;
    };
    struct Complete {
        std::optional<URLRequest> request;
        std::optional<HTTPURLResponse> response;
        std::optional<RequestError> error;
    };
    using Event = std::variant<Head, Chunk, Complete>;

    // Events in order: the head (when one arrives), the body chunks as they arrive, then Complete
    // exactly once. Events that came before the handler was set are delivered first. One handler;
    // `queue` must be serial (the main actor or an actor's executor) so the order holds.
    DataStreamRequest& responseStream(Concurrency::ExecutorRef queue, std::function<void(const Event&)> handler);
};

}  // namespace Net
