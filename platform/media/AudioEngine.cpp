/*
 * Ties one input device to one input node: start hands the device a callback that passes its
 * frames to the node, and stop ends the delivery. The mutex guards the running flag, so repeated
 * starts or stops do nothing.
 */
#include "platform/media/AudioEngine.hpp"

#include "platform/foundation/Try.hpp"
#include "platform/media/AudioInputDevice.hpp"

namespace Media {

AudioEngine::AudioEngine() : AudioEngine(AudioInputDevice::systemDefault()) {}

AudioEngine::AudioEngine(std::shared_ptr<AudioInputDevice> device)
    : inputNode_(std::make_shared<AudioInputNode>(std::move(device))) {}

AudioEngine::~AudioEngine() {
    stop();
}

void AudioEngine::reset() {
    inputNode_->reset();
}

std::expected<void, AudioError> AudioEngine::start() {
    std::lock_guard lock(mutex_);
    if (running_) return {};
    const auto& device = inputNode_->device();
    if (!device || device->format().channelCount() == 0) {
        return std::unexpected(
            AudioError{AudioError::osStatusDomain, fourCharCode("nope"), "no input device"});
    }
    // Held weakly so that the device's callback does not keep the node alive; a callback that
    // comes after the engine is gone finds no node and drops its frames.
    const std::weak_ptr<AudioInputNode> node = inputNode_;
    VT_TRY(device->start([node](const float* frames, std::uint32_t count) {
        if (auto n = node.lock()) n->deliver(frames, count);
    }));
    running_ = true;
    return {};
}

void AudioEngine::stop() {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    running_ = false;
    if (const auto& device = inputNode_->device()) device->stop();
}

bool AudioEngine::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

}  // namespace Media
