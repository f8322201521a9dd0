// The capture engine over a scripted audio session and a WAV input.
#include "platform/concurrency/GlobalActors.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/media/SdlAudio.hpp"
#include "platform/media/SdlCaptureDevice.hpp"
#include "tests/voice/VoiceFixture.hpp"

#include <cmath>
#include <numbers>

namespace AudioEngineTests {

namespace {

using Concurrency::MainActor;
using Engine = VTVoiceInputService::VTAudioEngine;
using Fault = VTVoiceInputService::Fault;
using Call = Media::ScriptedAudioSessionBackend::CategoryCall;
namespace Options = Media::AudioSessionCategoryOptions;

// Makes a 440 Hz tone with the same value on every channel, the samples interleaved: one second at
// 48000 Hz in stereo is 48000 frames and 96000 samples, with frame i at 2i and 2i + 1.
Media::WavAudio sine(double rate, std::uint32_t channels, double seconds, float amplitude = 0.5F) {
    Media::WavAudio audio{rate, channels, {}};
    const auto frames = static_cast<std::size_t>(rate * seconds);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / rate));
        for (std::uint32_t c = 0; c < channels; ++c) audio.samples.push_back(v);
    }
    return audio;
}

// Builds engines whose surroundings are all scripted: the input device, the audio session's
// backend and the two settings. `start` and `stop` block the test while the main actor runs, so a
// test reads as plain steps although the engine works in tasks.
class AudioEngine : public ::testing::Test {
  protected:
    // Connects only the first backend. A test that puts a new one in `backend` must call
    // `setBackend` again, or the session keeps using the old one.
    void SetUp() override { session.setBackend(backend); }

    std::shared_ptr<Engine> makeEngine(std::shared_ptr<Media::AudioInputDevice> device,
                                       bool preConfigure = false, bool ignoreBluetooth = true) {
        Engine::Environment environment;
        // Every audio engine made here reads from the same device, so a test can keep its own
        // pointer to the input and ask it whether the file has ended.
        environment.makeAudioEngine = [device] { return std::make_shared<Media::AudioEngine>(device); };
        // A plain pointer to the fixture's member: an engine must not use it after the test's
        // fixture is gone.
        environment.session = &session;
        environment.preConfigureAudioSession = [preConfigure] { return preConfigure; };
        environment.ignoreBluetoothInput = [ignoreBluetooth] { return ignoreBluetooth; };
        return Engine::make(std::move(environment));
    }
    std::shared_ptr<Media::WavFileInput> wav(
        Media::WavAudio audio, Media::WavFileInput::Pacing pacing = Media::WavFileInput::Pacing::immediate) {
        return std::make_shared<Media::WavFileInput>(std::move(audio), pacing);
    }

    template <class T>
    T onMain(Concurrency::Task<T> work) {
        // The task refers to `work` in this frame, which holds because the function stays here,
        // running the main actor, until the task has finished. The result is dereferenced, so T
        // has to be a real value and not void.
        auto handle = Concurrency::spawnOnMainActor(
            [&work]() -> Concurrency::Task<T> { co_return co_await std::move(work); });
        EXPECT_TRUE(Concurrency::runUntilFinished(handle, std::chrono::seconds(30)));
        return *handle.result();
    }
    std::expected<Engine::Capture, Fault> start(Engine& engine,
                                                AudioBufferFormat format = AudioBufferFormat::opus) {
        return onMain(engine.start(format));
    }
    void stop(const std::shared_ptr<Engine>& engine) {
        // Kept in a named local because a coroutine lambda's captures live in the closure, not in
        // the coroutine's frame: the closure has to last until `onMain` has seen the task finish.
        // The bool only gives `onMain` a value to return.
        auto stopping = [engine]() -> Concurrency::Task<bool> {
            engine->stop();
            co_return true;
        };
        // The stop itself runs on the engine actor's executor, while the main actor keeps running
        // underneath in `onMain`.
        onMain(Concurrency::runOn(Concurrency::VTEngineActor::executor(), stopping()));
    }

    std::shared_ptr<Media::ScriptedAudioSessionBackend> backend =
        std::make_shared<Media::ScriptedAudioSessionBackend>();
    Media::AudioSession session;
};

