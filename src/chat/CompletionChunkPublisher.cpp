/*
 * Turns the events of one HTTP transfer into chunk batches for a subscriber on the main actor.
 * Transfer events run on a serial queue, where the head decides the body kind and the bytes are
 * either framed as server-sent events or gathered as JSON. Results are posted to the main actor,
 * held there until a subscriber exists, then pass through the subject and a per-frame batcher.
 * Handlers, timers and reports share one state object: its locked fields cross executors, the
 * others stay on one executor or are set before the event handler is installed.
 */
#include "src/chat/CompletionChunkPublisher.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "src/chat/SseMessage.hpp"
#include "src/chat/StreamPresenter.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/LockedVariable.hpp"
#include "src/network/RequestFacts.hpp"
#include "src/network/ResponseMeta.hpp"

#include <atomic>
#include <charconv>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

// GCC 12 at -O3 wrongly sees the moved-from members of the error variant as uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

using ServerModels::Completion::Chunk;
using Batch = CompletionChunkStream::Batch;
using Subject = CompletionChunkStream::Subject;
using Completion = Combine::Completion<Http::ChatError>;

// The values one request's handlers, timers and reports share.
struct CompletionStreamState {
    // Written by the head handler, read later by the queue, the timers and the reports.
    LockedVariable<std::optional<Http::ContentType>> contentType{std::nullopt};
    // Starts at 200, so a transfer that ends without a head or an error passes isSuccess() and
    // becomes the missing content type failure, not an HTTP error.
    LockedVariable<long> statusCode{200};
    Foundation::Data body;    // a JSON body; the "vtrl.sse" queue only
    SseFrameBuffer events;    // an event stream's unframed bytes; the "vtrl.sse" queue only
    LockedVariable<std::string> traceId{""};
    LockedVariable<std::string> cfRayId{""};
    LockedVariable<std::string> servedBy{""};
    LockedVariable<std::string> hwcRay{""};
    const double startTime = Concurrency::currentMediaTime();
    // Only non-empty bytes renew it, so before the first byte the silence counts from the creation
    // of this state, not from the head. With a limit of 10 s and a head at 9 s, the first check at
    // 11 s already fails the stream.
    LockedVariable<double> lastDataTime{startTime};
    // Empty when no response timeout was asked for. It is filled before the timer and the event
    // handler are set up and never emptied, so both may test or dereference it without a lock
    // around the optional.
    std::optional<LockedVariable<bool>> responseReceived;
    LockedVariable<std::int64_t> globalCode{0};
    // Set by whichever comes first, the head of an event stream or the completion, so the response
    // is reported once.
    LockedVariable<bool> responseReported{false};
    // Set when the transfer has ended: the heartbeat watchdog stops then.
    LockedVariable<bool> transferEnded{false};

    // Main actor only. The transfer starts before the engine's task subscribes: what arrives until
    // then waits here, in order, and goes on when the subscriber comes.
    bool subscribed = false;
    std::vector<Chunk> heldChunks;
    std::optional<Completion> heldCompletion;

    std::string path;
    std::string clientTraceId;
    // Weak, so this state does not keep the subject alive: once the publisher and the stream's
    // owner let go, deliveries are dropped.
    std::weak_ptr<Subject> subject;
    // Weak because the handler given to the request captures this state; a strong pointer back
    // could keep both alive.
    std::weak_ptr<Net::DataStreamRequest> request;
    std::chrono::milliseconds heartbeatCheckInterval{2000};

    Http::BizResponseError::Ids ids() const { return {traceId.value(), cfRayId.value(), hwcRay.value()}; }

    // What the reports say about the request now.
    Http::RequestFacts facts() const {
        Http::RequestFacts f;
        f.path = path;
        f.status = statusCode.value();
        f.traceId = traceId.value();
        f.cfRayId = cfRayId.value();
        f.hwcRay = hwcRay.value();
        f.servedBy = servedBy.value();
        f.clientTraceId = clientTraceId;
        return f;
    }
};

