#pragma once

#include "src/events/VTEventProperties.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The senders of the stream lifecycle's events and of the stop button.
namespace VTEvent {

// "sse_request": the streamed request has started; milliseconds since the user's action.
void trackSseRequest(Properties::StreamScenario scenario, const std::string& transactionId, std::int64_t timeElapsed);
// "sse_ready": the stream's "ready" event; milliseconds since the response arrived.
void trackSseReady(const std::string& sessionId, const std::string& transactionId,
                   Properties::StreamScenario scenario, std::int64_t timeElapsed);
// One event of the stream's life with "chat_session_id", "sse_transaction_uuid", "sse_time_elapsed"
// and "stream_scenario".
void trackSseLifecycleEvent(const std::string& name, const std::string& sessionId, const std::string& transactionId,
                            std::int64_t timeElapsed, Properties::StreamScenario scenario);
// "sse_finished", "sse_disconnected" and "sse_interrupted" with the lifecycle properties.
void trackSseFinished(const std::string& sessionId, const std::string& transactionId, std::int64_t timeElapsed,
                      Properties::StreamScenario scenario);
void trackSseDisconnected(const std::string& sessionId, const std::string& transactionId, std::int64_t timeElapsed,
                          Properties::StreamScenario scenario);
void trackSseInterrupted(const std::string& sessionId, const std::string& transactionId, std::int64_t timeElapsed,
                         Properties::StreamScenario scenario);
// "message_resume": the chat page resumes an answer; `resumeTrigger` is the trigger's reported text.
void trackMessageResume(const std::string& sessionId, std::int64_t messageId, const std::string& transactionId,
                        std::string_view resumeTrigger);
// "stop_button_click", for each running stream the stop button stops; -1 when its answer is gone.
void trackStopButtonClick(const std::string& sessionId, std::int64_t messageId, bool isPendingStop);

}  // namespace VTEvent