TEST_F(AudioEngine, TheCategoryFollowsTheBluetoothSettingAndTheInputs) {
    struct Case {
        const char* name;
        bool ignoreBluetooth;
        std::vector<Media::AudioSessionPortDescription> inputs;
        // The options of each category call, in order: {36, 0} expects two calls, the second with
        // options of 0, while {36} expects that no second call follows.
        std::vector<std::uint64_t> options;
        bool systemPreferences;
    };
    const auto port = [](const char* type) { return Media::AudioSessionPortDescription{type, "p", "p"}; };
    // The first row has a Bluetooth input and still expects a single call without the system
    // preferences, so the setting decides before the inputs are considered. The other rows differ
    // only in the type of the one input.
    const std::vector<Case> cases{
        {"Bluetooth ignored", true, {port(Media::AudioSessionPort::bluetoothHFP)}, {32}, false},
        {"no Bluetooth input", false, {port(Media::AudioSessionPort::builtInMic)}, {36, 0}, true},
        {"a Bluetooth LE input", false, {port(Media::AudioSessionPort::bluetoothLE)}, {36}, true},
        {"a Bluetooth HFP input", false, {port(Media::AudioSessionPort::bluetoothHFP)}, {36}, true},
        {"a Bluetooth A2DP input", false, {port(Media::AudioSessionPort::bluetoothA2DP)}, {36}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new backend for each case, since the calls are compared as a whole and those of the
        // case before would be counted too.
        backend = std::make_shared<Media::ScriptedAudioSessionBackend>();
        session.setBackend(backend);
        backend->setAvailableInputs(c.inputs);
        const auto engine = makeEngine(wav(sine(48000, 1, 0.1)), false, c.ignoreBluetooth);
        ASSERT_TRUE(onMain(engine->configureAudioSession()));
        std::vector<std::uint64_t> options;
        for (const auto& call : backend->categoryCalls()) {
            EXPECT_EQ(call.category, Media::AudioSessionCategory::playAndRecord);
            EXPECT_EQ(call.mode, Media::AudioSessionMode::defaultMode);
            options.push_back(call.options);
        }
        EXPECT_EQ(options, c.options);
        const auto calls = backend->calls();
        // The preference calls are counted rather than looked up, so a repeated call fails the
        // case just as a missing one does.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "haptics:1"), c.systemPreferences ? 1 : 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "noSystemAlerts:1"), c.systemPreferences ? 1 : 0);
        EXPECT_TRUE(engine->hasConfiguredAudioSession());
    }
}

TEST_F(AudioEngine, PreConfigurationServesTheFirstStartAndAFailedConfigurationIsTriedAgain) {
    {
        const auto engine = makeEngine(wav(sine(48000, 1, 0.2)), true);
        // Making the engine only sets the configuration going; the main actor has to run before
        // the call shows up in the backend.
        ASSERT_TRUE(MainActor::runUntil([&] { return backend->categoryCalls().size() == 1; }));
        auto capture = start(*engine);
        ASSERT_TRUE(capture) << capture.error().description();
        // Still one call: the start used the configuration made in advance.
        EXPECT_EQ(backend->categoryCalls().size(), 1u);
        stop(engine);
    }
    {
        backend = std::make_shared<Media::ScriptedAudioSessionBackend>();
        session.setBackend(backend);
        const auto engine = makeEngine(wav(sine(48000, 1, 0.2)), false);
        ASSERT_TRUE(start(*engine));
        stop(engine);
        ASSERT_TRUE(start(*engine));
        stop(engine);
        // Without configuration in advance, each of the two starts makes its own call, and the
        // stop between them does not leave the first one standing.
        EXPECT_EQ(backend->categoryCalls().size(), 2u);
    }
    // The pre-configuration fails: the next press configures again rather than skipping it.
    backend = std::make_shared<Media::ScriptedAudioSessionBackend>();
    session.setBackend(backend);
    // The failure stays scripted until it is cleared with nullopt further down, so it meets both
    // the configuration in advance and the first start.
    backend->failCategory(Media::AudioError{Media::AudioError::osStatusDomain, 1718449215, ""});
    const auto engine = makeEngine(wav(sine(48000, 1, 0.2)), true);
    ASSERT_TRUE(MainActor::runUntil([&] { return backend->categoryCalls().size() == 1; }));
    // A recorded call does not show that the engine has dealt with its failure, so this waits for
    // the flag as well. The result is not checked here; the failed start and the call count below
    // decide.
    MainActor::runUntil([&] { return !engine->hasConfiguredAudioSession(); });
    auto failed = start(*engine);
    ASSERT_FALSE(failed);
    // One call from the configuration in advance and one from this start. Had the failed attempt
    // been taken as done, the count would still be 1 and the start would not have failed for this
    // reason.
    EXPECT_EQ(backend->categoryCalls().size(), 2u);
    EXPECT_EQ(failed.error().reportReason(),
              "engine error: audioSessionFailedToConfigure(engineError(audioSessionFailedToConfigure(Error "
              "Domain=NSOSStatusErrorDomain Code=1718449215 \"(null)\")))");
    EXPECT_FALSE(backend->isActive());
    backend->failCategory(std::nullopt);
    auto capture = start(*engine);
    ASSERT_TRUE(capture) << capture.error().description();
    EXPECT_EQ(backend->categoryCalls().size(), 3u);
    stop(engine);
}

TEST_F(AudioEngine, StartFailuresLeaveTheSessionInactiveAndTheBarsAtZero) {
    struct Case {
        const char* name;
        // Runs on the case's new backend before the engine is made, so the fault is in place when
        // the start asks for permission or activates the session.
        std::function<void(Media::ScriptedAudioSessionBackend&)> script;
        std::shared_ptr<Media::AudioInputDevice> device;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"permission not decided",
         [](auto& b) { b.setRecordPermission(Media::AudioSessionRecordPermission::undetermined); },
         wav(sine(48000, 1, 0.2)), "engine error: authorizaionFailed"},
        {"permission denied",
         [](auto& b) { b.setRecordPermission(Media::AudioSessionRecordPermission::denied); },
         wav(sine(48000, 1, 0.2)), "engine error: authorizaionFailed"},
        {"a busy session",
         [](auto& b) {
             b.failActivation(Media::AudioError{Media::AudioError::osStatusDomain, 561017449, ""});
         },
         wav(sine(48000, 1, 0.2)), "engine error: system busy"},
        {"an input without a format", [](auto&) {}, wav(Media::WavAudio{}),
         "engine error: converterFailedToInitialize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend = std::make_shared<Media::ScriptedAudioSessionBackend>();
        session.setBackend(backend);
        c.script(*backend);
        const auto engine = makeEngine(c.device);
        auto failed = start(*engine);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().reportReason(), c.reason);
        EXPECT_FALSE(backend->isActive());
        // The last call has to be the deactivation: a failed start gives the session back even
        // when it was never active.
        EXPECT_EQ(backend->calls().back(), "active:0");
        // Lets work already queued for the main actor run first, so that a late update of the bars
        // would be seen by the check below.
        MainActor::drain();
        EXPECT_EQ(engine->eqBars().wrappedValue(), std::vector<double>(55, 0.0));
        EXPECT_FALSE(engine->audioEngine().inputNode().hasTap());
    }
}

