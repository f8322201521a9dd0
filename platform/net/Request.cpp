/*
 * Holds the caller's side of a request: its state, its handlers, and the calls that start or
 * cancel it through the shared Engine. Fields that change during a transfer are read and written
 * under the State's mutex, and handlers run as tasks posted to the queue they came with. Handlers
 * may be added late: a finished request answers a data handler at once, and stream events and
 * upload progress are kept for replay.
 */
#include "platform/net/Request.hpp"

#include "platform/net/Engine.hpp"
#include "platform/net/RequestState.hpp"

#include <random>
#include <utility>

namespace Net {

namespace {

std::string makeUppercaseUuid() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::uint64_t hi = rng(), lo = rng();
    // Puts the version digit 4 at the start of the third group; the next line sets the top two
    // bits to 10, so the fourth group starts with 8, 9, A or B.
    hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;
    lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    // 32 hex digits, 4 hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
    return text;
}

}  // namespace

Request::State::State(Kind k) : kind(k), id(makeUppercaseUuid()) {}

// Call with the mutex held, as addDataHandler() does. The checks go in order: a transfer error
// wins over a bad status, and that over an empty body. Errors found here go into the returned copy
// only, so error() does not show them.
DataResponse Request::State::makeResponse(bool serialize) const {
    DataResponse r{urlRequest, response, data, error, elapsed, retryCount};
    if (r.error) return r;
    // With validate set, 404 fails here; without it, a 404 that has a body passes as a success.
    if (validate && response && (response->statusCode < 200 || response->statusCode > 299)) {
        RequestError e;
        e.kind = RequestError::Kind::responseValidationFailed;
        e.unacceptableStatusCode = response->statusCode;
        r.error = e;
        return r;
    }
    // Having no body is normal for 204, 205 and HEAD; elsewhere it is an error, but only for
    // handlers that asked for data.
    if (serialize && (!data || data->empty())) {
        const bool emptyAllowed = (response && (response->statusCode == 204 || response->statusCode == 205)) ||
                                  (urlRequest && urlRequest->method == HTTPMethod::head);
        if (!emptyAllowed) {
            RequestError e;
            e.kind = RequestError::Kind::responseSerializationFailed;
            e.serializationReason = RequestError::SerializationReason::inputDataNilOrZeroLength;
            r.error = e;
        }
    }
    return r;
}

// Call with the mutex held. Events that arrive before a handler is set wait in pendingEvents, in
// order.
void Request::State::emitLocked(DataStreamRequest::Event event) {
    if (!streamHandler) {
        pendingEvents.push_back(std::move(event));
        return;
    }
    streamQueue->post([handler = streamHandler, event = std::move(event)] { handler(event); });
}

Request::Request(Kind kind) : state_(std::make_unique<State>(kind)) {}

// Defined here because deleting the State through unique_ptr needs its full type.
Request::~Request() = default;

const std::string& Request::id() const { return state_->id; }

void Request::setContext(std::any context) {
    std::lock_guard lock(state_->mutex);
    state_->context = std::move(context);
}

std::any Request::context() const {
    std::lock_guard lock(state_->mutex);
    return state_->context;
}

Request::Kind Request::kind() const { return state_->kind; }

void Request::cancel() {
    bool neverSent = false;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->finished || state_->cancelled) return;
        state_->cancelled = true;
        // Clearing deferred under the lock settles a race with resume(): whichever comes first
        // takes the request, so it is either ended here or submitted, not both.
        neverSent = std::exchange(state_->deferred, false);
    }
    // A request still waiting for resume() is on no list of the network thread: it ends here.
    if (neverSent) {
        Engine::shared().finishWithoutTransfer(shared_from_this(), RequestError::cancelled());
        return;
    }
    Engine::shared().wake();
}

void Request::resume() {
    {
        std::lock_guard lock(state_->mutex);
        // A second resume(), or one after cancel(), finds deferred cleared and does nothing.
        if (!state_->deferred) return;
        state_->deferred = false;
    }
    Engine::shared().submit(shared_from_this());
}

bool Request::isCancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

bool Request::isFinished() const {
    std::lock_guard lock(state_->mutex);
    return state_->finished;
}

std::optional<URLRequest> Request::request() const {
    std::lock_guard lock(state_->mutex);
    return state_->urlRequest;
}

std::optional<HTTPURLResponse> Request::response() const {
    std::lock_guard lock(state_->mutex);
    return state_->response;
}

std::optional<RequestError> Request::error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

std::size_t Request::retryCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->retryCount;
}

namespace {

void addDataHandler(Request::State& state, Concurrency::ExecutorRef queue, DataRequest::Handler handler,
                    bool serialize) {
    std::lock_guard lock(state.mutex);
    // The check and the push below share one lock, so the request cannot be marked finished under
    // that lock in between and leave the handler unnoticed. The response is built now, so a later
    // validate() does not alter it.
    if (state.finished) {
        queue->post([response = state.makeResponse(serialize), handler = std::move(handler)]() mutable {
            handler(std::move(response));
        });
        return;
    }
    state.dataHandlers.push_back({std::move(queue), std::move(handler), serialize});
}

}  // namespace

DataRequest& DataRequest::response(Concurrency::ExecutorRef queue, Handler handler) {
    addDataHandler(*state_, std::move(queue), std::move(handler), false);
    return *this;
}

DataRequest& DataRequest::responseData(Concurrency::ExecutorRef queue, Handler handler) {
    addDataHandler(*state_, std::move(queue), std::move(handler), true);
    return *this;
}

DataRequest& DataRequest::validate() {
    std::lock_guard lock(state_->mutex);
    state_->validate = true;
    return *this;
}

UploadRequest::UploadRequest() : DataRequest(Kind::upload) {}

UploadRequest& UploadRequest::uploadProgress(Concurrency::ExecutorRef queue,
                                             std::function<void(long long, long long)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->progressQueue = std::move(queue);
    state_->progressHandler = std::move(handler);
    // Gives a late handler the latest progress at once, so it need not wait for the next change.
    // Nothing is replayed while no byte has been sent.
    if (state_->progressSent > 0) {
        state_->progressQueue->post([handler = state_->progressHandler, sent = state_->progressSent,
                                     total = state_->progressTotal] { handler(sent, total); });
    }
    return *this;
}

DataStreamRequest::DataStreamRequest() : Request(Kind::stream) {}

DataStreamRequest& DataStreamRequest::responseStream(Concurrency::ExecutorRef queue,
                                                     std::function<void(const Event&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->streamQueue = std::move(queue);
    state_->streamHandler = std::move(handler);
    // The handler is already set, so emitLocked() posts these events. They are moved out first
    // because with an empty handler it would push them back into pendingEvents during the loop.
    // Holding the lock throughout keeps newer events from overtaking them.
    auto pending = std::move(state_->pendingEvents);
    state_->pendingEvents.clear();
    for (auto& event : pending) state_->emitLocked(std::move(event));
    return *this;
}

}  // namespace Net
