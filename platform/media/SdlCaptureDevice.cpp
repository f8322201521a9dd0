/*
 * Records from the default capture device through SDL and hands interleaved float samples to a
 * callback on SDL's audio thread. The first use settles the format; start then opens a device with
 * it, and stop silences the callback before closing the device. Stopping is allowed from inside
 * the callback, which decides how the state is shared and how closing is done.
 */
#include "platform/media/SdlCaptureDevice.hpp"

#include "platform/media/SdlAudio.hpp"

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace Media {

// Held by shared pointer so that a close running on another thread can outlive the
// SdlCaptureDevice. Its audio member keeps the subsystem open until the device is closed.
struct SdlCaptureDevice::Impl {
    // The media library's audio starts, and the default device is asked for its format, when the device
    // is first used: a screen that only holds the device (the composer's voice input) does not wait for it.
    std::once_flag opened;
    std::shared_ptr<SdlAudio> audio;
    AudioFormat format;
    std::mutex mutex;
    SDL_AudioDeviceID device = 0;
    Deliver deliver;
    std::atomic<bool> stopped{true};
    std::atomic<std::thread::id> callbackThread{};

    static void callback(void* user, Uint8* stream, int length) {
        auto* impl = static_cast<Impl*>(user);
        impl->callbackThread.store(std::this_thread::get_id());
        if (impl->stopped.load() || !impl->deliver || impl->format.channelCount() == 0) return;
        // For two channels, 8192 bytes are 2048 floats, or 1024 frames.
        const auto frames = static_cast<std::uint32_t>(static_cast<std::size_t>(length) / sizeof(float) /
                                                       impl->format.channelCount());
        impl->deliver(reinterpret_cast<const float*>(stream), frames);
    }

    void open() {
        std::call_once(opened, [this] {
            audio = SdlAudio::acquire();
            // Leaves the format without channels, which start reports as an error. This runs once,
            // so the outcome holds for the object's life.
            if (!audio || SDL_GetNumAudioDevices(1) <= 0) return;
            SDL_AudioSpec spec{};
            char* name = nullptr;
            double rate = 48000;
            std::uint32_t channels = 1;
            // If SDL cannot describe the default device, 48000 Hz mono stands.
            if (SDL_GetDefaultAudioInfo(&name, &spec, 1) == 0) {
                if (spec.freq > 0) rate = spec.freq;
                if (spec.channels > 0) channels = spec.channels;
            }
            SDL_free(name);
            format = AudioFormat::standard(rate, channels);
        });
    }

    void close() {
        std::lock_guard lock(mutex);
        if (device != 0) SDL_CloseAudioDevice(device);
        device = 0;
    }
};

SdlCaptureDevice::SdlCaptureDevice() : impl_(std::make_shared<Impl>()) {}

SdlCaptureDevice::~SdlCaptureDevice() {
    stop();
}

AudioFormat SdlCaptureDevice::format() const {
    impl_->open();
    return impl_->format;
}

std::expected<void, AudioError> SdlCaptureDevice::start(Deliver deliver) {
    impl_->open();
    if (!impl_->audio || impl_->format.channelCount() == 0) {
        return std::unexpected(
            AudioError{AudioError::osStatusDomain, fourCharCode("nope"), "no capture device"});
    }
    // Off the callback thread, this returns once the old device is closed, so deliver is replaced
    // with no callback running.
    stop();
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(impl_->format.sampleRate());
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(impl_->format.channelCount());
    want.samples = 1024;
    want.callback = &Impl::callback;
    want.userdata = impl_.get();
    SDL_AudioSpec have{};
    impl_->deliver = std::move(deliver);
    impl_->stopped = false;
    // With no changes allowed, SDL converts to the requested format, so the callback can rely on
    // it.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device == 0) {
        impl_->stopped = true;
        return std::unexpected(AudioError{AudioError::osStatusDomain, fourCharCode("nope"), SDL_GetError()});
    }
    {
        std::lock_guard lock(impl_->mutex);
        // Stored before the device is unpaused, so a stop from the very first callback finds it.
        impl_->device = device;
    }
    SDL_PauseAudioDevice(device, 0);
    return {};
}

void SdlCaptureDevice::stop() {
    impl_->stopped = true;
    if (impl_->callbackThread.load() == std::this_thread::get_id()) {
        // Closing waits for the callback, which is this thread: close from another one.
        std::thread([impl = impl_] { impl->close(); }).detach();
        return;
    }
    impl_->close();
}

}  // namespace Media
