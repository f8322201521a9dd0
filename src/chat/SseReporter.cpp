/*
 * Turns the milestones of one streamed request into analytics events, each tagged with the
 * conversation id, the transaction id and a scenario, apart from the request report, which carries
 * no conversation id. The creation report is the gate: it stores createTime, and the later reports
 * return early while that is empty. From then on elapsed times are measured against createTime,
 * and the first delta is also measured against readyTime. The streaming context is shared with the
 * rest of the stream, so its session and scenario are read afresh at each report.
 */
#include "src/chat/SseReporter.hpp"

#include "platform/concurrency/Clock.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventStream.hpp"

namespace Sse {

namespace {

using Scenario = VTEvent::Properties::StreamScenario;

}  // namespace

// The division drops the fraction of a millisecond, so a span of 1,999,999 ns is reported as 1.
std::int64_t millisecondsSince(MachTime then) {
    return static_cast<std::int64_t>((MachTime::now() - then)._nano / 1'000'000);
}

SseReporter::SseReporter(bool isAutoResume, std::shared_ptr<StreamingSseContext> streamingContext)
    : isAutoResume(isAutoResume), streamingContext(std::move(streamingContext)) {}

// Used by the creation, ready and first-delta reports only. The other reports read the context's
// scenario directly, so a resumed stream keeps its underlying scenario there.
Scenario SseReporter::overriddenScenario() const {
    return isAutoResume ? Scenario::autoResume : streamingContext->scenario;
}

std::string SseReporter::sessionId() const { return streamingContext->session->id; }

std::string SseReporter::transactionId() const { return streamingContext->sseTransaction._sseId.uuidString(); }

// The 0 stands for a stream not yet created; the reports that call this have already checked
// createTime, so they don't send it as a real measurement.
std::int64_t SseReporter::sinceCreated() const { return createTime ? millisecondsSince(*createTime) : 0; }

void SseReporter::reportRequest() {
    if (isAutoResume) return;
    // Nothing has been created at this point, so the time counts from the transaction's start and
    // createTime is not consulted.
    VTEvent::trackSseRequest(streamingContext->scenario, transactionId(),
                             millisecondsSince(streamingContext->sseTransaction.startTime));
}

void SseReporter::reportCreated(Http::ContentType contentType, const std::string& traceId, double startTime) {
    // Returning here leaves createTime empty, which also silences every later report of a response
    // that is not an event stream, its end included.
    if (contentType != Http::ContentType::stream) return;
    // One clock reading serves both the reporter and the shared context, so the two agree on the
    // moment of creation.
    const auto now = MachTime::now();
    createTime = now;
    streamingContext->sseCreatedTime = now;
    // startTime must be in media-clock seconds, not a MachTime. With a start of 12.5 and a clock
    // at 12.75 the event carries 250; a negative difference is sent as 0.
    const double elapsed = (Concurrency::currentMediaTime() - startTime) * 1000;
    VTEvent::send("sse_created", {{"chat_session_id", sessionId()},
                                  {"sse_transaction_uuid", transactionId()},
                                  {"stream_scenario", VTEvent::Properties::text(overriddenScenario())},
                                  {"time_elapsed", static_cast<std::int64_t>(elapsed > 0 ? elapsed : 0)},
                                  {"http_trace_id", traceId}});
}

void SseReporter::reportReady() {
    if (!createTime) return;
    // Kept for reportFirstDelta, which measures its own wait from this moment.
    readyTime = MachTime::now();
    VTEvent::trackSseReady(sessionId(), transactionId(), overriddenScenario(), sinceCreated());
}

void SseReporter::reportFirstDelta() {
    if (!createTime) return;
    // Two spans are sent: from creation and from the ready report. With ready at 120 ms and the
    // first delta at 300 ms after creation they are 300 and 180. A delta that comes without a
    // ready report sends 0 for the second.
    VTEvent::send("sse_first_delta", {{"chat_session_id", sessionId()},
                                      {"sse_transaction_uuid", transactionId()},
                                      {"stream_scenario", VTEvent::Properties::text(overriddenScenario())},
                                      {"sse_time_elapsed", sinceCreated()},
                                      {"time_elapsed", readyTime ? millisecondsSince(*readyTime) : 0}});
}

void SseReporter::reportEvent(std::string_view eventName) {
    if (!createTime) return;
    VTEvent::send("sse_event", {{"chat_session_id", sessionId()},
                                {"sse_transaction_uuid", transactionId()},
                                {"sse_event_name", std::string(eventName)},
                                {"stream_scenario", VTEvent::Properties::text(streamingContext->scenario)},
                                {"sse_time_elapsed", sinceCreated()}});
}

void SseReporter::reportStatusUpdated(const AppModels::Message& answer) {
    if (!createTime) return;
    VTEvent::send("sse_msg_status_updated",
                  {{"chat_session_id", sessionId()},
                   {"sse_transaction_uuid", transactionId()},
                   {"sse_time_elapsed", sinceCreated()},
                   {"stream_scenario", VTEvent::Properties::text(streamingContext->scenario)},
                   {"chat_message_status", std::string(answer.reportedStatus())}});
}

// Shared body of the toast and hint reports, which differ only in the event name; the text shown
// to the user travels as "sse_error_message".
void SseReporter::sendMessage(const char* name, const std::string& content) {
    if (!createTime) return;
    VTEvent::send(name, {{"chat_session_id", sessionId()},
                         {"sse_transaction_uuid", transactionId()},
                         {"sse_time_elapsed", sinceCreated()},
                         {"stream_scenario", VTEvent::Properties::text(streamingContext->scenario)},
                         {"sse_error_message", content}});
}

void SseReporter::reportToast(const std::string& content) { sendMessage("sse_toast", content); }

void SseReporter::reportHint(const std::string& content) { sendMessage("sse_hint", content); }

void SseReporter::reportDetach() {
    if (!createTime) return;
    VTEvent::send("sse_client_event", {{"chat_session_id", sessionId()},
                                       {"sse_transaction_uuid", transactionId()},
                                       {"sse_time_elapsed", sinceCreated()},
                                       {"stream_scenario", VTEvent::Properties::text(streamingContext->scenario)},
                                       {"sse_client_event", std::string("detach")}});
}

void SseReporter::reportEnd(const AppModels::Message& agent, const StreamEndType& endType) {
    if (!createTime) return;
    const auto scenario = streamingContext->scenario;
    // Read once, so that the end event and a heartbeat event that follows it carry the same
    // duration.
    const auto elapsed = sinceCreated();
    // The answer's status decides, not endType: a stream that ends with an error after its answer
    // reached a final status still counts as finished.
    if (isFinal(agent.status)) {
        VTEvent::trackSseFinished(sessionId(), transactionId(), elapsed, scenario);
    } else {
        VTEvent::trackSseDisconnected(sessionId(), transactionId(), elapsed, scenario);
    }
    // A finished or cancelled end has no error, and other errors give no heartbeat, so both stop
    // at the check below. A heartbeat time-out sends its event in addition to the one above, with
    // the trace id stored in the error.
    const auto* error = endType.chatError();
    const auto* heartbeat = error ? error->get<Http::ChatError::HeartbeatTimeout>() : nullptr;
    if (!heartbeat) return;
    VTEvent::send("sse_heart_beat_error", {{"chat_session_id", sessionId()},
                                           {"http_trace_id", heartbeat->traceId},
                                           {"stream_scenario", VTEvent::Properties::text(scenario)},
                                           {"sse_transaction_uuid", transactionId()},
                                           {"time_elapsed", heartbeat->time * 1000},
                                           {"sse_time_elapsed", elapsed}});
}

}  // namespace Sse
