/*
 * Holds at most one live recognition session and hands it on when it is finished. start() and
 * finish() both take the session out of asr, send its finish message and park it in a static map,
 * where it stays until its result, fault or timeout has ended it.
 */
#include "src/voice/ASRWrapper.hpp"

#include "platform/concurrency/Cancellation.hpp"
#include "platform/foundation/Try.hpp"
#include "src/network/ClientMonitorEvent.hpp"
#include "src/voice/ASR.hpp"

#include <boost/json/object.hpp>

ASRWrapper::ASRWrapper(Environment environment) : environment_(std::move(environment)) {}

std::map<Foundation::UUID, std::shared_ptr<ASR>>& ASRWrapper::pendingSessions() {
    static std::map<Foundation::UUID, std::shared_ptr<ASR>> sessions;
    return sessions;
}

void ASRWrapper::parkSession(const std::shared_ptr<ASR>& session) {
    // The map is shared by all wrappers and keeps the session findable after asr was cleared; the
    // task removes the entry once the session has finished.
    pendingSessions()[session->id] = session;
    Concurrency::spawnOnMainActor([session]() -> Concurrency::Task<void> {
        co_await session->waitUntilFinished();
        pendingSessions().erase(session->id);
    });
}

std::expected<ASRWrapper::Publisher, VTVoiceInputService::Fault> ASRWrapper::start(
    AudioStream audio, VTVoiceInputService::FetchStarted fetchStarted,
    VTVoiceInputService::FetchFinished fetchFinished) {
    // asr is emptied first, so if the set-up below fails no old session is left in it.
    if (auto held = std::exchange(asr, nullptr)) {
        held->sendFinishToServer(VoiceRecordFinishType::cancel);
        parkSession(held);
        sendClientMonitorEvent("asr_dup", boost::json::object());
    }
    // Checked after the held session was parked, so even a cancelled start ends the previous
    // recording.
    if (Concurrency::isCancelled()) return std::unexpected(VTVoiceInputService::Fault::taskCancelled());
    auto session =
        VT_TRY(ASR::make(std::move(audio), std::move(fetchStarted), std::move(fetchFinished), environment_));
    asr = session;
    return asr->publisher;
}

void ASRWrapper::finish(VoiceRecordFinishType type) {
    // Taking the session out makes a second finish() do nothing.
    auto held = std::exchange(asr, nullptr);
    if (!held) return;
    held->sendFinishToServer(type);
    parkSession(held);
}
