/*
 * Captures microphone audio and delivers it as a stream of PCM buffers or Opus packets, while
 * deriving spectrum bars and a level history from the same buffers. start() configures and
 * activates the session, installs a tap, starts the audio engine and leaves behind a stop action,
 * which stop() or an interruption takes and runs. A tap buffer goes first to onTap() for bars and
 * level, then to a handler that sends it on, encoded or not. mutex_ guards the stop action and the
 * configured flag, while the bars and the level history are changed in main-actor tasks.
 */
#include "src/voice/VTAudioEngine.hpp"

#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/GlobalActors.hpp"
#include "platform/concurrency/Hop.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/media/AudioConverter.hpp"
#include "src/voice/AudioStream.hpp"

#include <cmath>
#include <cstring>

namespace {

using Engine = VTVoiceInputService::VTAudioEngine;
using Fault = VTVoiceInputService::Fault;
using EngineError = Engine::EngineError;
namespace Options = Media::AudioSessionCategoryOptions;

// Has to equal the fftSize of AudioSpectrumProcessor, because onTap() trims its sliding window to
// this length before handing it over.
constexpr std::size_t spectrumFrames = 2048;

// Serves both levels of failure: configureAudioSession() passes a platform error, and start()
// passes the whole fault it got from there.
Fault sessionFailure(EngineError::Underlying error) {
    return Fault::engineError({EngineError::AudioSessionFailedToConfigure{std::move(error)}});
}

// The RMS level over every channel of a float buffer; 0 otherwise.
float engineRmsLevel(const Media::AudioPCMBuffer& buffer) {
    const auto* channels = buffer.floatChannelData();
    const std::uint32_t frames = buffer.frameLength();
    const std::uint32_t count = buffer.format().channelCount();
    if (!channels || frames == 0 || count == 0) return 0;
    double sum = 0;
    // Interleaved samples of all channels lie in one run behind channels[0]; otherwise each
    // channel has its own array. Either way the sum covers frames * count samples, for example
    // 1280 for 640 stereo frames.
    if (buffer.format().isInterleaved()) {
        for (std::size_t i = 0; i < std::size_t{frames} * count; ++i) sum += channels[0][i] * channels[0][i];
    } else {
        for (std::uint32_t c = 0; c < count; ++c) {
            for (std::uint32_t i = 0; i < frames; ++i) sum += channels[c][i] * channels[c][i];
        }
    }
    return static_cast<float>(std::sqrt(sum / (static_cast<double>(frames) * count)));
}

// Frames consumed ... consumed + k - 1 of the tap buffer, as a buffer of its own; nullptr when it
// cannot be made or a buffer has no data.
std::shared_ptr<Media::AudioPCMBuffer> engineSubBuffer(Media::AudioPCMBuffer& source, std::uint32_t consumed,
                                                       std::uint32_t k) {
    auto sub = Media::AudioPCMBuffer::make(source.format(), k);
    if (!sub) return nullptr;
    sub->setFrameLength(k);
    const std::size_t bytesPerFrame = source.format().streamDescription().bytesPerFrame;
    const auto from = source.mutableAudioBufferList();
    const auto to = sub->mutableAudioBufferList();
    // An interleaved format keeps all channels in a single buffer, a planar one has a buffer per
    // channel. bytesPerFrame is counted per buffer, so the same offset fits both: with mono float
    // samples, 480 consumed frames skip 1920 bytes.
    const std::size_t count = source.format().isInterleaved() ? 1 : source.format().channelCount();
    for (std::size_t b = 0; b < count && b < from.size() && b < to.size(); ++b) {
        if (!from[b].data || !to[b].data) return nullptr;
        std::memcpy(to[b].data, static_cast<const std::byte*>(from[b].data) + consumed * bytesPerFrame,
                    k * bytesPerFrame);
    }
    return sub;
}

// One tap buffer through the converter: as many packets as it completes, each on the stream.
void engineEncodeOpus(Media::AudioPCMBuffer& buffer, Media::AudioConverter& converter,
                      const Media::AudioFormat& opusFormat, const AudioStream& stream) {
    std::uint32_t consumed = 0;
    const std::uint32_t frameLength = buffer.frameLength();
    const Media::AudioConverterInputBlock input =
        [&](std::uint32_t n,
            Media::AudioConverterInputStatus& status) -> std::shared_ptr<Media::AudioPCMBuffer> {
        // Cannot wrap below zero, as consumed grows only by k, which is never more than what is
        // left.
        const std::uint32_t k = std::min(n, frameLength - consumed);
        if (k == 0) {
            // This means no input for now, not the end of the stream: the same converter goes on
            // with the next tap buffer.
            status = Media::AudioConverterInputStatus::noDataNow;
            return nullptr;
        }
        auto sub = engineSubBuffer(buffer, consumed, k);
        // Counts the frames even when the copy failed. They are then lost, but the loop below
        // still moves towards its end.
        consumed += k;
        status =
            sub ? Media::AudioConverterInputStatus::haveData : Media::AudioConverterInputStatus::noDataNow;
        return sub;
    };
    do {
        // A new buffer for every round, because a finished packet is moved into the stream's
        // element and belongs to it from then on.
        auto packet = Media::AudioCompressedBuffer::make(opusFormat, 1, converter.maximumOutputPacketSize());
        if (!packet) return;
        std::optional<Media::AudioError> error;
        const auto status = converter.convert(*packet, &error, input);
        if (status == Media::AudioConverterOutputStatus::haveData) {
            stream.send(AudioBufferContent::opus(std::move(packet)));
        } else if (status == Media::AudioConverterOutputStatus::error) {
            return;  // an encoding error takes no input: leave rather than spin
        }
    } while (consumed < frameLength);
}

}  // namespace

