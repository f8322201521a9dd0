/*
 * Collects the device's interleaved frames into buffers of the size a tap asked for and hands each
 * full one to the tap's block. At most one tap exists, on bus 0. Installing and removing it happen
 * under the mutex, while deliver takes its own reference to the tap and runs the block with the
 * mutex released.
 */
#include "platform/media/AudioInputNode.hpp"

#include "platform/media/AudioInputDevice.hpp"

#include <algorithm>

namespace Media {

namespace {
AudioException tapRefused(std::string reason) {
    return AudioException{"AudioEngineTapRefused", std::move(reason)};
}
}  // namespace

AudioInputNode::AudioInputNode(std::shared_ptr<AudioInputDevice> device) : device_(std::move(device)) {}

AudioFormat AudioInputNode::outputFormat(std::uint32_t bus) const {
    if (bus != 0 || !device_) return AudioFormat();
    return device_->format();
}

std::optional<AudioException> AudioInputNode::installTap(std::uint32_t bus, std::uint32_t bufferSize,
                                                         const AudioFormat& format, TapBlock block) {
    if (bus != 0) return tapRefused("the input has only bus 0");
    if (bufferSize == 0) return tapRefused("a tap needs a buffer size");
    // Without a device both formats can be the empty one and compare equal, so the channel count
    // is what refuses the tap in that case.
    if (!(format == outputFormat(0)) || format.channelCount() == 0) {
        return tapRefused("the tap's format is not the input's format");
    }
    std::lock_guard lock(mutex_);
    if (tap_) return tapRefused("a tap is already installed on bus 0");
    auto tap = std::make_shared<Tap>();
    tap->bufferSize = bufferSize;
    tap->format = format;
    tap->block = std::move(block);
    tap_ = std::move(tap);
    return std::nullopt;
}

void AudioInputNode::removeTap(std::uint32_t bus) {
    if (bus != 0) return;
    std::lock_guard lock(mutex_);
    // Frames in a partly filled buffer go with the tap; the block is not called for them.
    tap_.reset();
}

bool AudioInputNode::hasTap() const {
    std::lock_guard lock(mutex_);
    return tap_ != nullptr;
}

std::expected<void, AudioError> AudioInputNode::setVoiceProcessingEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    voiceProcessing_ = enabled;
    return {};
}

bool AudioInputNode::isVoiceProcessingEnabled() const {
    std::lock_guard lock(mutex_);
    return voiceProcessing_;
}

void AudioInputNode::reset() {
    std::lock_guard lock(mutex_);
    if (tap_) tap_->filling.reset();
}

void AudioInputNode::deliver(const float* interleaved, std::uint32_t frames) {
    std::shared_ptr<Tap> tap;
    {
        // The lock covers only the copy of the pointer. The block can therefore call removeTap or
        // installTap without deadlock, and a tap removed meanwhile stays alive until this call has
        // finished with it.
        std::lock_guard lock(mutex_);
        tap = tap_;
    }
    if (!tap) return;
    const std::uint32_t channels = tap->format.channelCount();
    std::uint32_t at = 0;
    while (at < frames) {
        if (!tap->filling) {
            tap->filling = AudioPCMBuffer::make(tap->format, tap->bufferSize);
            if (!tap->filling) return;
        }
        auto& buffer = *tap->filling;
        const std::uint32_t room = buffer.frameCapacity() - buffer.frameLength();
        // A delivery may fill several buffers or only part of one. With a capacity of 1024 and
        // 1000 frames gathered, a delivery of 480 puts 24 in this buffer, hands it over, and
        // starts the next with the remaining 456.
        const std::uint32_t take = std::min(room, frames - at);
        float* const* channelData = buffer.floatChannelData();
        for (std::uint32_t i = 0; i < take; ++i) {
            for (std::uint32_t c = 0; c < channels; ++c) {
                // Splits the interleaved input into one plane per channel, writing after the
                // frames already gathered; the length is raised only after the copy because it
                // serves as the write offset.
                channelData[c][buffer.frameLength() + i] = interleaved[(at + i) * channels + c];
            }
        }
        buffer.setFrameLength(buffer.frameLength() + take);
        at += take;
        if (buffer.frameLength() == buffer.frameCapacity()) {
            // The buffer is detached before the block runs, so the receiver may keep it: later
            // frames go into a newly made one.
            const auto full = std::move(tap->filling);
            tap->filling.reset();
            if (tap->block) tap->block(full);
        }
    }
}

}  // namespace Media
