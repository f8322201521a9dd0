#include "platform/media/AudioSession.hpp"
#include "platform/media/SdlAudio.hpp"

namespace Media {

namespace {

// A desktop has no session to negotiate with other apps and no recording permission to ask for:
// settings are kept as given, and the inputs are the capture devices.
class SystemAudioSessionBackend final : public AudioSessionBackend {
  public:
    std::expected<void, AudioError> setCategory(AudioSessionCategory, AudioSessionMode,
                                                std::uint64_t) override {
        return {};
    }
    std::expected<void, AudioError> setActive(bool, std::uint64_t) override { return {}; }
    std::expected<void, AudioError> setAllowHapticsAndSystemSoundsDuringRecording(bool) override {
        return {};
    }
    std::expected<void, AudioError> setPrefersNoInterruptionsFromSystemAlerts(bool) override { return {}; }
    bool isOtherAudioPlaying() const override { return false; }
    bool secondaryAudioShouldBeSilencedHint() const override { return false; }
    AudioSessionRecordPermission recordPermission() const override {
        return AudioSessionRecordPermission::granted;
    }
    // This desktop asks nobody: recording is allowed.
    void requestRecordPermission(std::function<void(bool granted)> done) override {
        if (done) done(true);
    }
    std::optional<std::vector<AudioSessionPortDescription>> availableInputs() const override {
        const auto audio = SdlAudio::acquire();
        if (!audio) return std::vector<AudioSessionPortDescription>{};
        std::vector<AudioSessionPortDescription> inputs;
        for (const auto& name : audio->captureDeviceNames()) {
            inputs.push_back({AudioSessionPort::builtInMic, name, name});
        }
        return inputs;
    }
};

}  // namespace

std::shared_ptr<AudioSessionBackend> makeSystemAudioSessionBackend() {
    return std::make_shared<SystemAudioSessionBackend>();
}

}  // namespace Media
