#pragma once

// Private to platform/net: the state a Request shares with the network thread.

#include "platform/net/Request.hpp"
#include "platform/net/RequestInterceptor.hpp"

#include <any>
#include <chrono>
#include <mutex>
#include <vector>

namespace Net {

struct Request::State {
    using Clock = std::chrono::steady_clock;

    Kind kind;
    std::string id;
    Clock::time_point created = Clock::now();

    mutable std::mutex mutex;
    bool cancelled = false;
    bool finished = false;
    bool validate = false;
    // Made to wait for resume() before it goes to the network thread.
    bool deferred = false;
    std::optional<URLRequest> urlRequest;
    std::optional<HTTPURLResponse> response;
    std::optional<std::string> data;
    std::optional<RequestError> error;
    std::size_t retryCount = 0;
    double elapsed = 0;
    std::any context;

    struct DataHandler {
        Concurrency::ExecutorRef queue;
        DataRequest::Handler handler;
        bool serialize = false;
    };
    std::vector<DataHandler> dataHandlers;

    Concurrency::ExecutorRef streamQueue;
    std::function<void(const DataStreamRequest::Event&)> streamHandler;
    std::vector<DataStreamRequest::Event> pendingEvents;

    Concurrency::ExecutorRef progressQueue;
    std::function<void(long long, long long)> progressHandler;
    // The last progress seen, so that a handler attached after the transfer began still hears it.
    long long progressSent = 0;
    long long progressTotal = 0;

    // Set before the request starts; read by the network thread.
    std::shared_ptr<Interceptor> interceptor;
    std::optional<std::string> trustedCertificatesPem;  // the session's own, without the defaults
    std::vector<std::string> hostBoundHeaders;

    // Network thread only.
    HTTPHeaders parsingHeaders;
    long parsingStatus = 0;
    std::string currentURL;     // the URL the transfer under way was sent to
    bool skippingBody = false;  // the body of a redirect that will be followed
    Clock::time_point lastActivity = Clock::now();
    long long lastUploaded = -1;

    explicit State(Kind k);

    // Builds what one handler gets, applying validation and, when asked, byte serialisation.
    DataResponse makeResponse(bool serialize) const;
    // Under the lock: hands an event to the stream handler, or keeps it until one is set.
    void emitLocked(DataStreamRequest::Event event);
};

}  // namespace Net
