/*
 * Feeds decoded WAV samples to a Deliver callback from a thread that each successful start
 * creates. stopping_ asks that thread to end and is checked between chunks, while ended_ records a
 * play that reached its end without being stopped. mutex_ guards only the end callback, which can
 * be replaced during a play.
 */
#include "platform/media/WavFileInput.hpp"

#include <chrono>

namespace Media {

WavFileInput::WavFileInput(const std::filesystem::path& path, Pacing pacing) : pacing_(pacing) {
    auto audio = readWavFile(path);
    if (audio) {
        audio_ = std::move(*audio);
    } else {
        loadError_ = audio.error();
    }
}

WavFileInput::WavFileInput(WavAudio audio, Pacing pacing) : audio_(std::move(audio)), pacing_(pacing) {}

// A std::thread destroyed while still joinable terminates the process, so the thread is joined or
// detached first.
WavFileInput::~WavFileInput() {
    stopping_ = true;
    joinUnlessSelf();
}

AudioFormat WavFileInput::format() const {
    if (!audio_ || audio_->channels == 0) return AudioFormat();
    return AudioFormat::standard(audio_->sampleRate, audio_->channels);
}

void WavFileInput::setOnEnd(std::function<void()> onEnd) {
    std::lock_guard lock(mutex_);
    onEnd_ = std::move(onEnd);
}

std::expected<void, AudioError> WavFileInput::start(Deliver deliver) {
    if (!audio_ || audio_->channels == 0) {
        return std::unexpected(AudioError{AudioError::osStatusDomain, fourCharCode("nope"),
                                          loadError_.value_or("no audio in the file")});
    }
    // Called from another thread, this joins the earlier play before stopping_ is cleared; cleared
    // sooner, the old thread could miss the request and play on.
    stop();
    stopping_ = false;
    ended_ = false;
    thread_ = std::thread([this, deliver = std::move(deliver)] { run(deliver); });
    return {};
}

void WavFileInput::stop() {
    stopping_ = true;
    joinUnlessSelf();
}

void WavFileInput::joinUnlessSelf() {
    if (!thread_.joinable()) return;
    // A thread cannot join itself; std::thread::join would throw.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();  // stopped from its own delivery: it ends after this chunk
        return;
    }
    thread_.join();
}

void WavFileInput::run(Deliver deliver) {
    const auto& audio = *audio_;
    // At 44100 Hz this is 441 frames. The minimum of 1 keeps the loop advancing at rates below 100
    // Hz.
    const auto chunk = static_cast<std::uint32_t>(std::max(1.0, audio.sampleRate / 100));
    const std::uint32_t total = audio.frameCount();
    const auto begin = std::chrono::steady_clock::now();
    for (std::uint32_t at = 0; at < total && !stopping_.load(); at += chunk) {
        if (pacing_ == Pacing::realTime) {
            // Due times count from the start of the play, not from the previous chunk, so slow
            // deliveries do not add up to drift.
            const auto due = begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(at / audio.sampleRate));
            std::this_thread::sleep_until(due);
            if (stopping_.load()) return;
        }
        // The last chunk may be shorter: 1000 frames at 44100 Hz go out as 441, 441 and 118.
        const std::uint32_t frames = std::min(chunk, total - at);
        deliver(audio.samples.data() + std::size_t{at} * audio.channels, frames);
    }
    if (stopping_.load()) return;
    ended_ = true;
    std::function<void()> onEnd;
    {
        // Copied under the lock but called after it is released, so the callback can call setOnEnd
        // without deadlock.
        std::lock_guard lock(mutex_);
        onEnd = onEnd_;
    }
    if (onEnd) onEnd();
}

}  // namespace Media