std::shared_ptr<Engine> Engine::make() {
    return make(Environment{});
}

std::shared_ptr<Engine> Engine::make(Environment environment) {
    // The engine has to be owned by a shared_ptr, since its methods call shared_from_this() and
    // weak_from_this().
    auto engine = std::make_shared<Engine>(Token{}, std::move(environment));
    // The constructor has already filled in empty hooks, so a default Environment can be asked
    // here.
    if (engine->environment_.preConfigureAudioSession()) {
        const std::weak_ptr<Engine> weak = engine;
        // The weak pointer keeps a task that has not begun from holding the engine. The result can
        // be dropped: a failure lowers the configured flag, and start() then configures again.
        Concurrency::spawn(Concurrency::VTEngineActor::executor(), [weak]() -> Concurrency::Task<void> {
            if (auto self = weak.lock()) (void)co_await self->configureAudioSession();
        });
    }
    return engine;
}

// spectrumProcesser_ is built from environment_, so environment_ must be declared before it in the
// class; members are initialised in declaration order, whatever this list says.
Engine::VTAudioEngine(Token, Environment environment)
    : environment_(std::move(environment)), spectrumProcesser_(environment_.randomFactor) {
    if (!environment_.makeAudioEngine)
        environment_.makeAudioEngine = [] { return std::make_shared<Media::AudioEngine>(); };
    if (!environment_.ignoreBluetoothInput) environment_.ignoreBluetoothInput = [] { return true; };
    if (!environment_.preConfigureAudioSession) environment_.preConfigureAudioSession = [] { return true; };
    audioEngine_ = environment_.makeAudioEngine();
    Media::AudioStreamBasicDescription description;
    description.sampleRate = 16000.0;
    description.formatID = Media::kAudioFormatOpus;
    description.framesPerPacket = opusFramesPerPacket;
    description.channelsPerFrame = 1;
    // Describes mono Opus at 16 kHz. The result may be empty, which start() checks before it makes
    // a converter.
    opusFormat_ = Media::AudioFormat::fromStreamDescription(description);
}

Engine::~VTAudioEngine() = default;

Media::AudioSession& Engine::session() const {
    return environment_.session ? *environment_.session : Media::AudioSession::sharedInstance();
}

bool Engine::hasConfiguredAudioSession() const {
    std::lock_guard lock(mutex_);
    return hasConfiguredAudioSession_;
}