TEST_F(AudioEngine, WithoutAMicrophoneTheStartFailsInsteadOfCrashing) {
    auto device = std::make_shared<Media::SdlCaptureDevice>();
    // A device without a microphone reports a format of zero channels. The start must then fail
    // with the same reason as the WAV input without a format in the test above.
    if (device->format().channelCount() > 0) GTEST_SKIP() << "this machine has a capture device";
    const auto engine = makeEngine(device);
    auto failed = start(*engine);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().reportReason(), "engine error: converterFailedToInitialize");
    EXPECT_FALSE(backend->isActive());
}

TEST_F(AudioEngine, TapBuffersLastFortyMillisecondsForOpusAndSixHundredFortyFramesForPcm) {
    {
        // In real time the taps last 40 ms: 48000 * 0.04 = 1920 frames, so one second gives 48000
        // / 1920 = 25 of them.
        auto input = wav(sine(48000, 2, 1.0), Media::WavFileInput::Pacing::realTime);
        const auto engine = makeEngine(input);
        auto capture = start(*engine, AudioBufferFormat::opus);
        ASSERT_TRUE(capture);
        // The atomic here, like the mutex in the second half, keeps the counting sound on
        // whichever thread the stream delivers.
        std::atomic<int> packets{0};
        auto counting = capture->stream.sink([&](const AudioBufferContent& content) {
            const auto& opus = std::get<AudioBufferContent::Opus>(content.value).buffer;
            EXPECT_EQ(opus->packetCount(), 1u);
            ++packets;
        });
        ASSERT_TRUE(MainActor::runUntil([&] { return input->hasEnded(); }));
        // The end of the input means that the file has been read, not that its last tap has been
        // measured, so the values are waited for separately. The expectation after it then reports
        // the count if the wait was in vain.
        MainActor::runUntil([&] { return engine->rmsValues().size() == 25; });
        EXPECT_EQ(engine->rmsValues().size(), 25u);  // 48000 frames in taps of 1920
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. A tap holds 17.6
        // cycles of 440 Hz, and the unfinished cycle shifts the result by much less than 0.01.
        EXPECT_NEAR(engine->rmsValues().front(), 0.5 / std::sqrt(2.0), 0.01);
        // One 40 ms packet per tap, less the resampler's lead-in.
        EXPECT_GE(packets.load(), 1);
        EXPECT_LE(packets.load(), 25);
        stop(engine);
    }
    {
        // As fast as the file reads: most taps come before the subscription, and none is lost.
        auto input = wav(sine(48000, 1, 0.5));
        const auto engine = makeEngine(input);
        // PCM taps are measured in frames, not in time. Half a second is 24000 frames, and 24000 /
        // 640 is 37 in whole numbers; the 320 frames left over do not fill a tap and are not
        // expected.
        auto capture = start(*engine, AudioBufferFormat::pcm);
        ASSERT_TRUE(capture);
        std::vector<std::uint32_t> lengths;
        std::mutex mutex;
        auto collecting = capture->stream.sink([&](const AudioBufferContent& content) {
            std::lock_guard lock(mutex);
            lengths.push_back(std::get<AudioBufferContent::Pcm>(content.value).buffer->frameLength());
        });
        ASSERT_TRUE(MainActor::runUntil([&] { return input->hasEnded(); }));
        MainActor::runUntil([&] { return engine->rmsValues().size() == 24000 / 640; });
        EXPECT_EQ(engine->rmsValues().size(), 24000u / 640);  // every tap of 640 frames
        std::lock_guard lock(mutex);
        // As many buffers as measured taps: those captured before `sink` was called have been kept
        // and delivered too.
        EXPECT_EQ(lengths.size(), 24000u / 640);
        for (const auto length : lengths) EXPECT_EQ(length, 640u);
        stop(engine);
    }
}

