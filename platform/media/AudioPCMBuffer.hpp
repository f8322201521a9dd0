#pragma once

#include "platform/media/AudioFormat.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Media {

// One buffer of a buffer list: its channel count, the bytes of its valid frames and its memory.
struct AudioBuffer {
    std::uint32_t numberChannels = 0;
    std::uint32_t dataByteSize = 0;
    void* data = nullptr;
};

// A buffer of linear PCM frames in one format: `frameCapacity` frames of room, of which the first
// `frameLength` are valid. A non-interleaved format has one buffer per channel, an interleaved one a
// single buffer.
class AudioPCMBuffer {
  public:
    // nullptr when the format is not linear PCM or the capacity is 0.
    static std::shared_ptr<AudioPCMBuffer> make(const AudioFormat& format, std::uint32_t frameCapacity);

    const AudioFormat& format() const { return format_; }
    std::uint32_t frameCapacity() const { return frameCapacity_; }
    std::uint32_t frameLength() const { return frameLength_; }
    // Clamped to the capacity; the buffers' byte sizes follow.
    void setFrameLength(std::uint32_t length);
    // Samples between two frames of one channel: the channel count when interleaved, else 1.
    std::uint32_t stride() const { return format_.isInterleaved() ? format_.channelCount() : 1; }

    // One pointer per buffer (per channel, or a single one when interleaved); nullptr when the
    // samples are of the other type.
    float* const* floatChannelData();
    const float* const* floatChannelData() const;
    std::int16_t* const* int16ChannelData();
    const std::int16_t* const* int16ChannelData() const;

    std::span<AudioBuffer> mutableAudioBufferList() { return buffers_; }
    std::span<const AudioBuffer> audioBufferList() const { return buffers_; }

    AudioPCMBuffer(const AudioPCMBuffer&) = delete;
    AudioPCMBuffer& operator=(const AudioPCMBuffer&) = delete;

  private:
    AudioPCMBuffer(const AudioFormat& format, std::uint32_t frameCapacity);

    AudioFormat format_;
    std::uint32_t frameCapacity_ = 0;
    std::uint32_t frameLength_ = 0;
    std::vector<std::vector<std::byte>> storage_;
    std::vector<AudioBuffer> buffers_;
    std::vector<float*> floatPointers_;
    std::vector<std::int16_t*> int16Pointers_;
};

}  // namespace Media
