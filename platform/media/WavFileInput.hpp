#pragma once

#include "platform/media/AudioInputDevice.hpp"
#include "platform/media/WavFile.hpp"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace Media {

// Plays a WAV file as if it were captured: in chunks of 10 ms on its own thread, paced in real time
// or as fast as they can be taken. Every start plays the file from its beginning; after the last
// frame nothing more is delivered and the end callback runs once.
class WavFileInput final : public AudioInputDevice {
  public:
    enum class Pacing { realTime, immediate };

    WavFileInput(const std::filesystem::path& path, Pacing pacing);
    WavFileInput(WavAudio audio, Pacing pacing);
    ~WavFileInput() override;

    AudioFormat format() const override;
    std::expected<void, AudioError> start(Deliver deliver) override;
    void stop() override;

    // Runs on the delivery thread after the last frame of a play.
    void setOnEnd(std::function<void()> onEnd);
    bool hasEnded() const { return ended_.load(); }
    // Why the file gave no audio, when it did not.
    const std::optional<std::string>& loadError() const { return loadError_; }

  private:
    void run(Deliver deliver);
    void joinUnlessSelf();

    std::optional<WavAudio> audio_;
    std::optional<std::string> loadError_;
    Pacing pacing_;
    std::mutex mutex_;
    std::function<void()> onEnd_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> ended_{false};
};

}  // namespace Media
