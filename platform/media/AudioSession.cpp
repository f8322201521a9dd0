/*
 * Forwards audio session requests to a replaceable backend and remembers the category, mode,
 * options and active state that the backend last accepted. A request takes a reference to the
 * current backend under the mutex, calls it with the mutex released, and locks again only to store
 * an accepted value. The state getters answer from this memory, while questions about the machine
 * go to the backend each time.
 */
#include "platform/media/AudioSession.hpp"

namespace Media {

const Foundation::Notification::Name AudioSession::interruptionNotification{
    "AudioSessionInterruptionNotification"};

AudioSession& AudioSession::sharedInstance() {
    static AudioSession session;
    return session;
}

AudioSession::AudioSession() : backend_(makeSystemAudioSessionBackend()) {}

std::shared_ptr<AudioSessionBackend> AudioSession::setBackend(std::shared_ptr<AudioSessionBackend> backend) {
    std::lock_guard lock(mutex_);
    auto previous = std::move(backend_);
    // This runs with the mutex held, so making the system backend must not call into this session:
    // the mutex is not recursive.
    backend_ = backend ? std::move(backend) : makeSystemAudioSessionBackend();
    // The new backend has not been activated through this session. Category, mode and options keep
    // their values and are not replayed to it.
    active_ = false;
    return previous;
}

// Returns a counted reference, so a backend replaced during a call lives until that call returns.
std::shared_ptr<AudioSessionBackend> AudioSession::backend() const {
    std::lock_guard lock(mutex_);
    return backend_;
}

std::expected<void, AudioError> AudioSession::setCategory(AudioSessionCategory category,
                                                          AudioSessionMode mode, std::uint64_t options) {
    auto result = backend()->setCategory(category, mode, options);
    // A refused request leaves the remembered values as they were.
    if (result) {
        std::lock_guard lock(mutex_);
        category_ = category;
        mode_ = mode;
        options_ = options;
    }
    return result;
}

std::expected<void, AudioError> AudioSession::setActive(bool active, std::uint64_t options) {
    auto result = backend()->setActive(active, options);
    if (result) {
        std::lock_guard lock(mutex_);
        active_ = active;
    }
    return result;
}

std::expected<void, AudioError> AudioSession::setAllowHapticsAndSystemSoundsDuringRecording(bool allow) {
    return backend()->setAllowHapticsAndSystemSoundsDuringRecording(allow);
}

std::expected<void, AudioError> AudioSession::setPrefersNoInterruptionsFromSystemAlerts(bool prefers) {
    return backend()->setPrefersNoInterruptionsFromSystemAlerts(prefers);
}

bool AudioSession::isOtherAudioPlaying() const {
    return backend()->isOtherAudioPlaying();
}
bool AudioSession::secondaryAudioShouldBeSilencedHint() const {
    return backend()->secondaryAudioShouldBeSilencedHint();
}
AudioSessionRecordPermission AudioSession::recordPermission() const {
    return backend()->recordPermission();
}
void AudioSession::requestRecordPermission(std::function<void(bool granted)> done) {
    // No lock is held here, so a backend may run the callback before returning, and the callback
    // may use the session.
    backend()->requestRecordPermission(std::move(done));
}
std::optional<std::vector<AudioSessionPortDescription>> AudioSession::availableInputs() const {
    return backend()->availableInputs();
}

AudioSessionCategory AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}
AudioSessionMode AudioSession::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}
std::uint64_t AudioSession::categoryOptions() const {
    std::lock_guard lock(mutex_);
    return options_;
}
bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

}  // namespace Media