Concurrency::Task<std::expected<void, Fault>> Engine::configureAudioSession() {
    // The lambda captures nothing and takes the engine as a parameter, because parameters are
    // copied into the coroutine frame. Captures would stay in the lambda object, which is gone
    // once this function returns while the task may still be running.
    auto body = [](std::shared_ptr<Engine> self) -> Concurrency::Task<std::expected<void, Fault>> {
        {
            // The lock is confined to this block so that it is not held across the co_await below,
            // where the coroutine may suspend.
            std::lock_guard lock(self->mutex_);
            self->hasConfiguredAudioSession_ = true;
        }
        auto& session = self->session();
        AudioContext context;
        if (session.isOtherAudioPlaying() || session.secondaryAudioShouldBeSilencedHint()) {
            context.insert(AudioContext::otherAudioPlaying);
        }
        // Capturing works for this coroutine, as the lambda is a local of the suspended body and
        // outlives the awaited task.
        auto readSetting = [self]() -> Concurrency::Task<bool> {
            co_return self->environment_.ignoreBluetoothInput();
        };
        const bool ignoreBluetooth =
            co_await Concurrency::runOn(Concurrency::MainActor::executor(), readSetting());
        // A failed configuration is tried again at the next start.
        const auto failed = [&self](const Media::AudioError& error) -> std::expected<void, Fault> {
            std::lock_guard lock(self->mutex_);
            self->hasConfiguredAudioSession_ = false;
            return std::unexpected(sessionFailure(error));
        };
        using Category = Media::AudioSessionCategory;
        using Mode = Media::AudioSessionMode;
        // A2DP only carries sound out, so with this option alone a headset can play but its
        // microphone is not chosen. This branch returns early: the two session preferences and the
        // search for Bluetooth inputs below belong to the other case.
        if (ignoreBluetooth) {
            auto set =
                session.setCategory(Category::playAndRecord, Mode::defaultMode, Options::allowBluetoothA2DP);
            if (!set) co_return failed(set.error());
            co_return std::expected<void, Fault>{};
        }
        if (auto set = session.setCategory(Category::playAndRecord, Mode::defaultMode,
                                           Options::allowBluetooth | Options::allowBluetoothA2DP);
            !set) {
            co_return failed(set.error());
        }
        if (auto set = session.setAllowHapticsAndSystemSoundsDuringRecording(true); !set)
            co_return failed(set.error());
        if (auto set = session.setPrefersNoInterruptionsFromSystemAlerts(true); !set)
            co_return failed(set.error());
        // A failure to list the inputs counts as having none, which leads to the category without
        // Bluetooth options below.
        const auto inputs =
            session.availableInputs().value_or(std::vector<Media::AudioSessionPortDescription>{});
        const std::pair<const char*, long> ports[] = {
            {Media::AudioSessionPort::bluetoothLE, AudioContext::bluetoothLE},
            {Media::AudioSessionPort::bluetoothHFP, AudioContext::bluetoothHFP},
            {Media::AudioSessionPort::bluetoothA2DP, AudioContext::bluetoothA2DP}};
        for (const auto& [portType, member] : ports) {
            for (const auto& input : inputs) {
                if (input.portType == portType) context.insert(member);
            }
        }
        const long bluetooth =
            AudioContext::bluetoothLE | AudioContext::bluetoothHFP | AudioContext::bluetoothA2DP;
        // The Bluetooth options were needed to make such inputs show up in the list. With only a
        // built-in microphone no bit is set and the options are taken back; with a hands-free
        // headset its bit is set and they stay.
        if ((context.rawValue & bluetooth) == 0) {
            if (auto set = session.setCategory(Category::playAndRecord, Mode::defaultMode, 0); !set) {
                co_return failed(set.error());
            }
        }
        co_return std::expected<void, Fault>{};
    };
    // shared_from_this() keeps the engine alive until the task has ended, even if the caller lets
    // go of it.
    return Concurrency::runOn(Concurrency::VTEngineActor::executor(), body(shared_from_this()));
}

// Shared by the stop action and by every failure path of start() that has a session to give back.
// Other apps are told that they may resume their audio, and the bars fall to zero.
void Engine::deactivateAudioSession() {
    (void)session().setActive(false, Media::AudioSessionSetActiveOptions::notifyOthersOnDeactivation);
    const std::weak_ptr<Engine> weak = weak_from_this();
    Concurrency::spawnOnMainActor([weak]() -> Concurrency::Task<void> {
        if (auto self = weak.lock()) self->eqBars_.setWrappedValue(std::vector<double>(barCount, 0.0));
        co_return;
    });
}

void Engine::stop() {
    std::function<void()> action;
    {
        std::lock_guard lock(mutex_);
        // Taking the action out under the lock makes it run once, even when stop() is called twice
        // or races with an interruption. It runs after the lock is released, because it calls
        // stream subscribers, which may call back into the engine.
        action = std::exchange(stop_, nullptr);
    }
    if (action) action();
}