// A missing request or a URL that does not parse gives an empty path, which the reports then
// carry.
std::string urlPath(const std::optional<Net::URLRequest>& request) {
    if (!request) return "";
    const auto url = Foundation::URL::fromString(request->url);
    return url ? url->percentEncodedPath() : "";
}

// On the main actor: to the subject, or held until it has its subscriber.
void deliver(CompletionStreamState& state, const std::vector<Chunk>& chunks) {
    // The locked pointer keeps the subject alive through the loop, even if a receiver lets go of
    // the last other owner.
    const auto held = state.subject.lock();
    if (!held) return;
    if (!state.subscribed) {
        state.heldChunks.insert(state.heldChunks.end(), chunks.begin(), chunks.end());
        return;
    }
    for (const auto& chunk : chunks) held->receive(chunk);
}

void deliver(CompletionStreamState& state, const Completion& completion) {
    const auto held = state.subject.lock();
    if (!held) return;
    if (!state.subscribed) {
        if (!state.heldCompletion) state.heldCompletion = completion;  // the first one ends the stream
        return;
    }
    held->receive(completion);
}

// The subscriber is attached: what waited goes on, in order.
void releaseHeld(CompletionStreamState& state) {
    if (state.subscribed) return;
    // Set before delivering: otherwise deliver() would put the same items back on hold. A later
    // subscriber finds it set and gets nothing from the hold.
    state.subscribed = true;
    // Chunks go before the completion, since nothing can follow the completion.
    deliver(state, std::exchange(state.heldChunks, {}));
    if (auto completion = std::exchange(state.heldCompletion, std::nullopt)) deliver(state, *completion);
}

// Chunks and completions reach the subject on the main actor, in the order they were sent.
void send(const std::shared_ptr<CompletionStreamState>& state, std::vector<Chunk> chunks) {
    if (chunks.empty()) return;
    Concurrency::MainActor::post([state, chunks = std::move(chunks)] { deliver(*state, chunks); });
}

void complete(const std::shared_ptr<CompletionStreamState>& state, Completion completion) {
    Concurrency::MainActor::post([state, completion = std::move(completion)] { deliver(*state, completion); });
}

void fail(const std::shared_ptr<CompletionStreamState>& state, Http::ChatError error) {
    complete(state, Completion::failure(std::move(error)));
}

// Whole seconds, the fraction dropped; bounded so that any header value converts.
std::int64_t wholeSeconds(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(seconds > 0)) return 0;
    // Casting a double outside the integer's range is undefined, hence the cap. 12.9 gives 12, -3
    // gives 0, 1e300 gives 1e12.
    return seconds >= 1e12 ? std::int64_t{1'000'000'000'000} : static_cast<std::int64_t>(seconds);
}

bool isSuccess(long status) { return status >= 200 && status <= 299; }

// Neither JSON nor an event stream: an HTTP error when the status says so, else the client's
// validation failure for a missing content type.
Http::ChatError unusableResponseError(const CompletionStreamState& state) {
    const long status = state.statusCode.value();
    if (!isSuccess(status)) {
        return Http::ChatError::otherError(Http::BizResponseError::HttpError{status, state.ids()});
    }
    // The transfer itself may have gone well, so there is no transport error to pass on and one is
    // built here.
    Net::RequestError validation;
    validation.kind = Net::RequestError::Kind::responseValidationFailed;
    validation.reason = R"(missingContentType(acceptableContentTypes: ["application/json", "text/event-stream"]))";
    return Http::ChatError::otherError(Http::BizResponseError::AfError{std::move(validation), state.ids()});
}

// The first non-empty piece between dashes: "8a1b-XYZ" gives "8a1b", "-XYZ" gives "XYZ", and "--"
// or a missing header gives an empty string.
std::string firstRayPiece(const std::optional<std::string>& header) {
    if (!header) return "";
    std::string_view text = *header;
    while (!text.empty()) {
        const auto dash = text.find('-');
        const auto piece = text.substr(0, dash);
        if (!piece.empty()) return std::string(piece);
        if (dash == std::string_view::npos) break;
        text.remove_prefix(dash + 1);
    }
    return "";
}

