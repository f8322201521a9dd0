#pragma once

#include "platform/combine/PassthroughSubject.hpp"
#include "src/voice/AudioBufferContent.hpp"
#include "src/voice/VTAudioEngine.hpp"
#include "src/voice/VoiceInputFault.hpp"

// The engine's audio stream: one element per tap buffer (PCM) or per Opus packet.
using AudioStream = Combine::PassthroughSubject<AudioBufferContent, VTVoiceInputService::Fault>;

struct VTVoiceInputService::VTAudioEngine::Capture {
    AudioStream stream;
    AudioContext audioContext;
};