void Engine::onTap(const std::shared_ptr<Media::AudioPCMBuffer>& buffer) {
    std::vector<double> bars;
    // A buffer this long fills the FFT frame by itself and leaves the sliding window untouched.
    if (buffer->frameLength() >= spectrumFrames) {
        bars = spectrumProcesser_.process(*buffer);
    } else {
        // A tap buffer of 40 ms is shorter than the spectrum's frame: the spectrum takes the newest
        // 2048 samples of channel 0 across buffers.
        if (const auto* channels = buffer->floatChannelData()) {
            // The stride steps over the other channels of an interleaved buffer: with two
            // channels, samples 0, 2, 4 and so on are taken.
            const std::uint32_t stride = buffer->stride();
            for (std::uint32_t i = 0; i < buffer->frameLength(); ++i)
                spectrumWindow_.push_back(channels[0][i * stride]);
        }
        // At 48 kHz a 40 ms buffer has 1920 frames. The first leaves the window short; the second
        // brings it to 3840, and the oldest 1792 are dropped to leave 2048.
        if (spectrumWindow_.size() > spectrumFrames) {
            spectrumWindow_.erase(spectrumWindow_.begin(),
                                  spectrumWindow_.end() - static_cast<std::ptrdiff_t>(spectrumFrames));
        }
        if (spectrumWindow_.size() == spectrumFrames) {
            auto frame = Media::AudioPCMBuffer::make(
                Media::AudioFormat::standard(buffer->format().sampleRate(), 1), spectrumFrames);
            std::copy(spectrumWindow_.begin(), spectrumWindow_.end(), frame->floatChannelData()[0]);
            frame->setFrameLength(spectrumFrames);
            bars = spectrumProcesser_.process(*frame);
        } else {
            // Until the window is full, the short buffer itself goes to the processor, so there
            // are bars from the first tap on.
            bars = spectrumProcesser_.process(*buffer);
        }
    }
    // Measured on the tap buffer and not on the window, whose contents overlap from call to call;
    // each buffer thus counts once in the level history.
    const float level = engineRmsLevel(*buffer);
    const std::weak_ptr<Engine> weak = weak_from_this();
    Concurrency::spawnOnMainActor([weak, bars = std::move(bars), level]() -> Concurrency::Task<void> {
        if (auto self = weak.lock()) {
            self->eqBars_.setWrappedValue(bars);
            self->rmsValues_.push_back(level);
        }
        co_return;
    });
}

