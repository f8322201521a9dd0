#pragma once

#include "src/chat/CompletionChunk.hpp"
#include "src/chat/ShowStreamToast.hpp"
#include "src/models/AppModels/Message.hpp"
#include "src/models/AppModels/Session.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Sse {

// One "chunk_process_error" report, before it goes to the event channel.
struct ChunkProcessErrorReport {
    std::string chatSessionId;
    std::string httpTraceId;
    std::string chunkEventType;
    VTEvent::Properties::ChunkProcessErrorType errorType;
    AppModels::MessageId chatMessageId = 0;
    std::string extraData;  // JSON text of {"l": site[, "r": Base64 raw data]}
};

// What the dispatcher of one stream reaches outside the answer and the session: the stream's
// reports, its stop action and base info, the toast, the session list and the other streams of the
// session. The runner provides it; every call runs on the main actor. The defaults do nothing, except
// that a toast chunk is shown.
class StreamDispatchDelegate {
public:
    virtual ~StreamDispatchDelegate() = default;

    virtual void reportCreated(const ServerModels::Completion::HttpResponseChunk&) {}
    virtual void reportReady() {}
    virtual void reportFirstDelta() {}
    virtual void reportEvent(std::string_view /*eventName*/) {}
    virtual void reportStatusUpdated(const AppModels::Message&) {}
    virtual void reportToast(const std::string& /*content*/) {}
    virtual void reportHint(const std::string& /*content*/) {}
    virtual void reportChunkProcessError(const ChunkProcessErrorReport&) {}
    // The whole-message merge found an answer whose id equals its parent id.
    virtual void reportParentIdSameAsMessageId(const std::string& /*sessionId*/) {}

    // Installs the stop of the stream: a soft stop request for the message id the closure gives when
    // the stop runs. An empty closure clears the stop.
    virtual void installStopBlock(std::function<AppModels::MessageId()> /*stopMessageId*/) {}
    // The base info's ids: the ready chunk's response id, the answer's id at the first delta.
    virtual void setResponseId(AppModels::MessageId) {}
    virtual void setRealAgentId(AppModels::MessageId) {}

    virtual void showToast(const std::optional<std::string>& type, const std::string& content) {
        showStreamToast(type, content);
    }
    // The session's time changed: the session list is published again so the sidebar regroups.
    virtual void sessionListChanged(const std::shared_ptr<AppModels::Session>&) {}
    // Another stream of the session produces this message: it is detached from it.
    virtual void detachStreamsProducing(const std::shared_ptr<AppModels::Message>&) {}
};

}  // namespace Sse
