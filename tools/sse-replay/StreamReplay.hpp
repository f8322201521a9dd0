#pragma once

#include "src/chat/ChunkDispatcher.hpp"
#include "src/chat/CompletionChunk.hpp"
#include "src/chat/SseFrameBuffer.hpp"
#include "src/models/AppModels/Session.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SseReplay {

// A fresh conversation holding a local prompt under the virtual root and its local placeholder answer.
struct LocalRound {
    std::shared_ptr<AppModels::Session> session;
    std::shared_ptr<AppModels::Message> user;
    std::shared_ptr<AppModels::Message> agent;

    static LocalRound make(std::string prompt = "Hello", std::string sessionId = "local-session");
};

// Feeds a recorded event-stream body through the stream engine as the pipeline does: every piece is
// framed, its events become chunks, and the chunks of one piece are one frame's batch, committed once.
class StreamReplay {
public:
    // `links` reach what a running stream has beyond the answer (none by default); the replay adds its
    // observer of the chunk reports.
    explicit StreamReplay(LocalRound round = LocalRound::make(), Sse::StreamLinks links = {});

    void feed(std::string_view bytes);
    // The body ended: the unterminated tail is framed as the last batch.
    void finish();
    // The whole body, cut into pieces of `pieceSize` bytes (0: one piece), then finish().
    void replay(std::string_view body, std::size_t pieceSize = 0);

    // The final answer, the session's title and time, the refusals and the error chunks, as JSON.
    std::string summaryJson() const;

    LocalRound round;
    std::unique_ptr<Sse::ChunkDispatcher> dispatcher;
    std::vector<Sse::ChunkProcessErrorReport> rejections;
    std::vector<ServerModels::Completion::ErrorChunk> errorChunks;
    std::size_t commits = 0;
    std::size_t batches = 0;

private:
    void dispatch(std::vector<SseMessage> messages);

    SseFrameBuffer buffer_;
    Combine::AnyCancellable commitWatch_;
};

}  // namespace SseReplay
