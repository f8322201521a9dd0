#pragma once

#include "platform/foundation/UUID.hpp"
#include "src/foundation/HookFinish.hpp"
#include "src/voice/AudioStream.hpp"
#include "src/voice/SpeechAccount.hpp"
#include "src/voice/VTSpeechRecognizerResult.hpp"
#include "src/voice/VoiceRecordFinishType.hpp"

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class ASR;

// Owns the recognition session the user is holding, and parks finished sessions until they end.
// Main actor.
class ASRWrapper {
  public:
    using Publisher = HookFinish<VTSpeechRecognizerResult, VTVoiceInputService::Fault>;

    struct Environment {
        // The signed-in account, or nullopt (read on the main actor).
        std::function<std::optional<SpeechAccount>()> currentAccount;
        // The remote setting "asr_timeout_ms_before_fetch_cache" (3000 unless set).
        std::function<std::int64_t()> fetchCacheThresholdMs;
        // Sleeps on the caller's executor; false when the sleep was cancelled (a real sleep unless set).
        std::function<Concurrency::Task<bool>(std::chrono::nanoseconds)> sleep;
        // Seconds of the media clock (the real one unless set).
        std::function<double()> mediaTime;
    };

    explicit ASRWrapper(Environment environment);

    // A new session over the audio stream; a held session is first finished with cancel, parked and
    // reported as "asr_dup". Fails with taskCancelled from a cancelled task, and with the set-up's
    // faults (requireLogin, urlError).
    std::expected<Publisher, VTVoiceInputService::Fault> start(
        AudioStream audio, VTVoiceInputService::FetchStarted fetchStarted,
        VTVoiceInputService::FetchFinished fetchFinished);
    // Sends the held session's finish message with this type and parks it; nothing without one.
    void finish(VoiceRecordFinishType type);

    std::shared_ptr<ASR> asr;
    int waitResultTimeoutSecond = 5;

    const Environment& environment() const { return environment_; }

    // The sessions finished by the user that still await their end, by id.
    static std::map<Foundation::UUID, std::shared_ptr<ASR>>& pendingSessions();
    static void parkSession(const std::shared_ptr<ASR>& session);

  private:
    Environment environment_;
};
