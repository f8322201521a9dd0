#pragma once

#include "platform/media/AudioError.hpp"
#include "platform/media/AudioSessionTypes.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

namespace Media {

// What the audio session asks of the machine. The system backend answers for this desktop; a
// scripted one stands in for the situations a desktop cannot show (denied permission, Bluetooth
// inputs, a busy session).
class AudioSessionBackend {
  public:
    virtual ~AudioSessionBackend() = default;

    virtual std::expected<void, AudioError> setCategory(AudioSessionCategory category, AudioSessionMode mode,
                                                        std::uint64_t options) = 0;
    virtual std::expected<void, AudioError> setActive(bool active, std::uint64_t options) = 0;
    virtual std::expected<void, AudioError> setAllowHapticsAndSystemSoundsDuringRecording(bool allow) = 0;
    virtual std::expected<void, AudioError> setPrefersNoInterruptionsFromSystemAlerts(bool prefers) = 0;

    virtual bool isOtherAudioPlaying() const = 0;
    virtual bool secondaryAudioShouldBeSilencedHint() const = 0;
    virtual AudioSessionRecordPermission recordPermission() const = 0;
    // Asks the user to allow recording; done(granted) comes once the answer is known.
    virtual void requestRecordPermission(std::function<void(bool granted)> done) = 0;
    // nullopt when the inputs cannot be listed.
    virtual std::optional<std::vector<AudioSessionPortDescription>> availableInputs() const = 0;
};

}  // namespace Media
