#pragma once

#include "platform/media/AudioError.hpp"
#include "platform/media/AudioFormat.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string_view>

namespace Media {

// A source of captured audio: a capture device, or a file for tests and headless runs.
class AudioInputDevice {
  public:
    // Interleaved float frames in the device's format, on the device's own thread.
    using Deliver = std::function<void(const float* interleaved, std::uint32_t frames)>;

    virtual ~AudioInputDevice() = default;
    // The format the device delivers; no rate and no channels when there is no device.
    virtual AudioFormat format() const = 0;
    // Starts delivering; an error when the device cannot be opened.
    virtual std::expected<void, AudioError> start(Deliver deliver) = 0;
    // Stops delivering: no call of the deliver function begins after it returns (a call from the
    // delivery thread itself ends the delivery after the current one).
    virtual void stop() = 0;

    // The input of this machine: the WAV file named by the setting "audio.inputFile" when it is set
    // (played in real time), else the default capture device.
    static std::shared_ptr<AudioInputDevice> systemDefault();
    static constexpr std::string_view inputFileSetting = "audio.inputFile";
};

}  // namespace Media
