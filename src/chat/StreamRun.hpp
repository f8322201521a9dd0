#pragma once

#include "src/chat/ChunkDispatcher.hpp"
#include "src/chat/ResumeTrigger.hpp"
#include "src/chat/ServerBehavior.hpp"
#include "src/chat/SseReporter.hpp"
#include "src/chat/StopAction.hpp"
#include "src/chat/StopType.hpp"
#include "src/chat/StreamBaseInfo.hpp"
#include "src/chat/StreamingSseContext.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace Sse {

// One run of a stream. It owns its reporter and its chunk dispatcher, which keeps the stage, the flags
// of what arrived, the patch root and the answer being written; it shares its base info, stop block and
// next-prompt gate with the conversation's table of streams. The stop and detach blocks and the end
// handling act on it through these methods, and read it through the accessors. Main actor only; held by
// a shared pointer, which its blocks hold weakly.
class StreamRun : public std::enable_shared_from_this<StreamRun> {
    struct Passkey {};

  public:
    // Everything a stream builds before its request goes out, with the context's agent as the answer.
    static std::shared_ptr<StreamRun> make(std::shared_ptr<StreamingSseContext> context, bool isAutoResume,
                                           StopType stopType, std::optional<ResumeTrigger> resumeTrigger);
    // make's (its key is private).
    StreamRun(Passkey, std::shared_ptr<StreamingSseContext> context, bool isAutoResume, StopType stopType,
              std::optional<ResumeTrigger> resumeTrigger);
    StreamRun(const StreamRun&) = delete;
    StreamRun& operator=(const StreamRun&) = delete;

    // One frame's chunks, under one transaction unless the stream is detached.
    void handleChunkBatch(const std::vector<ServerModels::Completion::Chunk>& batch);
    // The stop hook of the dispatcher: nothing once the answer settled or for a stream without stops;
    // otherwise an action replaces the stop block (running it marks the stream stopped, then asks) and
    // none clears it.
    void installStopBlock(std::optional<StopAction> action);
    // The detach block: from then on the stream writes a copy of the answer (the context's agent too);
    // the conversation's answer stays as it was. Once.
    void detach();

    const std::shared_ptr<StreamingSseContext>& context() const { return context_; }
    StreamKind kind() const { return kind_; }
    bool isAutoResume() const { return isAutoResume_; }
    const std::optional<ResumeTrigger>& resumeTrigger() const { return resumeTrigger_; }
    SseReporter& reporter() const { return *reporter_; }
    const ChunkDispatcher& dispatcher() const { return *dispatcher_; }
    const std::shared_ptr<StreamBaseInfo>& baseInfo() const { return baseInfo_; }
    const std::shared_ptr<StopHolder>& stopBlock() const { return stopBlock_; }
    const Combine::CurrentValueSubject<bool>& blockNextMessagePublisher() const {
        return blockNextMessagePublisher_;
    }
    // Set when the stop block runs.
    bool didStopped() const { return didStopped_; }

  private:
    const std::shared_ptr<StreamingSseContext> context_;
    const StreamKind kind_;
    const bool isAutoResume_;
    const StopType stopType_;
    const std::optional<ResumeTrigger> resumeTrigger_;

    const std::unique_ptr<SseReporter> reporter_;
    const std::shared_ptr<StreamBaseInfo> baseInfo_;
    const std::shared_ptr<StopHolder> stopBlock_ = makeStopHolder();
    const Combine::CurrentValueSubject<bool> blockNextMessagePublisher_{true};
    std::unique_ptr<ChunkDispatcher> dispatcher_;
    bool didStopped_ = false;
};

}  // namespace Sse
