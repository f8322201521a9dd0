#pragma once

#include "platform/media/AudioStreamBasicDescription.hpp"

#include <cstdint>
#include <optional>

namespace Media {

// The sample layouts of linear PCM that the audio layer handles.
enum class AudioCommonFormat { otherFormat, pcmFormatFloat32, pcmFormatInt16 };

// The format of an audio stream: linear PCM (sample type, rate, channels, layout) or a compressed
// format described by its stream description.
class AudioFormat {
  public:
    // The format with no rate and no channels: what an input without a device reports.
    AudioFormat() = default;

    static AudioFormat pcm(AudioCommonFormat commonFormat, double sampleRate, std::uint32_t channels,
                           bool interleaved);
    // 32-bit float, one buffer per channel: the format that capture delivers.
    static AudioFormat standard(double sampleRate, std::uint32_t channels) {
        return pcm(AudioCommonFormat::pcmFormatFloat32, sampleRate, channels, false);
    }
    // A format from a stream description; nullopt when the description is not one the layer can
    // handle (for Opus: 8, 12, 16, 24 or 48 kHz, one or two channels, 2.5 to 60 ms per packet).
    static std::optional<AudioFormat> fromStreamDescription(const AudioStreamBasicDescription& description);

    double sampleRate() const { return description_.sampleRate; }
    std::uint32_t channelCount() const { return description_.channelsPerFrame; }
    AudioCommonFormat commonFormat() const { return commonFormat_; }
    bool isInterleaved() const { return interleaved_; }
    bool isPCM() const { return description_.formatID == kAudioFormatLinearPCM; }
    const AudioStreamBasicDescription& streamDescription() const { return description_; }
    // Bytes of one sample of one channel (PCM only; 0 otherwise).
    std::uint32_t bytesPerSample() const;

    friend bool operator==(const AudioFormat&, const AudioFormat&) = default;

  private:
    AudioStreamBasicDescription description_;
    AudioCommonFormat commonFormat_ = AudioCommonFormat::otherFormat;
    bool interleaved_ = false;
};

}  // namespace Media
