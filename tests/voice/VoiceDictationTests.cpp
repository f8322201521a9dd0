// Spoken prompts from the speech synthesiser through the WAV input, resampling, Opus, the speech
// websocket and the local service's recogniser, back as text from the voice input service.
#include "tests/voice/VoiceFixture.hpp"

#include "platform/concurrency/Sleep.hpp"
#include "platform/media/WavFile.hpp"

#include <opus.h>

#include <cstdio>
#include <sstream>

namespace VoiceDictationTests {

namespace {

using Concurrency::MainActor;

// Prompts are lower case with no punctuation or digits, because dictationWords only lowers case
// and splits at white space, and wordErrors compares whole words exactly. A prompt ending in
// "london?" would never match a heard "london".
const std::vector<std::string>& dictationPrompts() {
    static const std::vector<std::string> prompts{
        "what is the weather like today",
        "tell me a funny story",
        "how far away is the moon",
        "please write a short poem about the sea",
        "what time is it in london",
        "how do i cook rice",
        "who wrote the first computer program",
        "give me three ideas for dinner",
        "explain how a rainbow forms",
        "translate good morning into french",
    };
    return prompts;
}

// Empty text gives an empty list, which wordErrors then counts as every reference word missing.
std::vector<std::string> dictationWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        // The cast to unsigned char matters: std::tolower is undefined for negative values other
        // than EOF, which a plain char from non-ASCII text can be.
        for (auto& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        words.push_back(w);
    }
    return words;
}

// Word-level edit distance.
std::size_t wordErrors(const std::vector<std::string>& reference,
                       const std::vector<std::string>& hypothesis) {
    // One row stands in for the whole table: after round i, row[j] is the distance between the
    // first i reference words and the first j heard words. "how do i cook rice" heard as "how do i
    // cook" gives 1. Extra heard words count too, so the result can exceed the reference length.
    std::vector<std::size_t> row(hypothesis.size() + 1);
    for (std::size_t j = 0; j <= hypothesis.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= reference.size(); ++i) {
        // Holds the previous round's row[j - 1], which the inner loop has already overwritten by
        // the time it needs it.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= hypothesis.size(); ++j) {
            const std::size_t up = row[j];
            // The cheapest of three cases: a reference word left out, an extra word heard, or the
            // two words paired, which costs 1 only if they differ.
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == hypothesis[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[hypothesis.size()];
}

// The synthesiser's voice for a prompt, made now (16 kHz mono).
Media::WavAudio synthesize(const std::string& text, const std::filesystem::path& folder, int index) {
    // The index keeps the files of one test apart within its folder.
    const auto path = folder / ("prompt-" + std::to_string(index) + ".wav");
    // The prompts are fixed texts of this file, without quotes.
    const std::string command = "flite -voice rms -t \"" + text + "\" -o \"" + path.string() + "\"";
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. After a failure the function goes on and may return an empty WavAudio, so a caller
    // that needs sound has to check the frame count.
    EXPECT_EQ(std::system(command.c_str()), 0) << "flite (scripts/setup installs it) failed for: " << text;
    auto audio = Media::readWavFile(path);
    EXPECT_TRUE(audio.has_value()) << (audio ? "" : audio.error());
    return audio ? *audio : Media::WavAudio{};
}

// The same sound as a 44.1 kHz stereo capture, so that the converter resamples and downmixes.
Media::WavAudio asDeviceCapture(const Media::WavAudio& voice) {
    constexpr double rate = 44100;
    Media::WavAudio out{rate, 2, {}};
    // The duration stays the same while the frame count grows: 16000 frames at 16 kHz become
    // 44100.
    const std::size_t frames = static_cast<std::size_t>(voice.frameCount() * rate / voice.sampleRate);
    // Two samples per frame, plus room for the closing silence of 2 * 22050 samples, so that the
    // later resize need not reallocate.
    out.samples.reserve(frames * 2 + 2 * static_cast<std::size_t>(rate / 2));
    for (std::size_t i = 0; i < frames; ++i) {
        // Linear interpolation between the two nearest input frames. For 16 kHz input, output
        // frame 100 lies at 100 * 16000 / 44100 = 36.28, so it takes frame 36 plus 0.28 of the
        // step to frame 37.
        const double at = static_cast<double>(i) * voice.sampleRate / rate;
        const auto k = static_cast<std::size_t>(at);
        const double f = at - static_cast<double>(k);
        // Samples are indexed by frame, which holds only for mono input. The clamp repeats the
        // last frame where k + 1 would run past the end.
        const float a = voice.samples[std::min<std::size_t>(k, voice.frameCount() - 1)];
        const float b = voice.samples[std::min<std::size_t>(k + 1, voice.frameCount() - 1)];
        const auto v = static_cast<float>(a + (b - a) * f);
        out.samples.push_back(v);
        // Left and right are interleaved, and the right is slightly quieter so that the two
        // channels are not identical.
        out.samples.push_back(v * 0.9F);
    }
    // Half a second of silence after the last word, as a speaker pauses before letting go.
    out.samples.resize(out.samples.size() + 2 * static_cast<std::size_t>(rate / 2), 0.0F);
    return out;
}

// Adds a scratch folder and a complete recording run to the shared fixture. A test creates its
// AsrService on the fixture's server before it starts a recording, so that the websocket has
// something to talk to.
class VoiceDictation : public VoiceFixture {
  protected:
    void SetUp() override {
        VoiceFixture::SetUp();
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vt-voice-XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    void TearDown() override {
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        VoiceFixture::TearDown();
    }

    // One hold-to-talk recording of the audio: start, the whole audio, let go, the final result.
    std::string dictate(const Media::WavAudio& capture, ResultLog& log) {
        auto input = std::make_shared<Media::WavFileInput>(capture, Media::WavFileInput::Pacing::immediate);
        auto environment = recognizerEnvironment();
        // The service's recogniser decodes at its own pace, which on a loaded machine can pass the
        // app's result limit; this test is about what is recognised, so its waits run ten times longer.
        environment.sleep = [](std::chrono::nanoseconds duration) -> Concurrency::Task<bool> {
            // Passes on whether the sleep ran its course: an error from it becomes false.
            co_return (co_await Concurrency::sleep(duration * 10)).has_value();
        };
        auto service = std::make_shared<VTVoiceInputService>(
            std::make_shared<VTWebsocketSpeechRecognizer>(std::make_shared<ASRWrapper>(std::move(environment))),
            makeEngine(input));
        auto started = runOnMain(
            [service]() -> Concurrency::Task<
                            std::expected<VTVoiceInputService::Started, VTVoiceInputService::Fault>> {
                co_return co_await service->start({}, {});
            });
        if (!started) {
            // The log is still unattached here, so the caller finds it without results as well as
            // seeing this failure.
            ADD_FAILURE() << "start failed: " << started.error().description();
            return {};
        }
        auto subscription = log.attach(started->results);
        // Finishing before the input has ended would cut off the last words of the prompt.
        EXPECT_TRUE(MainActor::runUntil([&] { return input->hasEnded(); }, std::chrono::seconds(60)));
        runOnMain([service]() -> Concurrency::Task<bool> {
            // The finish message goes out first and the engine stops after it; the final result is
            // awaited only once both are done.
            service->recognizer()->handler->finish(VoiceRecordFinishType::done);
            co_await service->stopEngine();
            co_return true;
        });
        EXPECT_TRUE(MainActor::runUntil([&] { return log.completed(); }, std::chrono::seconds(60)));
        // The message is evaluated only when the expectation fails, that is when there is a fault
        // to dereference.
        EXPECT_FALSE(log.fault()) << log.fault()->description();
        return log.text();
    }

    // Made anew for each test in SetUp and removed with its WAV files in TearDown.
    std::filesystem::path folder;
};

// Errors are pooled over all prompts, so one badly heard prompt can be made up for by the others.
// One service instance takes all ten recordings, which the packet checks at the end rely on.
TEST_F(VoiceDictation, TenSpokenPromptsComeBackAsTextWithFewWordErrors) {
    LocalService::AsrService asr(server, asrOptions());
    std::size_t errors = 0, words = 0;
    for (std::size_t i = 0; i < dictationPrompts().size(); ++i) {
        const auto& prompt = dictationPrompts()[i];
        const auto voice = synthesize(prompt, folder, static_cast<int>(i));
        ASSERT_GT(voice.frameCount(), 0u);
        ResultLog log;
        const std::string heard = dictate(asDeviceCapture(voice), log);
        const auto reference = dictationWords(prompt);
        const std::size_t wrong = wordErrors(reference, dictationWords(heard));
        errors += wrong;
        words += reference.size();
        std::printf("  said \"%s\"\n  heard \"%s\" (%zu of %zu words wrong)\n", prompt.c_str(), heard.c_str(),
                    wrong, reference.size());
        // The audio id came first, then transcripts.
        const auto results = log.results();
        ASSERT_FALSE(results.empty());
        EXPECT_TRUE(results.front().id.has_value());
        EXPECT_FALSE(results.front().string.has_value());
    }
    const double rate = static_cast<double>(errors) / static_cast<double>(words);
    std::printf("word error rate over %zu prompts: %.1f%% (%zu of %zu words)\n", dictationPrompts().size(),
                rate * 100, errors, words);
    RecordProperty("word_error_rate_percent", std::to_string(rate * 100));
    // The prompts hold 58 words, so 14 wrong words pass (24.1%) and 15 fail (25.9%).
    EXPECT_LE(rate, 0.25);

    // What went over the wire: one finish message per recording, and 40 ms Opus packets.
    const auto recordings = asr.recordings();
    ASSERT_EQ(recordings.size(), dictationPrompts().size());
    int status = OPUS_OK;
    OpusDecoder* decoder = opus_decoder_create(16000, 1, &status);
    ASSERT_EQ(status, OPUS_OK);
    // Ample room: the longest Opus packet, 120 ms, is 1920 samples at 16 kHz.
    std::vector<opus_int16> pcm(5760);
    for (const auto& r : recordings) {
        EXPECT_EQ(r.finishReason, "done");
        ASSERT_FALSE(r.packets.empty());
        // Opus decoding carries state from packet to packet, and one decoder serves all
        // recordings, so each must start afresh.
        opus_decoder_ctl(decoder, OPUS_RESET_STATE);
        for (const auto& packet : r.packets) {
            // Returns the samples per channel, or a negative code on error, so the comparison with
            // 640 (16000 * 0.040) catches broken packets as well as wrong lengths. It covers the
            // last packet of a recording too.
            const int samples = opus_decode(decoder, reinterpret_cast<const unsigned char*>(packet.data()),
                                            static_cast<opus_int32>(packet.size()), pcm.data(), 5760, 0);
            ASSERT_EQ(samples, 640) << "every packet holds 40 ms at 16 kHz";
        }
    }
    opus_decoder_destroy(decoder);
}

// The service keeps the end back: after the threshold the transcript comes from the cached result,
// with the audio id, and the two report callbacks hear of it.
TEST_F(VoiceDictation, ALateEndFallsBackToTheCachedTranscript) {
    auto options = asrOptions();
    options.end = LocalService::AsrService::Options::End::withhold;
    LocalService::AsrService asr(server, options);
    // The threshold's wait ends once the service has finished recognising (an order, not a time).
    auto environment = recognizerEnvironment();
    // Ignores the requested duration and polls up to 2000 times at 10 ms, about 20 seconds. The
    // lambda refers to asr, which is declared before the service and so outlives it.
    environment.sleep = [&asr](std::chrono::nanoseconds) -> Concurrency::Task<bool> {
        for (int i = 0; i < 2000 && asr.finishedCount() == 0; ++i) {
            if (!(co_await Concurrency::sleep(std::chrono::milliseconds(10)))) co_return false;
        }
        co_return !Concurrency::isCancelled();
    };
    auto input =
        std::make_shared<Media::WavFileInput>(asDeviceCapture(synthesize("tell me a funny story", folder, 0)),
                                              Media::WavFileInput::Pacing::immediate);
    auto service = std::make_shared<VTVoiceInputService>(
        std::make_shared<VTWebsocketSpeechRecognizer>(std::make_shared<ASRWrapper>(environment)),
        makeEngine(input));
    // Both callbacks write to one list, so that their order is checked along with their content.
    auto told = std::make_shared<std::vector<std::string>>();
    VTVoiceInputService::FetchStarted fetchStarted = [told](std::string id) -> Concurrency::Task<void> {
        told->push_back("started " + id);
        co_return;
    };
    VTVoiceInputService::FetchFinished fetchFinished = [told](std::string id, std::int64_t,
                                                              bool gotText) -> Concurrency::Task<void> {
        told->push_back("finished " + id + (gotText ? " with text" : " without text"));
        co_return;
    };
    auto started = runOnMain(
        [service, fetchStarted, fetchFinished]()
            -> Concurrency::Task<std::expected<VTVoiceInputService::Started, VTVoiceInputService::Fault>> {
            co_return co_await service->start(fetchStarted, fetchFinished);
        });
    ASSERT_TRUE(started);
    ResultLog log;
    auto subscription = log.attach(started->results);
    ASSERT_TRUE(MainActor::runUntil([&] { return input->hasEnded(); }, std::chrono::seconds(60)));
    // The fallback asks for the id the service gave in its "start": let go once it has come (the
    // file plays faster than a TLS connection opens).
    ASSERT_TRUE(MainActor::runUntil([&] { return !log.results().empty(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(log.results().front().id.has_value());
    runOnMain([service]() -> Concurrency::Task<bool> {
        service->recognizer()->handler->finish(VoiceRecordFinishType::done);
        co_await service->stopEngine();
        co_return true;
    });
    // Completion and the second callback are awaited together, as neither is taken to imply the
    // other.
    ASSERT_TRUE(
        MainActor::runUntil([&] { return log.completed() && told->size() == 2; }, std::chrono::seconds(60)));
    EXPECT_FALSE(log.fault());
    const auto results = log.results();
    ASSERT_FALSE(results.empty());
    const auto recordings = asr.recordings();
    ASSERT_EQ(recordings.size(), 1u);
    // The last result must equal the service's own record; the next check compares the text with
    // the spoken words, so here recognition has to be exact.
    EXPECT_EQ(results.back(),
              (VTSpeechRecognizerResult{recordings[0].audioId, recordings[0].transcript, true}));
    EXPECT_EQ(log.text(), "tell me a funny story");
    EXPECT_EQ(*told, (std::vector<std::string>{"started " + recordings[0].audioId,
                                               "finished " + recordings[0].audioId + " with text"}));
    const auto cacheRequests = server.requestsTo("/api/v0/asr/fetch_cached");
    ASSERT_EQ(cacheRequests.size(), 1u);
    EXPECT_EQ(cacheRequests[0].body, R"({"audio_id":")" + recordings[0].audioId + "\"}");
}

// The connection drops while the user still speaks: the result stream fails, the capture goes on
// until the caller stops it.
TEST_F(VoiceDictation, ADroppedWebsocketFailsTheRecording) {
    auto options = asrOptions();
    options.dropAfterFrames = 5;
    LocalService::AsrService asr(server, options);
    // Real-time pacing keeps the capture running when the connection drops after five frames.
    auto input = std::make_shared<Media::WavFileInput>(
        asDeviceCapture(synthesize("how do i cook rice", folder, 0)), Media::WavFileInput::Pacing::realTime);
    auto engine = makeEngine(input);
    auto service = std::make_shared<VTVoiceInputService>(
        std::make_shared<VTWebsocketSpeechRecognizer>(std::make_shared<ASRWrapper>(recognizerEnvironment())),
        engine);
    auto started = runOnMain(
        [service]()
            -> Concurrency::Task<std::expected<VTVoiceInputService::Started, VTVoiceInputService::Fault>> {
            co_return co_await service->start({}, {});
        });
    ASSERT_TRUE(started);
    ResultLog log;
    auto subscription = log.attach(started->results);
    // No finish was sent, so the stream can complete here only through the failure.
    ASSERT_TRUE(MainActor::runUntil([&] { return log.completed(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(log.fault());
    EXPECT_EQ(log.fault()->reportReason(), "reg error: disconnectedWithoutEnd");
    EXPECT_TRUE(engine->audioEngine().isRunning());
    runOnMain([service]() -> Concurrency::Task<bool> {
        co_await service->stopEngine();
        co_return true;
    });
    EXPECT_FALSE(engine->audioEngine().isRunning());
}

// The user slides into the cancel zone and lets go: the stream ends once with userCancel, the
// service hears "cancel", and the capture stops.
TEST_F(VoiceDictation, ACancelledRecordingEndsOnceAndStopsTheCapture) {
    LocalService::AsrService asr(server, asrOptions());
    auto input = std::make_shared<Media::WavFileInput>(
        asDeviceCapture(synthesize("what time is it in london", folder, 0)),
        Media::WavFileInput::Pacing::realTime);
    auto engine = makeEngine(input);
    auto service = std::make_shared<VTVoiceInputService>(
        std::make_shared<VTWebsocketSpeechRecognizer>(std::make_shared<ASRWrapper>(recognizerEnvironment())),
        engine);
    auto started = runOnMain(
        [service]()
            -> Concurrency::Task<std::expected<VTVoiceInputService::Started, VTVoiceInputService::Fault>> {
            co_return co_await service->start({}, {});
        });
    ASSERT_TRUE(started);
    // A second subscriber counts completions, since the log only tells whether one has come.
    auto completions = std::make_shared<std::atomic<int>>(0);
    ResultLog log;
    auto subscription = log.attach(started->results);
    auto counting = started->results.sink(
        [completions](const Combine::Completion<VTVoiceInputService::Fault>&) { ++*completions; },
        [](const VTSpeechRecognizerResult&) {});
    // Three packets at the service show that the recording is under way. The empty check has to
    // come before the index.
    ASSERT_TRUE(MainActor::runUntil(
        [&] { return !asr.recordings().empty() && asr.recordings()[0].packets.size() >= 3; }));
    runOnMain([service]() -> Concurrency::Task<bool> {
        service->recognizer()->handler->finish(VoiceRecordFinishType::cancel);
        service->cancel();
        // The repeated cancel must not produce a second completion.
        service->cancel();
        co_await service->stopEngine();
        co_return true;
    });
    // Checked without waiting: the stream has to have ended by the time the block above returns.
    ASSERT_TRUE(log.completed());
    EXPECT_EQ(log.fault()->description(), "userCancel");
    EXPECT_EQ(completions->load(), 1);
    EXPECT_FALSE(engine->audioEngine().isRunning());
    // Shows that the cancel stopped the capture, not the end of the file.
    EXPECT_FALSE(input->hasEnded());
    // The service sees the close in its own time, so the reason is read only after that.
    ASSERT_TRUE(MainActor::runUntil([&] { return asr.recordings()[0].closed; }));
    EXPECT_EQ(asr.recordings()[0].finishReason, "cancel");
}

}  // namespace

}  // namespace VoiceDictationTests