TEST_F(AudioEngine, AnInterruptionFailsTheStreamAndStopsTheCaptureOnce) {
    // Ten seconds in real time, so the capture is still going when the interruption comes and does
    // not end by itself.
    auto input = wav(sine(16000, 1, 10.0), Media::WavFileInput::Pacing::realTime);
    const auto engine = makeEngine(input);
    auto capture = start(*engine);
    ASSERT_TRUE(capture);
    std::optional<Combine::Completion<Fault>> completion;
    auto watching = capture->stream.sink([&](const Combine::Completion<Fault>& c) { completion = c; },
                                         [](const AudioBufferContent&) {});
    EXPECT_TRUE(backend->isActive());
    // The checks below follow without running the main actor in between, so the failure of the
    // stream, the removal of the tap and the deactivation must all be done when `post` returns.
    Foundation::NotificationCenter::defaultCenter().post(Media::AudioSession::interruptionNotification);
    ASSERT_TRUE(completion);
    EXPECT_EQ(completion->error->description(), "interrupted");
    EXPECT_FALSE(engine->audioEngine().isRunning());
    EXPECT_FALSE(engine->audioEngine().inputNode().hasTap());
    EXPECT_FALSE(backend->isActive());
    // The number of backend calls is the measure of "once": neither a later stop nor a second
    // notification may add to it.
    const auto calls = backend->calls().size();
    stop(engine);  // nothing runs any more
    Foundation::NotificationCenter::defaultCenter().post(Media::AudioSession::interruptionNotification);
    EXPECT_EQ(backend->calls().size(), calls);
}

TEST_F(AudioEngine, TheContextTellsOnlyOfOtherAudio) {
    // The Bluetooth input is offered, and not ignored, in all three starts, yet it must not appear
    // in the context.
    backend->setOtherAudioPlaying(true);
    backend->setAvailableInputs(
        std::vector{Media::AudioSessionPortDescription{Media::AudioSessionPort::bluetoothHFP, "h", "h"}});
    const auto engine = makeEngine(wav(sine(48000, 1, 0.2)), false, false);
    auto capture = start(*engine);
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->audioContext.optionNames(), std::vector<std::string>{"otherAudioPlaying"});
    stop(engine);
    backend->setOtherAudioPlaying(false);
    // The hint alone sets the same flag as other audio that is playing. The same engine is started
    // again, so the context has to be read anew at each start.
    backend->setSecondaryAudioShouldBeSilencedHint(true);
    capture = start(*engine);
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->audioContext.rawValue, AudioContext::otherAudioPlaying);
    stop(engine);
    backend->setSecondaryAudioShouldBeSilencedHint(false);
    capture = start(*engine);
    ASSERT_TRUE(capture);
    // With both signals off the context is empty, although the Bluetooth input is still there.
    EXPECT_EQ(capture->audioContext.rawValue, 0);
    stop(engine);
}

