/*
 * Allocates zeroed sample memory for PCM frames and shows it as a buffer list, as float pointers
 * and as 16-bit pointers. All three views alias the same storage, so a write through one is seen
 * in the others. Changing the frame length only updates byte counts and never moves or clears
 * samples.
 */
#include "platform/media/AudioPCMBuffer.hpp"

#include <algorithm>

namespace Media {

std::shared_ptr<AudioPCMBuffer> AudioPCMBuffer::make(const AudioFormat& format, std::uint32_t frameCapacity) {
    if (!format.isPCM() || frameCapacity == 0 || format.channelCount() == 0) return nullptr;
    return std::shared_ptr<AudioPCMBuffer>(new AudioPCMBuffer(format, frameCapacity));
}

AudioPCMBuffer::AudioPCMBuffer(const AudioFormat& format, std::uint32_t frameCapacity)
    : format_(format), frameCapacity_(frameCapacity) {
    // Two channels give two buffers of one channel each, or one interleaved buffer of two. Each
    // buffer gets capacity times bytesPerFrame bytes, so bytesPerFrame has to describe one
    // buffer's frame.
    const std::uint32_t bufferCount = format.isInterleaved() ? 1 : format.channelCount();
    const std::uint32_t channelsPerBuffer = format.isInterleaved() ? format.channelCount() : 1;
    const std::size_t bytes = std::size_t{frameCapacity} * format.streamDescription().bytesPerFrame;
    // Sized before the loop: the pointers taken below stay valid because no vector in storage_
    // grows afterwards.
    storage_.resize(bufferCount);
    for (std::uint32_t i = 0; i < bufferCount; ++i) {
        storage_[i].assign(bytes, std::byte{0});
        buffers_.push_back(AudioBuffer{channelsPerBuffer, 0, storage_[i].data()});
        floatPointers_.push_back(reinterpret_cast<float*>(storage_[i].data()));
        int16Pointers_.push_back(reinterpret_cast<std::int16_t*>(storage_[i].data()));
    }
}

void AudioPCMBuffer::setFrameLength(std::uint32_t length) {
    // With a capacity of 512, a request for 600 gives 512.
    frameLength_ = std::min(length, frameCapacity_);
    for (auto& buffer : buffers_)
        buffer.dataByteSize = frameLength_ * format_.streamDescription().bytesPerFrame;
}

float* const* AudioPCMBuffer::floatChannelData() {
    return format_.commonFormat() == AudioCommonFormat::pcmFormatFloat32 ? floatPointers_.data() : nullptr;
}
const float* const* AudioPCMBuffer::floatChannelData() const {
    return format_.commonFormat() == AudioCommonFormat::pcmFormatFloat32 ? floatPointers_.data() : nullptr;
}
std::int16_t* const* AudioPCMBuffer::int16ChannelData() {
    return format_.commonFormat() == AudioCommonFormat::pcmFormatInt16 ? int16Pointers_.data() : nullptr;
}
const std::int16_t* const* AudioPCMBuffer::int16ChannelData() const {
    return format_.commonFormat() == AudioCommonFormat::pcmFormatInt16 ? int16Pointers_.data() : nullptr;
}

}  // namespace Media
