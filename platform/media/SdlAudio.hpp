#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Media {

// Holds the audio subsystem of the media library open while any holder lives (opened on first use,
// closed with the last holder). Every call into the library's audio goes through a holder.
class SdlAudio {
  public:
    // nullptr when the subsystem cannot start (no audio driver on this machine).
    static std::shared_ptr<SdlAudio> acquire();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Names of the capture devices, in the library's order.
    std::vector<std::string> captureDeviceNames() const;

    struct Token {};
    explicit SdlAudio(Token) {}
};

}  // namespace Media
