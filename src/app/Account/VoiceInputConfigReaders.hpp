#pragma once

#include "platform/media/AudioSession.hpp"
#include "src/app/Account/AccountContext.hpp"

#include <cstdint>
#include <functional>
#include <optional>

// Readers of the signed-in account's voice-input configuration, taken as they are at each read.
namespace VoiceInputConfigReaders {

// The current account's configuration; nullopt while nobody is signed in.
using InputConfigSource = std::function<std::optional<AccountContext::InputConfig>()>;

// How much later than the hold-to-talk gesture the voice overlay comes up: 0 in voice mode, without
// record permission, while other audio plays or without an account; else the overlay's appearance
// duration less the gesture's duration, at least 0.
std::int64_t voiceMaskAppearDelayMs(
    AccountContext::InputMode mode, const InputConfigSource& currentConfig,
    const Media::AudioSession& session = Media::AudioSession::sharedInstance());

// Whether a press that never brought up the overlay opens the keyboard; false without an account.
bool showKeyboardIfVoiceMaskNotTriggered(const InputConfigSource& currentConfig);

}  // namespace VoiceInputConfigReaders
