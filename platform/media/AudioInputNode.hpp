#pragma once

#include "platform/media/AudioError.hpp"
#include "platform/media/AudioFormat.hpp"
#include "platform/media/AudioPCMBuffer.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Media {

class AudioInputDevice;

// The input of an audio engine: the device's format on bus 0, and at most one tap there, which is
// handed buffers of the asked size on the device's thread while the engine runs.
class AudioInputNode {
  public:
    using TapBlock = std::function<void(const std::shared_ptr<AudioPCMBuffer>& buffer)>;

    explicit AudioInputNode(std::shared_ptr<AudioInputDevice> device);

    // The device's format on bus 0; no rate and no channels on other buses or without a device.
    AudioFormat outputFormat(std::uint32_t bus) const;
    // Installs the tap. Refused, as the platform's exception, for another bus, a tap already there,
    // a size of 0 or a format other than the bus's.
    std::optional<AudioException> installTap(std::uint32_t bus, std::uint32_t bufferSize,
                                             const AudioFormat& format, TapBlock block);
    void removeTap(std::uint32_t bus);
    bool hasTap() const;

    // Voice processing (echo cancelling) has no counterpart here: it is recorded and succeeds.
    std::expected<void, AudioError> setVoiceProcessingEnabled(bool enabled);
    bool isVoiceProcessingEnabled() const;

    // Used by the engine.
    const std::shared_ptr<AudioInputDevice>& device() const { return device_; }
    void deliver(const float* interleaved, std::uint32_t frames);
    void reset();

  private:
    struct Tap {
        std::uint32_t bufferSize = 0;
        AudioFormat format;
        TapBlock block;
        std::shared_ptr<AudioPCMBuffer> filling;
    };

    std::shared_ptr<AudioInputDevice> device_;
    mutable std::mutex mutex_;
    std::shared_ptr<Tap> tap_;
    bool voiceProcessing_ = false;
};

}  // namespace Media
