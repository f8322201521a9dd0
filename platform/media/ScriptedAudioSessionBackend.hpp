#pragma once

#include "platform/media/AudioSessionBackend.hpp"

#include <mutex>
#include <string>

namespace Media {

// An audio session backend driven by hand, for the situations this machine cannot show: every call
// is recorded in order, and each kind of call fails with a set error until it is cleared.
class ScriptedAudioSessionBackend final : public AudioSessionBackend {
  public:
    struct CategoryCall {
        AudioSessionCategory category;
        AudioSessionMode mode;
        std::uint64_t options;
        friend bool operator==(const CategoryCall&, const CategoryCall&) = default;
    };

    // What the machine reports.
    void setOtherAudioPlaying(bool value);
    void setSecondaryAudioShouldBeSilencedHint(bool value);
    void setRecordPermission(AudioSessionRecordPermission value);
    void setAvailableInputs(std::optional<std::vector<AudioSessionPortDescription>> inputs);

    // Failures; nullopt lets the call succeed again.
    void failCategory(std::optional<AudioError> error);
    void failActivation(std::optional<AudioError> error);

    std::vector<CategoryCall> categoryCalls() const;
    // "category", "active:1", "active:0", "haptics:1", "noSystemAlerts:1", "requestPermission", in
    // call order.
    std::vector<std::string> calls() const;
    bool isActive() const;

    std::expected<void, AudioError> setCategory(AudioSessionCategory category, AudioSessionMode mode,
                                                std::uint64_t options) override;
    std::expected<void, AudioError> setActive(bool active, std::uint64_t options) override;
    std::expected<void, AudioError> setAllowHapticsAndSystemSoundsDuringRecording(bool allow) override;
    std::expected<void, AudioError> setPrefersNoInterruptionsFromSystemAlerts(bool prefers) override;
    bool isOtherAudioPlaying() const override;
    bool secondaryAudioShouldBeSilencedHint() const override;
    AudioSessionRecordPermission recordPermission() const override;
    // Recorded as "requestPermission"; the user has not answered yet, so nothing changes and done
    // hears false.
    void requestRecordPermission(std::function<void(bool granted)> done) override;
    std::optional<std::vector<AudioSessionPortDescription>> availableInputs() const override;

  private:
    mutable std::mutex mutex_;
    bool otherAudio_ = false;
    bool secondaryHint_ = false;
    AudioSessionRecordPermission permission_ = AudioSessionRecordPermission::granted;
    std::optional<std::vector<AudioSessionPortDescription>> inputs_ =
        std::vector<AudioSessionPortDescription>{};
    std::optional<AudioError> categoryFailure_;
    std::optional<AudioError> activationFailure_;
    std::vector<CategoryCall> categoryCalls_;
    std::vector<std::string> calls_;
    bool active_ = false;
};

}  // namespace Media
