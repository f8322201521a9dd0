#pragma once

#include "platform/foundation/Notification.hpp"
#include "platform/media/AudioSessionBackend.hpp"

#include <memory>
#include <mutex>

namespace Media {

// The process's audio session: how the app records (category, mode, options), whether it is active,
// and what the machine reports (other audio, permission, inputs). Safe from any thread. An
// interruption is posted on the default notification centre under `interruptionNotification`.
class AudioSession {
  public:
    static AudioSession& sharedInstance();
    static const Foundation::Notification::Name interruptionNotification;

    // Replaces the backend (tests; nullptr restores the system one). Returns the previous one.
    std::shared_ptr<AudioSessionBackend> setBackend(std::shared_ptr<AudioSessionBackend> backend);

    std::expected<void, AudioError> setCategory(AudioSessionCategory category, AudioSessionMode mode,
                                                std::uint64_t options);
    std::expected<void, AudioError> setActive(bool active, std::uint64_t options);
    std::expected<void, AudioError> setAllowHapticsAndSystemSoundsDuringRecording(bool allow);
    std::expected<void, AudioError> setPrefersNoInterruptionsFromSystemAlerts(bool prefers);

    bool isOtherAudioPlaying() const;
    bool secondaryAudioShouldBeSilencedHint() const;
    AudioSessionRecordPermission recordPermission() const;
    void requestRecordPermission(std::function<void(bool granted)> done);
    std::optional<std::vector<AudioSessionPortDescription>> availableInputs() const;

    // What was last set successfully.
    AudioSessionCategory category() const;
    AudioSessionMode mode() const;
    std::uint64_t categoryOptions() const;
    bool isActive() const;

    AudioSession();
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

  private:
    std::shared_ptr<AudioSessionBackend> backend() const;

    mutable std::mutex mutex_;
    std::shared_ptr<AudioSessionBackend> backend_;
    AudioSessionCategory category_ = AudioSessionCategory::soloAmbient;
    AudioSessionMode mode_ = AudioSessionMode::defaultMode;
    std::uint64_t options_ = 0;
    bool active_ = false;
};

// The backend of this machine: every setting is accepted, recording is allowed, nothing else plays,
// and the inputs are the capture devices that the audio library lists.
std::shared_ptr<AudioSessionBackend> makeSystemAudioSessionBackend();

}  // namespace Media
