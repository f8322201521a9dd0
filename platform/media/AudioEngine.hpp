#pragma once

#include "platform/media/AudioError.hpp"
#include "platform/media/AudioInputNode.hpp"

#include <expected>
#include <memory>
#include <mutex>

namespace Media {

class AudioInputDevice;

// A capture graph of one input: starting it opens the input device, whose frames go to the input
// node's tap on the device's thread; stopping it closes the device.
class AudioEngine {
  public:
    // The machine's input (AudioInputDevice::systemDefault()).
    AudioEngine();
    explicit AudioEngine(std::shared_ptr<AudioInputDevice> device);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    AudioInputNode& inputNode() { return *inputNode_; }
    // Drops frames gathered for a tap buffer that is not full yet.
    void reset();
    std::expected<void, AudioError> start();
    void stop();
    bool isRunning() const;

  private:
    std::shared_ptr<AudioInputNode> inputNode_;
    mutable std::mutex mutex_;
    bool running_ = false;
};

}  // namespace Media
