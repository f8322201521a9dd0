#pragma once

#include "platform/combine/Publisher.hpp"
#include "platform/net/Request.hpp"
#include "src/chat/ChatError.hpp"
#include "src/chat/CompletionChunk.hpp"
#include "src/chat/FrameClock.hpp"
#include "src/foundation/PauseableSubject.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// One streamed request as the stream engine consumes it: chunk batches on the main actor, at most
// one per display frame, ending once, normally or with one Http::ChatError.
struct CompletionChunkStream {
    using Batch = std::vector<ServerModels::Completion::Chunk>;
    using Subject = PauseableSubject<ServerModels::Completion::Chunk, Http::ChatError>;

    Combine::AnyPublisher<Batch, Http::ChatError> publisher;
    // Cancelling it ends the transfer; letting go of the subscription does not.
    std::shared_ptr<Net::DataStreamRequest> request;
    // Every chunk and the completion pass through it; pausing holds them back.
    std::shared_ptr<Subject> pauseable;
};

struct CompletionStreamOptions {
    // Paces the batches; the screen's display frames (StreamPresenter) when absent.
    std::shared_ptr<FrameClock> frameClock;
    // How often the heartbeat watchdog looks at the silence.
    std::chrono::milliseconds heartbeatCheckInterval{2000};
};

// Reads the response of `request` on its own serial queue: the head classifies it, event-stream
// bytes become chunks, a JSON body is decoded whole at its end. Watches the wait for the head
// (`responseTimeout`, whole seconds) and the silence between body bytes (the response header
// "x-vt-sse-heartbeat-timeout-secs", 10 seconds by default). Call on the main actor. Cancelling the
// subscription does not cancel the transfer: the caller cancels the request.
CompletionChunkStream completionChunkPublisher(const std::shared_ptr<Net::DataStreamRequest>& request,
                                               std::optional<double> responseTimeout,
                                               CompletionStreamOptions options = {});

// "x-vt-sse-heartbeat-timeout-secs" read as seconds: the whole value must be a plain number.
double heartbeatLimit(const std::optional<std::string>& headerValue);
