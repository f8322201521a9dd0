#pragma once

#include "platform/media/AudioInputDevice.hpp"

#include <memory>

namespace Media {

// The machine's default capture device, through the media library's audio. Without a capture device
// its format has no rate and no channels, and start fails.
class SdlCaptureDevice final : public AudioInputDevice {
  public:
    SdlCaptureDevice();
    ~SdlCaptureDevice() override;

    AudioFormat format() const override;
    std::expected<void, AudioError> start(Deliver deliver) override;
    void stop() override;

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace Media
