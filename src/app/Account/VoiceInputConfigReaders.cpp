/*
 * Reads the voice-input configuration through the given source at each call, and answers 0 or
 * false when the source is unset or yields nothing.
 */
#include "src/app/Account/VoiceInputConfigReaders.hpp"

#include <algorithm>

namespace VoiceInputConfigReaders {

std::int64_t voiceMaskAppearDelayMs(AccountContext::InputMode mode, const InputConfigSource& currentConfig,
                                    const Media::AudioSession& session) {
    if (mode == AccountContext::InputMode::voice) return 0;
    if (session.recordPermission() != Media::AudioSessionRecordPermission::granted) return 0;
    if (session.isOtherAudioPlaying()) return 0;
    // Calling an empty std::function throws, so an unset source is treated as having no
    // configuration.
    const auto config = currentConfig ? currentConfig() : std::nullopt;
    if (!config) return 0;
    // Durations of 500 and 300 give a delay of 200; 300 and 500 would give -200 and are raised to
    // 0.
    return std::max<std::int64_t>(0, config->voiceMaskAppearDurationMs - config->voiceGestureDurationMs);
}

bool showKeyboardIfVoiceMaskNotTriggered(const InputConfigSource& currentConfig) {
    const auto config = currentConfig ? currentConfig() : std::nullopt;
    return config && config->showKeyboardIfNotTriggerVoiceMask;
}

}  // namespace VoiceInputConfigReaders
