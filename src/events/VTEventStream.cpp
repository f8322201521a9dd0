/*
 * Reports the life of a streamed answer, from the request through readiness to its end, along with
 * resumes and presses of the stop button. The functions keep no state and do not check the order
 * of calls; the transaction id passed by the caller is what ties one stream's events together. The
 * three ending events share trackSseLifecycleEvent, so their properties stay identical.
 */
#include "src/events/VTEventStream.hpp"

#include "src/events/VTEvent.hpp"

namespace VTEvent {

// No conversation id is sent with this event, and the time goes under "time_elapsed", while the
// later stream events use "sse_time_elapsed".
void trackSseRequest(Properties::StreamScenario scenario, const std::string& transactionId, std::int64_t timeElapsed) {
    send("sse_request", {{"stream_scenario", Properties::text(scenario)},
                         {"sse_transaction_uuid", transactionId},
                         {"time_elapsed", timeElapsed}});
}

// Sends the same four keys as trackSseLifecycleEvent, but its parameters come in a different
// order: here the scenario precedes the time.
void trackSseReady(const std::string& sessionId, const std::string& transactionId,
                   Properties::StreamScenario scenario, std::int64_t timeElapsed) {
    send("sse_ready", {{"chat_session_id", sessionId},
                       {"sse_transaction_uuid", transactionId},
                       {"stream_scenario", Properties::text(scenario)},
                       {"sse_time_elapsed", timeElapsed}});
}

// A property added here reaches the finished, disconnected and interrupted events at once, but not
// "sse_ready", which builds its own map.
void trackSseLifecycleEvent(const std::string& name, const std::string& sessionId, const std::string& transactionId,
                            std::int64_t timeElapsed, Properties::StreamScenario scenario) {
    send(name, {{"chat_session_id", sessionId},
                {"sse_transaction_uuid", transactionId},
                {"sse_time_elapsed", timeElapsed},
                {"stream_scenario", Properties::text(scenario)}});
}

void trackSseFinished(const std::string& sessionId, const std::string& transactionId, std::int64_t timeElapsed,
                      Properties::StreamScenario scenario) {
    trackSseLifecycleEvent("sse_finished", sessionId, transactionId, timeElapsed, scenario);
}

void trackSseDisconnected(const std::string& sessionId, const std::string& transactionId, std::int64_t timeElapsed,
                          Properties::StreamScenario scenario) {
    trackSseLifecycleEvent("sse_disconnected", sessionId, transactionId, timeElapsed, scenario);
}

void trackSseInterrupted(const std::string& sessionId, const std::string& transactionId, std::int64_t timeElapsed,
                         Properties::StreamScenario scenario) {
    trackSseLifecycleEvent("sse_interrupted", sessionId, transactionId, timeElapsed, scenario);
}

void trackMessageResume(const std::string& sessionId, std::int64_t messageId, const std::string& transactionId,
                        std::string_view resumeTrigger) {
    // The view is copied into a string of its own, so the property does not depend on the caller's
    // buffer.
    send("message_resume", {{"chat_session_id", sessionId},
                            {"chat_message_id", messageId},
                            {"sse_transaction_uuid", transactionId},
                            {"resume_trigger", std::string(resumeTrigger)}});
}

// messageId is passed on untouched, so the caller supplies the -1 that marks a missing answer.
void trackStopButtonClick(const std::string& sessionId, std::int64_t messageId, bool isPendingStop) {
    send("stop_button_click", {{"chat_session_id", sessionId},
                               {"chat_message_id", messageId},
                               {"is_pending_stop", boolValue(isPendingStop)}});
}

}  // namespace VTEvent