std::vector<Chunk> chunksOf(std::vector<SseMessage> messages) {
    std::vector<Chunk> chunks;
    chunks.reserve(messages.size());
    for (auto& message : messages) chunks.push_back(Chunk::fromSseMessage(std::move(message)));
    return chunks;
}

// Truncated to whole milliseconds and never negative.
std::int64_t elapsedMilliseconds(double since) {
    const double ms = (Concurrency::currentMediaTime() - since) * 1000.0;
    return ms > 0 ? static_cast<std::int64_t>(ms) : 0;
}

void reportHttpResponse(const std::shared_ptr<CompletionStreamState>& state) {
    bool first = false;
    // Test and set happen under one lock because the callers run on different executors: the
    // serial queue for an event stream's head, the main actor for a completion. The report itself
    // is sent after the lock is released.
    state->responseReported.withLock([&](bool& reported) {
        first = !reported;
        reported = true;
    });
    if (!first) return;
    VTEvent::PropertyMap p;
    p["http_request_path"] = state->path;
    p["http_trace_id"] = state->traceId.value();
    p["http_status_code"] = std::int64_t{state->statusCode.value()};
    p["cf_ray_id"] = state->cfRayId.value();
    p["hwc_ray"] = state->hwcRay.value();
    p["http_client_trace_id"] = state->clientTraceId;
    p["http_response_body"] = "";
    p["http_served_by"] = state->servedBy.value();
    p["http_response_error_type"] = "none";
    p["http_response_error_custom_code"] = state->globalCode.value();
    p["http_response_error_custom_key"] = "";
    p["http_response_error_custom_description"] = "";
    // For an event stream this is the time to the head; for other responses it is the time until
    // the completion reaches the subscriber.
    p["time_elapsed"] = elapsedMilliseconds(state->startTime);
    VTEvent::send("http_response", p);
}

void reportBizFailure(const CompletionStreamState& state, std::int64_t bizCode) {
    VTEvent::PropertyMap p;
    p["http_request_path"] = state.path;
    p["http_biz_code"] = bizCode;
    p["http_trace_id"] = state.traceId.value();
    p["cf_ray_id"] = state.cfRayId.value();
    p["hwc_ray"] = state.hwcRay.value();
    p["http_status_code"] = std::int64_t{state.statusCode.value()};
    p["http_client_trace_id"] = state.clientTraceId;
    VTEvent::send("http_request_biz_failure", p);
}

// The body goes through the reports' excerpt: cut, and cleared of token-like values.
Http::ChatError::ReportBadResponseData badResponseReporter(
    const std::shared_ptr<CompletionStreamState>& state) {
    // The reporter owns the state, so it still works after the transfer has ended, and it reads
    // the facts when called, not when made. A missing body is reported as empty text.
    return [state](const std::optional<Foundation::Data>& body,
                   VTEvent::Properties::HttpBadResponseDataType type, const std::string& description) {
        Http::reportBadResponseData(body ? std::string(body->view()) : std::string(), type, description,
                                    state->facts());
    };
}

// Each call schedules one check, which schedules the next until the transfer ends, the request is
// gone or the limit is passed. A silence is noticed only at a check, so with a limit of 10 s and
// an interval of 2 s the failure comes roughly 10 to 12 s after the last byte.
void startHeartbeatWatchdog(const std::shared_ptr<CompletionStreamState>& state, double limit) {
    Concurrency::scheduleAfter(Concurrency::globalExecutor(), state->heartbeatCheckInterval, [state, limit] {
        const auto request = state->request.lock();
        if (!request || state->transferEnded.value()) return;
        if (Concurrency::currentMediaTime() - state->lastDataTime.value() > limit) {
            // Posted before the cancel: if the cancelled transfer then reports its own error, that
            // one comes second, and both the held completion and the batcher keep only the first.
            fail(state, Http::ChatError::heartbeatTimeout(state->traceId.value(), wholeSeconds(limit)));
            request->cancel();
            return;
        }
        startHeartbeatWatchdog(state, limit);
    });
}

