/*
 * Plays the part of the machine's audio session with answers set by hand, and logs the requests it
 * receives. Setters change what later calls report or whether they fail; the overridden methods
 * read that state, and the recorded calls can then be read back. One mutex guards everything, and
 * the readers return copies, so a result does not change as further calls arrive. The plain
 * queries of the machine's state are not logged.
 */
#include "platform/media/ScriptedAudioSessionBackend.hpp"

namespace Media {

void ScriptedAudioSessionBackend::setOtherAudioPlaying(bool value) {
    std::lock_guard lock(mutex_);
    otherAudio_ = value;
}
void ScriptedAudioSessionBackend::setSecondaryAudioShouldBeSilencedHint(bool value) {
    std::lock_guard lock(mutex_);
    secondaryHint_ = value;
}
void ScriptedAudioSessionBackend::setRecordPermission(AudioSessionRecordPermission value) {
    std::lock_guard lock(mutex_);
    permission_ = value;
}
void ScriptedAudioSessionBackend::setAvailableInputs(
    std::optional<std::vector<AudioSessionPortDescription>> inputs) {
    std::lock_guard lock(mutex_);
    inputs_ = std::move(inputs);
}
// The error is stored until replaced or cleared, so it fails each later category request and not
// just the next.
void ScriptedAudioSessionBackend::failCategory(std::optional<AudioError> error) {
    std::lock_guard lock(mutex_);
    categoryFailure_ = std::move(error);
}
void ScriptedAudioSessionBackend::failActivation(std::optional<AudioError> error) {
    std::lock_guard lock(mutex_);
    activationFailure_ = std::move(error);
}

std::vector<ScriptedAudioSessionBackend::CategoryCall> ScriptedAudioSessionBackend::categoryCalls() const {
    std::lock_guard lock(mutex_);
    return categoryCalls_;
}
std::vector<std::string> ScriptedAudioSessionBackend::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}
bool ScriptedAudioSessionBackend::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

std::expected<void, AudioError> ScriptedAudioSessionBackend::setCategory(AudioSessionCategory category,
                                                                         AudioSessionMode mode,
                                                                         std::uint64_t options) {
    std::lock_guard lock(mutex_);
    // Logged before the failure check, so refused attempts appear in both lists too.
    calls_.emplace_back("category");
    categoryCalls_.push_back({category, mode, options});
    if (categoryFailure_) return std::unexpected(*categoryFailure_);
    return {};
}

std::expected<void, AudioError> ScriptedAudioSessionBackend::setActive(bool active, std::uint64_t) {
    std::lock_guard lock(mutex_);
    calls_.push_back(active ? "active:1" : "active:0");
    // Only activation can be refused; deactivation succeeds even with a failure set. A refused
    // activation leaves active_ alone: if the session was already active, isActive still says true
    // after the error.
    if (active && activationFailure_) return std::unexpected(*activationFailure_);
    active_ = active;
    return {};
}

std::expected<void, AudioError> ScriptedAudioSessionBackend::setAllowHapticsAndSystemSoundsDuringRecording(
    bool allow) {
    std::lock_guard lock(mutex_);
    calls_.push_back(allow ? "haptics:1" : "haptics:0");
    // This request and the system alerts one below have no failure to set: they are logged and
    // succeed.
    return {};
}

std::expected<void, AudioError> ScriptedAudioSessionBackend::setPrefersNoInterruptionsFromSystemAlerts(
    bool prefers) {
    std::lock_guard lock(mutex_);
    calls_.push_back(prefers ? "noSystemAlerts:1" : "noSystemAlerts:0");
    return {};
}

bool ScriptedAudioSessionBackend::isOtherAudioPlaying() const {
    std::lock_guard lock(mutex_);
    return otherAudio_;
}
bool ScriptedAudioSessionBackend::secondaryAudioShouldBeSilencedHint() const {
    std::lock_guard lock(mutex_);
    return secondaryHint_;
}
AudioSessionRecordPermission ScriptedAudioSessionBackend::recordPermission() const {
    std::lock_guard lock(mutex_);
    return permission_;
}
void ScriptedAudioSessionBackend::requestRecordPermission(std::function<void(bool granted)> done) {
    {
        // The lock ends before the callback runs, so the callback can call this backend again;
        // with the mutex still held it would deadlock. An empty callback is skipped, but the
        // request is still logged.
        std::lock_guard lock(mutex_);
        calls_.push_back("requestPermission");
    }
    if (done) done(false);
}
std::optional<std::vector<AudioSessionPortDescription>> ScriptedAudioSessionBackend::availableInputs() const {
    std::lock_guard lock(mutex_);
    // An empty list means no inputs, while nullopt means they could not be listed.
    return inputs_;
}

}  // namespace Media
