#pragma once

#include "platform/media/AudioCompressedBuffer.hpp"
#include "platform/media/AudioPCMBuffer.hpp"

#include <memory>
#include <variant>

// One element of the audio stream: a captured PCM buffer, or exactly one Opus packet.
struct AudioBufferContent {
    struct Pcm {
        std::shared_ptr<Media::AudioPCMBuffer> buffer;
    };
    struct Opus {
        std::shared_ptr<Media::AudioCompressedBuffer> buffer;
    };
    std::variant<Pcm, Opus> value;

    static AudioBufferContent pcm(std::shared_ptr<Media::AudioPCMBuffer> buffer) {
        return {Pcm{std::move(buffer)}};
    }
    static AudioBufferContent opus(std::shared_ptr<Media::AudioCompressedBuffer> buffer) {
        return {Opus{std::move(buffer)}};
    }
};