// Taps of 40 ms at 16 kHz hold 640 frames, a third of the spectrum's 2048: the bars still move.
TEST_F(AudioEngine, TheSpectrumMovesWithShortTapBuffers) {
    auto input = wav(sine(16000, 1, 1.0, 0.8F));
    const auto engine = makeEngine(input);
    double highest = 0;
    // Subscribed before the start, so that the highest bar is taken over the whole capture and not
    // only from what is left at its end.
    auto watching = engine->eqBars().sink([&](const std::vector<double>& bars) {
        EXPECT_EQ(bars.size(), 55u);
        for (const double b : bars) highest = std::max(highest, b);
    });
    auto capture = start(*engine);
    ASSERT_TRUE(capture);
    ASSERT_TRUE(MainActor::runUntil([&] { return input->hasEnded(); }));
    // One second at 16000 Hz in taps of 640 frames is 25 taps; the highest bar is judged only
    // after the last has been measured.
    MainActor::runUntil([&] { return engine->rmsValues().size() == 25; });
    EXPECT_GT(highest, 0.3);
    stop(engine);
    MainActor::drain();
    // Stopping has to bring the bars back to zero, all 55 of them, not leave them at the last
    // tap's heights.
    EXPECT_EQ(engine->eqBars().wrappedValue(), std::vector<double>(55, 0.0));
}

// Capture starts before the recogniser subscribes: the stream keeps what came in between for its
// first subscriber, then its end; a later subscriber sees only what follows.
TEST(AudioStreamHold, TheFirstSubscriberGetsWhatCameBeforeItInOrderThenTheEnd) {
    const auto format = Media::AudioFormat::standard(16000, 1);
    std::vector<std::shared_ptr<Media::AudioPCMBuffer>> buffers;
    for (std::uint32_t i = 1; i <= 4; ++i) buffers.push_back(Media::AudioPCMBuffer::make(format, 160 * i));
    // Turns received buffers into their positions in `buffers` by comparing pointers: the third
    // and then the first give {2, 0}. A buffer that is not in the list adds no entry, which
    // shortens the result and fails the comparison.
    const auto seen = [&buffers](const std::vector<const Media::AudioPCMBuffer*>& got) {
        std::vector<int> indices;
        for (const auto* buffer : got) {
            for (std::size_t i = 0; i < buffers.size(); ++i) {
                if (buffers[i].get() == buffer) indices.push_back(static_cast<int>(i));
            }
        }
        return indices;
    };
    AudioStream stream;
    stream.send(AudioBufferContent::pcm(buffers[0]));
    stream.send(AudioBufferContent::pcm(buffers[1]));
    std::vector<const Media::AudioPCMBuffer*> first, second;
    std::vector<std::string> ends;
    auto firstSink = stream.sink(
        [&](const Combine::Completion<Fault>& c) { ends.push_back(c.isFinished() ? "finished" : "failed"); },
        [&](const AudioBufferContent& content) {
            first.push_back(std::get<AudioBufferContent::Pcm>(content.value).buffer.get());
        });
    // What was held arrives during the call to `sink` itself; no loop runs between subscribing and
    // this check.
    EXPECT_EQ(seen(first), (std::vector<int>{0, 1}));
    stream.send(AudioBufferContent::pcm(buffers[2]));
    // Joins after three buffers have been sent and must see only the fourth, because what was held
    // went to the first subscriber.
    auto secondSink = stream.sink([&](const AudioBufferContent& content) {
        second.push_back(std::get<AudioBufferContent::Pcm>(content.value).buffer.get());
    });
    stream.send(AudioBufferContent::pcm(buffers[3]));
    EXPECT_EQ(seen(first), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(seen(second), (std::vector<int>{3}));

    // This stream has already failed when its first subscriber comes, so both the held buffer and
    // the end have to be replayed.
    AudioStream ended;
    ended.send(AudioBufferContent::pcm(buffers[0]));
    ended.sendFailure(Fault::interrupted());
    ended.send(AudioBufferContent::pcm(buffers[1]));  // after the end: dropped
    // Values and the end go into one list, so that the test also fails when the end overtakes the
    // held buffer.
    std::vector<std::string> order;
    auto late = ended.sink(
        [&](const Combine::Completion<Fault>& c) {
            order.push_back(c.isFinished() ? "finished" : c.error->description());
        },
        [&](const AudioBufferContent& content) {
            const auto* buffer = std::get<AudioBufferContent::Pcm>(content.value).buffer.get();
            // An unknown buffer leaves `seen` empty, and `at(0)` then throws instead of recording
            // a wrong index.
            order.push_back(std::to_string(seen({buffer}).at(0)));
        });
    EXPECT_EQ(order, (std::vector<std::string>{"0", "interrupted"}));
}

}  // namespace

}  // namespace AudioEngineTests
