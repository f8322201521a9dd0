/*
 * Sends the analytics events of a voice press, tied together by one id. reportActivate has to come
 * first, because it renews the id and sets the start time and mode that later events read.
 * reportCommit then sets the commit time, from which the cache fetch, send and send-failure events
 * measure; record start, cancel, commit and interrupt measure from the start. The two send events
 * finish in a main-actor task, since counting the text is asynchronous.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceReportContext.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/UploadSourceName.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/Task.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/StringHelpers.hpp"
#include "src/voice/LevelStatistics.hpp"

#include <cmath>

namespace {

using VTEvent::PropertyMap;

// A mode other than voice is reported as "text".
std::string voiceInputModeText(AccountContext::InputMode mode) {
    return mode == AccountContext::InputMode::voice ? "voice" : "text";
}

// "error_message" and "error_code" of a recogniser business error.
void addBizError(PropertyMap& properties, const VTVoiceInputService::Fault& fault) {
    // A fault that did not come from the recogniser, or a recogniser fault of another kind, adds
    // nothing here. reportInterrupt still sends its error_reason.
    const auto* recognizer = fault.recognizer();
    if (!recognizer) return;
    if (const auto* biz = std::get_if<VTWebsocketSpeechRecognizer::Fault::BizError>(&recognizer->value)) {
        properties["error_message"] = biz->msg;
        properties["error_code"] = biz->code;
    }
}

}  // namespace

VoiceReportContext::VoiceReportContext() : VoiceReportContext(Environment{}) {}

VoiceReportContext::VoiceReportContext(Environment environment) : environment_(std::move(environment)) {
    // Fills only the hooks left empty, so the methods can call all three without checking; calling
    // an empty std::function throws. An environment that sets mediaTime alone gets a delay of 0
    // and an overlay that is never pending.
    if (!environment_.mediaTime) environment_.mediaTime = &Concurrency::currentMediaTime;
    if (!environment_.voiceMaskAppearDelayMs)
        environment_.voiceMaskAppearDelayMs = [](AccountContext::InputMode) { return std::int64_t{0}; };
    if (!environment_.isMaskAppearPending) environment_.isMaskAppearPending = [] { return false; };
}

std::int64_t VoiceReportContext::millisecondsSince(double reference) const {
    // The clock counts seconds, and the cast drops the fraction of a millisecond: from 12.0 to
    // 12.3456 gives 345. A reference still at 0 would give the clock's whole reading, so startTime
    // or commitTime must have been set for the press.
    return static_cast<std::int64_t>((environment_.mediaTime() - reference) * 1000.0);
}

std::optional<std::string> VoiceReportContext::fileExtension(const std::string& fileName) {
    return lastDotComponent(fileName);
}

std::int64_t VoiceReportContext::loudnessFigure(float decibels) {
    // Converting an infinity or NaN to an integer is undefined behaviour in C++, so the check must
    // stay ahead of the cast. A level of -42.7 passes it and is sent as -42.
    if (!std::isfinite(decibels)) return -999;
    return static_cast<std::int64_t>(decibels);
}

// Measures from the commit, so it belongs after reportCommit of the same press.
void VoiceReportContext::reportFetchCache(const std::optional<std::string>& audioId) {
    VTEvent::trackVoiceFetchCache(VTEvent::currentChatSessionId(), voiceUuid.uuidString(),
                                  millisecondsSince(commitTime), audioId);
}

// The elapsed time is the caller's own figure in milliseconds, sent as given; neither startTime
// nor commitTime plays a part.
void VoiceReportContext::reportFetchCacheResult(const std::string& audioId, std::int64_t timeElapsed,
                                                bool hasResult) {
    VTEvent::send("voice_fetch_cache_success", {{"chat_session_id", VTEvent::currentChatSessionId()},
                                                {"voice_session_uuid", voiceUuid.uuidString()},
                                                {"time_elapsed", timeElapsed},
                                                {"has_result", VTEvent::boolValue(hasResult)},
                                                {"audio_id", audioId}});
}

void VoiceReportContext::reportActivate(AccountContext::InputMode inputMode,
                                        VTEvent::Properties::GestureArea gestureArea) {
    // These three are renewed before the event is built, so that the activation already carries
    // the new id. commitTime is left alone and holds the previous press's value until
    // reportCommit.
    voiceUuid = Foundation::UUID();
    startTime = environment_.mediaTime();
    startMode = inputMode;
    // A delay of 0 reports false and one of 150 reports true: with a positive delay, the gesture
    // begins before the overlay is up.
    const bool isPreRecord = environment_.voiceMaskAppearDelayMs(inputMode) > 0;
    VTEvent::send("voice_input_activate", {{"chat_session_id", VTEvent::currentChatSessionId()},
                                           {"voice_session_uuid", voiceUuid.uuidString()},
                                           {"input_mode", voiceInputModeText(inputMode)},
                                           {"gesture_area", VTEvent::Properties::text(gestureArea)},
                                           {"is_pre_record", VTEvent::boolValue(isPreRecord)}});
}

// The mode comes from the argument here, whereas the events that follow use the startMode saved at
// activation.
void VoiceReportContext::reportRecordStart(AccountContext::InputMode inputMode,
                                           const AudioContext& audioContext) {
    VTEvent::send("voice_record_start", {{"chat_session_id", VTEvent::currentChatSessionId()},
                                         {"voice_session_uuid", voiceUuid.uuidString()},
                                         {"input_mode", voiceInputModeText(inputMode)},
                                         {"time_elapsed", millisecondsSince(startTime)},
                                         {"voice_record_context", audioContext.optionNames()}});
}

// is_pre_record has a different basis here than in reportActivate: it asks whether the overlay is
// still pending at this moment, not whether a delay is configured. A press with a delay can
// therefore activate with true and cancel with false once the overlay is up.
void VoiceReportContext::reportCancel() {
    VTEvent::send("voice_input_cancel",
                  {{"chat_session_id", VTEvent::currentChatSessionId()},
                   {"voice_session_uuid", voiceUuid.uuidString()},
                   {"input_mode", voiceInputModeText(startMode)},
                   {"time_elapsed", millisecondsSince(startTime)},
                   {"is_pre_record", VTEvent::boolValue(environment_.isMaskAppearPending())}});
}

void VoiceReportContext::reportCommit(bool isTimeout) {
    VTEvent::send("voice_input_commit", {{"chat_session_id", VTEvent::currentChatSessionId()},
                                         {"voice_session_uuid", voiceUuid.uuidString()},
                                         {"input_mode", voiceInputModeText(startMode)},
                                         {"time_elapsed", millisecondsSince(startTime)},
                                         {"is_timeout", VTEvent::boolValue(isTimeout)}});
    // Starts the second clock of the press. The event above still measures the hold from
    // startTime; the wait for the text and its sending are measured from here.
    commitTime = environment_.mediaTime();
}

void VoiceReportContext::reportInterrupt(const std::optional<std::string>& audioId,
                                         const VTVoiceInputService::Fault& fault) {
    PropertyMap properties{{"chat_session_id", VTEvent::currentChatSessionId()},
                           {"voice_session_uuid", voiceUuid.uuidString()},
                           {"input_mode", voiceInputModeText(startMode)},
                           {"time_elapsed", millisecondsSince(startTime)}};
    // The key is left out when there is no audio id, while the send events put an empty string in
    // its place.
    if (audioId) properties["audio_id"] = *audioId;
    addBizError(properties, fault);
    properties["error_reason"] = fault.reportReason();
    VTEvent::send("voice_input_interrupt", properties);
}

void VoiceReportContext::reportSend(const std::string& text, const Sse::Transaction& transaction,
                                    const std::optional<std::string>& audioId, const SendState& state,
                                    const std::vector<float>& rmsValues) {
    // Read at once, so the time spent counting the text and computing loudness does not inflate
    // the figure.
    const std::int64_t elapsed = millisecondsSince(commitTime);
    std::vector<std::string> extensions;
    std::vector<std::string> sources;
    for (const auto& file : state.uploadingFiles) {
        if (!file) continue;
        // Extensions are listed once each in order of first appearance, while sources get one
        // entry per file. Files a.pdf, b.pdf and c.png give the extensions pdf and png but three
        // sources.
        if (auto extension = fileExtension(file->fileName.wrappedValue());
            extension && std::find(extensions.begin(), extensions.end(), *extension) == extensions.end()) {
            extensions.push_back(std::move(*extension));
        }
        sources.push_back(uploadSourceName(file->uploadSource));
    }
    PropertyMap properties{{"voice_session_uuid", voiceUuid.uuidString()},
                           {"input_mode", voiceInputModeText(startMode)},
                           {"time_elapsed", elapsed},
                           {"audio_id", audioId.value_or("")},
                           {"chat_context_length", state.tokenUsage},
                           {"is_send_button_new_chat", VTEvent::boolValue(state.isSendButtonNewChat)},
                           {"is_think_enable", VTEvent::boolValue(state.isThinkEnable)},
                           {"is_search_enable", VTEvent::boolValue(state.isSearchEnable)},
                           {"file_count", static_cast<std::int64_t>(state.uploadingFiles.size())},
                           {"file_extensions", extensions},
                           {"file_sources", sources},
                           {"sse_transaction_uuid", transaction._sseId.uuidString()}};
    // The task captures copies and not this, so it stays valid after the caller's arguments, or
    // this object, have gone. Anything needed from the members must already be in properties
    // before this point.
    Concurrency::spawnOnMainActor(
        [properties = std::move(properties), text, rmsValues]() mutable -> Concurrency::Task<void> {
            const std::int64_t length = co_await asyncCount(text);
            properties["prompt_length"] = length;
            // The levels go through loudnessFigure, so a statistic with no finite value is sent as
            // -999 rather than dropped.
            properties["voice_loud_avg"] = loudnessFigure(LevelStatistics::meanLevelDecibels(rmsValues));
            properties["voice_loud_p50"] = loudnessFigure(LevelStatistics::medianLevelDecibels(rmsValues));
            properties["voice_loud_p90"] = loudnessFigure(LevelStatistics::p90LevelDecibels(rmsValues));
            // Read after the wait, so the event carries the chat session current when it is sent,
            // which may differ from the one at the time of the call.
            properties["chat_session_id"] = VTEvent::currentChatSessionId();
            VTEvent::send("voice_input_send", properties);
        });
}

// The counterpart of reportSend for text that could not be sent. It too measures from the commit,
// and carries the error in place of the composer's state and the transaction id.
void VoiceReportContext::reportSendFailure(const std::string& text,
                                           const std::optional<std::string>& errorMessage,
                                           std::optional<std::int64_t> errorCode,
                                           const std::string& errorReason,
                                           const std::optional<std::string>& audioId,
                                           const std::vector<float>& rmsValues) {
    PropertyMap properties{{"voice_session_uuid", voiceUuid.uuidString()},
                           {"input_mode", voiceInputModeText(startMode)},
                           {"time_elapsed", millisecondsSince(commitTime)},
                           {"audio_id", audioId.value_or("")},
                           {"error_reason", errorReason}};
    // Message and code are separate options: either can be present without the other, and an
    // absent one leaves its key out.
    if (errorMessage) properties["error_message"] = *errorMessage;
    if (errorCode) properties["error_code"] = *errorCode;
    // As in reportSend, only copies enter the task, and the count must arrive before the event can
    // go out.
    Concurrency::spawnOnMainActor(
        [properties = std::move(properties), text, rmsValues]() mutable -> Concurrency::Task<void> {
            const std::int64_t length = co_await asyncCount(text);
            properties["prompt_length"] = length;
            properties["voice_loud_avg"] = loudnessFigure(LevelStatistics::meanLevelDecibels(rmsValues));
            properties["voice_loud_p50"] = loudnessFigure(LevelStatistics::medianLevelDecibels(rmsValues));
            properties["voice_loud_p90"] = loudnessFigure(LevelStatistics::p90LevelDecibels(rmsValues));
            properties["chat_session_id"] = VTEvent::currentChatSessionId();
            VTEvent::send("voice_input_send_failure", properties);
        });
}