Concurrency::Task<std::expected<Engine::Capture, Fault>> Engine::start(AudioBufferFormat format) {
    auto body = [](std::shared_ptr<Engine> self,
                   AudioBufferFormat format) -> Concurrency::Task<std::expected<Capture, Fault>> {
        using Result = std::expected<Capture, Fault>;
        const std::weak_ptr<Engine> weak = self;
        // Drops the levels of an earlier recording, on the main actor because onTap() appends to
        // them there.
        Concurrency::spawnOnMainActor([weak]() -> Concurrency::Task<void> {
            if (auto me = weak.lock()) me->rmsValues_.clear();
            co_return;
        });
        auto& session = self->session();
        AudioContext context;
        if (session.isOtherAudioPlaying() || session.secondaryAudioShouldBeSilencedHint()) {
            context.insert(AudioContext::otherAudioPlaying);
        }
        auto readSetting = [self]() -> Concurrency::Task<bool> {
            co_return self->environment_.preConfigureAudioSession();
        };
        const bool preConfigure =
            co_await Concurrency::runOn(Concurrency::MainActor::executor(), readSetting());
        // Every failure from here on leaves through this helper, so the session is deactivated and
        // the bars are cleared whichever step failed.
        const auto failWith = [&self](Fault fault) -> Result {
            self->deactivateAudioSession();
            return std::unexpected(std::move(fault));
        };
        // Configuration is skipped only if the setting is on and an earlier attempt has left the
        // flag up; with the setting off, each start configures afresh.
        if (!(preConfigure && self->hasConfiguredAudioSession())) {
            auto configured = co_await self->configureAudioSession();
            if (!configured) {
                // The inner fault is already a session failure and is wrapped in a second one. It
                // needs the pointer, as a Fault cannot contain another by value.
                co_return failWith(
                    sessionFailure(std::make_shared<const Fault>(std::move(configured.error()))));
            }
        }
        if (auto active =
                session.setActive(true, Media::AudioSessionSetActiveOptions::notifyOthersOnDeactivation);
            !active) {
            co_return failWith(sessionFailure(active.error()));
        }
        auto& audioEngine = *self->audioEngine_;
        audioEngine.reset();
        // Permission is only looked up here, not requested; anything but granted ends the start.
        if (session.recordPermission() != Media::AudioSessionRecordPermission::granted) {
            co_return failWith(Fault::engineError({EngineError::AuthorizaionFailed{}}));
        }
        auto& input = audioEngine.inputNode();
        (void)input.setVoiceProcessingEnabled(true);
        // Read after voice processing is switched on, since that can change the node's format. The
        // tap and the converter must both use this same format.
        const Media::AudioFormat inputFormat = input.outputFormat(0);
        std::shared_ptr<Media::AudioConverter> converter;
        // A sample rate of 0 means there is no usable input. The converter is made for PCM
        // captures too, so they fail here as well without one.
        if (inputFormat.sampleRate() > 0 && self->opusFormat_) {
            converter = Media::AudioConverter::make(inputFormat, *self->opusFormat_);
        }
        if (!converter) co_return failWith(Fault::engineError({EngineError::ConverterFailedToInitialize{}}));
        converter->setBitRateStrategy(Media::AudioBitRateStrategy::constant);
        // Opus asks for 40 ms of input: 1920 frames at 48 kHz, 1764 at 44.1 kHz, and at least one.
        // The size is a request that the system may not follow, so the code behind the tap goes by
        // frameLength().
        const std::uint32_t bufferSize =
            format == AudioBufferFormat::pcm
                ? 640
                : static_cast<std::uint32_t>(std::max(1.0, std::round(inputFormat.sampleRate() * 0.04)));
        AudioStream stream;
        std::function<void(const std::shared_ptr<Media::AudioPCMBuffer>&)> handler;
        if (format == AudioBufferFormat::pcm) {
            handler = [stream](const std::shared_ptr<Media::AudioPCMBuffer>& buffer) {
                stream.send(AudioBufferContent::pcm(buffer));
            };
        } else {
            // One converter serves the whole capture, so samples short of a full packet can wait
            // in it for the next buffer. The handler owns all it needs and does not depend on the
            // engine.
            handler = [stream, converter,
                       opus = *self->opusFormat_](const std::shared_ptr<Media::AudioPCMBuffer>& buffer) {
                engineEncodeOpus(*buffer, *converter, opus, stream);
            };
        }
        // Cancellation may have come during the awaits above. At this point there is no tap yet,
        // while the second check below has one to remove.
        if (Concurrency::isCancelled()) co_return failWith(Fault::taskCancelled());
        // onTap() uses the window without a lock, so it is cleared before the tap goes in.
        self->spectrumWindow_.clear();
        const auto refused =
            input.installTap(0, bufferSize, inputFormat,
                             [weak, handler](const std::shared_ptr<Media::AudioPCMBuffer>& buffer) {
                                 // A strong pointer would form a cycle, as the engine owns the
                                 // audio engine that holds this tap. If the engine is gone, the
                                 // bars stop but the audio still reaches the stream.
                                 if (auto me = weak.lock()) me->onTap(buffer);
                                 handler(buffer);
                             });
        if (refused) co_return failWith(Fault::engineError({EngineError::InternalAudioException{*refused}}));
        if (Concurrency::isCancelled()) {
            input.removeTap(0);
            co_return failWith(Fault::taskCancelled());
        }
        if (auto started = audioEngine.start(); !started) {
            const Fault fault = Fault::engineError({EngineError::AudioEngineFailedToStart{started.error()}});
            stream.sendFailure(fault);
            // The audio engine stops and the tap goes before failWith() deactivates the session,
            // since a session with running audio refuses to be deactivated. The stop action below
            // keeps the same order.
            audioEngine.stop();
            input.removeTap(0);
            co_return failWith(fault);
        }
        // Held through a shared pointer so that the stop action can own the observation and cancel
        // it; the observation lasts as long as that action does.
        auto observation = std::make_shared<Foundation::NotificationCenter::Observation>();
        *observation = Foundation::NotificationCenter::defaultCenter().observe(
            Media::AudioSession::interruptionNotification, nullptr,
            [stream, weak](const Foundation::Notification&) {
                // The failure has to be sent before stop(), whose action sends finished: the first
                // completion stands, so subscribers learn of the interruption and not of a normal
                // end.
                stream.sendFailure(Fault::interrupted());
                if (auto me = weak.lock()) me->stop();
            });
        {
            std::lock_guard lock(self->mutex_);
            // The engine stores this action, so it holds the engine weakly to avoid a cycle. The
            // observer and the stream are closed even if the engine no longer exists.
            self->stop_ = [observation, stream, weak] {
                observation->cancel();
                stream.sendFinished();
                auto me = weak.lock();
                if (me) me->audioEngine_->stop();
                if (me) me->audioEngine_->inputNode().removeTap(0);
                if (me) me->deactivateAudioSession();
            };
        }
        co_return Capture{stream, context};
    };
    return Concurrency::runOn(Concurrency::VTEngineActor::executor(), body(shared_from_this(), format));
}