void startResponseTimeout(const std::shared_ptr<CompletionStreamState>& state, double timeout) {
    // The cap keeps the delay convertible to finer clock units: 1e9 s is 1e18 ns and fits in 64
    // bits, 1e12 s would not. Fractions are dropped, so 2.9 waits 2 s and 0.5 does not wait.
    const auto seconds = std::chrono::seconds(std::min<std::int64_t>(wholeSeconds(timeout), 1'000'000'000));
    Concurrency::MainActor::postAfter(seconds, [state] {
        const auto request = state->request.lock();
        if (!request) return;
        // The timer is not cancelled when the head comes; it fires anyway and finds the flag set.
        // Any head counts as a response, an error status too.
        if (!state->responseReceived->value()) {
            fail(state, Http::ChatError::responseTimeout());
            request->cancel();
        }
    });
}

void handleHead(const std::shared_ptr<CompletionStreamState>& state, const Net::HTTPURLResponse& head) {
    // Done first, so that the response timer on the main actor does not fire while the rest of the
    // head is being handled.
    if (state->responseReceived) state->responseReceived->setValue(true);
    // Status and ids are stored before the body kind is chosen, because the response chunk, the
    // errors and the report below read them from the state.
    state->statusCode.setValue(head.statusCode);
    state->traceId.setValue(head.value("x-vt-trace-id").value_or(""));
    state->cfRayId.setValue(firstRayPiece(head.value("cf-ray")));
    state->servedBy.setValue(head.value("x-vt-served-by").value_or(""));
    state->hwcRay.setValue(head.value("hwc-ray").value_or(""));
    const std::string type = head.value("Content-Type").value_or("");
    const auto responseChunk = [&](Http::ContentType kind) {
        return Chunk(ServerModels::Completion::HttpResponseChunk{kind, state->traceId.value(), state->startTime});
    };
    // A substring search, so parameters such as "application/json; charset=utf-8" do not matter.
    if (type.find("application/json") != std::string::npos) {
        state->contentType.setValue(Http::ContentType::json);
        send(state, {responseChunk(Http::ContentType::json)});
    } else if (type.find("text/event-stream") != std::string::npos) {
        state->contentType.setValue(Http::ContentType::stream);
        // Sent before any body bytes are parsed, so the response chunk is the first one the
        // subscriber sees.
        send(state, {responseChunk(Http::ContentType::stream)});
        // Only event streams are watched for silence; a JSON body has no such limit here.
        startHeartbeatWatchdog(state, heartbeatLimit(head.value("x-vt-sse-heartbeat-timeout-secs")));
        reportHttpResponse(state);
    } else {
        state->contentType.setValue(Http::ContentType::invalid);
        fail(state, unusableResponseError(*state));
        if (const auto request = state->request.lock()) request->cancel();
    }
}

void handleBytes(const std::shared_ptr<CompletionStreamState>& state, const std::string& bytes) {
    // An empty piece is no sign of life and does not put off the heartbeat timeout.
    if (!bytes.empty()) state->lastDataTime.setValue(Concurrency::currentMediaTime());
    // Bytes that come before a content type is known are gathered like JSON.
    switch (state->contentType.value().value_or(Http::ContentType::json)) {
        case Http::ContentType::stream: {
            // Without a subject nobody can receive the chunks, so parsing is skipped.
            if (state->subject.expired()) return;
            // The false says that more may follow: an incomplete frame stays in the state's buffer
            // until later bytes or the end of the transfer.
            auto messages = SseMessage::parse(Foundation::Data(bytes.data(), bytes.size()), false, state->events);
            send(state, chunksOf(std::move(messages)));
            return;
        }
        case Http::ContentType::invalid:
            // May repeat the failure already sent for the head; the receivers keep the first and
            // ignore the rest.
            if (!state->subject.expired()) fail(state, unusableResponseError(*state));
            return;
        case Http::ContentType::json: state->body.append(std::string_view(bytes)); return;
    }
}

// Every path ends in a failure, because a JSON body means that no event stream came. The checks go
// from the outside in: HTTP status, decoding, global code, then business code. A 503 is thus an
// HttpError whatever its body says, while a 200 with code 0 becomes responseIsJson, which carries
// the body and a reporter for the receiver to work with.
void handleJsonEnd(const std::shared_ptr<CompletionStreamState>& state) {
    using Error = Http::BizResponseError;
    const long status = state->statusCode.value();
    if (!isSuccess(status)) {
        return fail(state, Http::ChatError::otherError(Error::HttpError{status, state->ids()}));
    }
    const auto meta = Http::decodeResponseMeta(state->body.view());
    if (!meta) {
        return fail(state, Http::ChatError::otherError(Error::BizDecodeError{meta.error(), state->ids()}));
    }
    // Stored before the failure is posted, since the response report sent with the completion
    // reads it.
    state->globalCode.setValue(meta->code);
    if (meta->code != 0) {
        return fail(state, Http::ChatError::otherError(Error::GlobalCodeError{
                               meta->code, meta->msg, Http::GlobalErrorData{std::string(state->body.view())},
                               state->ids()}));
    }
    // A missing code, 0 and 22 go unreported; the failure below carries the business code either
    // way.
    if (meta->bizCode && *meta->bizCode != 0 && *meta->bizCode != 22) reportBizFailure(*state, *meta->bizCode);
    fail(state, Http::ChatError::responseIsJson(status, meta->bizCode, state->body, state->traceId.value(),
                                                badResponseReporter(state)));
}

void handleEnd(const std::shared_ptr<CompletionStreamState>& state, const Net::DataStreamRequest::Complete& end) {
    // Set before anything is posted, so that a later watchdog check does not add a heartbeat
    // failure.
    state->transferEnded.setValue(true);
    // A transport error comes before the body kind: what was gathered or left unframed is not
    // looked at.
    if (end.error) {
        return fail(state,
                    Http::ChatError::otherError(Http::BizResponseError::AfError{*end.error, state->ids()}));
    }
    const auto type = state->contentType.value();
    if (type == Http::ContentType::stream) {
        if (state->subject.expired()) return;
        // The true marks the end of input, so the parser can give out what is still buffered.
        // These chunks are posted before the completion and therefore arrive before it.
        send(state, chunksOf(SseMessage::parse(std::nullopt, true, state->events)));
        complete(state, Completion::finished());
        return;
    }
    if (type == Http::ContentType::json) return handleJsonEnd(state);
    // Reached when the content type was unusable or no head ever came.
    fail(state, unusableResponseError(*state));
}

// Collects the chunks of one frame and hands them on as one batch. A completion first hands on
// what is left, so no chunk is lost to it. Without a clock (no screen) every chunk is a batch.
class ChunkBatcher : public std::enable_shared_from_this<ChunkBatcher> {
public:
    // A null clock turns batching off. The object must be owned by a shared_ptr, because add()
    // hands the clock a weak pointer to itself.
    ChunkBatcher(Combine::Subscriber<Batch, Http::ChatError> downstream, std::shared_ptr<FrameClock> clock)
        : downstream_(std::move(downstream)), clock_(std::move(clock)) {}

    void add(const Chunk& chunk) {
        if (done_) return;
        pending_.push_back(chunk);
        if (!clock_) return flush();
        // The first chunk of a batch starts the frames; further chunks before the next frame only
        // join the pending ones.
        if (!frames_.isActive()) {
            // Weak, because the batcher owns this subscription and a strong capture would be a
            // cycle.
            frames_ = clock_->onEachFrame([weak = weak_from_this()] {
                if (const auto self = weak.lock()) self->frame();
            });
        }
    }

    void complete(const Completion& completion) {
        if (done_) return;
        // Set before the flush, which calls out to the subscriber: a completion or chunk that
        // arrives during that call is then ignored.
        done_ = true;
        frames_.cancel();
        flush();
        if (downstream_.receiveCompletion) downstream_.receiveCompletion(completion);
    }

    // Unlike complete(), drops the pending chunks without handing them on.
    void cancel() {
        done_ = true;
        frames_.cancel();
        pending_.clear();
    }

private:
    // The frames stop with each batch: a display link left running would have the screen drawn
    // again on the next frame with nothing new. The next chunk starts them again.
    void frame() {
        frames_.cancel();
        flush();
    }

    void flush() {
        if (pending_.empty()) return;
        Batch batch;
        // Swapped out before the call, so a chunk added while the subscriber runs goes into a
        // fresh batch and none is delivered twice.
        batch.swap(pending_);
        if (downstream_.receiveValue) downstream_.receiveValue(batch);
    }

    Combine::Subscriber<Batch, Http::ChatError> downstream_;
    std::shared_ptr<FrameClock> clock_;
    Combine::AnyCancellable frames_;
    Batch pending_;
    bool done_ = false;
};

}  // namespace

double heartbeatLimit(const std::optional<std::string>& headerValue) {
    if (!headerValue || headerValue->empty()) return 10.0;
    const std::string& text = *headerValue;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "15" gives 15 and "2.5" gives 2.5. "15s" leaves a rest, " 15" does not parse because
    // from_chars skips no spaces, and "inf" is not finite: all of these give 10.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 10.0;
    return value;
}

CompletionChunkStream completionChunkPublisher(const std::shared_ptr<Net::DataStreamRequest>& request,
                                               std::optional<double> responseTimeout,
                                               CompletionStreamOptions options) {
    auto subject = Subject::make();
    auto state = std::make_shared<CompletionStreamState>();
    state->subject = subject;
    state->request = request;
    state->heartbeatCheckInterval = options.heartbeatCheckInterval;
    state->path = urlPath(request->request());
    state->clientTraceId = request->id();
    if (responseTimeout) {
        // Filled before the timer starts, which dereferences it, and before the handler is
        // installed, which tests it from another queue.
        state->responseReceived.emplace(false);
        startResponseTimeout(state, *responseTimeout);
    }

    // A serial executor keeps the events in order and lets the body and the frame buffer go
    // without locks. The state must be complete by now, as events may come at once.
    request->responseStream(Concurrency::makeSerialExecutor("vtrl.sse"),
                            [state](const Net::DataStreamRequest::Event& event) {
                                if (const auto* head = std::get_if<Net::DataStreamRequest::Head>(&event)) {
                                    handleHead(state, head->response);
                                } else if (const auto* chunk = std::get_if<Net::DataStreamRequest::Chunk>(&event)) {
                                    handleBytes(state, chunk->bytes);
                                } else {
                                    handleEnd(state, std::get<Net::DataStreamRequest::Complete>(event));
                                }
                            });

    // The clock is chosen now, not on subscription, so each subscriber of this publisher gets the
    // same one.
    auto clock = options.frameClock ? options.frameClock : StreamPresenter::shared()->frameClock();
    Combine::AnyPublisher<Batch, Http::ChatError> publisher(
        [subject, state, clock](Combine::Subscriber<Batch, Http::ChatError> downstream) {
            // Each subscription has its own batcher, and with it its own pending chunks and end.
            auto batcher = std::make_shared<ChunkBatcher>(std::move(downstream), clock);
            auto upstream = subject->subscribe(Combine::Subscriber<Chunk, Http::ChatError>{
                [batcher](const Chunk& chunk) { batcher->add(chunk); },
                [batcher, state](const Completion& completion) {
                    // Covers the responses that were not reported at their head, such as JSON and
                    // failures; for an event stream it does nothing.
                    reportHttpResponse(state);
                    batcher->complete(completion);
                }});
            // Must follow the subscription: released earlier, the held items would go to a subject
            // without this receiver.
            releaseHeld(*state);
            auto link = std::make_shared<Combine::AnyCancellable>(std::move(upstream));
            return Combine::AnyCancellable([link, batcher] {
                // The link is cut first, so that no chunk reaches the batcher while it is being
                // cleared.
                link->cancel();
                batcher->cancel();
            });
        });
    return CompletionChunkStream{std::move(publisher), request, std::move(subject)};
}
