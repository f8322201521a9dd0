// Hold-to-talk on the composer, end to end: a finger on the hold-to-talk face, spoken audio from a
// WAV file through the machine's capture path, Opus, the speech websocket and the local service's
// recogniser, and the recognised text through the composer's send path.
#include "platform/media/AudioSession.hpp"
#include "platform/media/ScriptedAudioSessionBackend.hpp"
#include "platform/media/WavFile.hpp"
#include "platform/net/Session.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceGesture.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceGestureContext.hpp"
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/VoiceInputMaskView.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/voice/ASRWrapper.hpp"
#include "tests/Pages/ComposerFixture.hpp"
#include "tests/Pages/VoiceClockFixture.hpp"
#include "tools/local-service/AsrService.hpp"
#include "tools/local-service/Server.hpp"

#include <cstdlib>
#include <sstream>

namespace VoiceComposerTests {

namespace {

using State = InputViewModel::VoiceInputState;
using Concurrency::MainActor;

// Splits on whitespace and lowercases, so two texts can be compared word by word. Punctuation
// stays on its word: "today." would not match "today". The cast to unsigned char is needed because
// std::tolower is undefined for negative char values.
std::vector<std::string> spokenWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        for (auto& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        words.push_back(w);
    }
    return words;
}

// How long the last synthesised prompt speaks, in seconds.
double& promptSeconds() {
    // Shared between the code that writes the input file and holdThroughThePrompt, which works out
    // from it how many packets to wait for. It outlives a single test, so an audioInput() whose
    // test holds through the prompt has to set it again.
    static double seconds = 0;
    return seconds;
}

// The speech synthesiser's voice for a fixed prompt of this file, with a pause after it.
std::filesystem::path spokenPrompt(const std::string& text, const std::filesystem::path& folder) {
    // Writes two files into the folder: the synthesiser's raw output and the padded copy whose
    // path is returned. The text goes into a double-quoted shell argument, so it must hold no
    // quotes, dollar signs or backquotes. If the raw file can't be read, the test is marked failed
    // and the raw path is returned without touching promptSeconds().
    const auto raw = folder / "raw.wav";
    const std::string command = "flite -voice rms -t \"" + text + "\" -o \"" + raw.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << "flite (scripts/setup installs it) failed";
    auto audio = Media::readWavFile(raw);
    EXPECT_TRUE(audio.has_value());
    if (!audio) return raw;
    // Adds half a second of zero samples. Multiplying by the channel count keeps whole frames: at
    // 16000 Hz, one channel gets 8000 more samples and two channels get 16000.
    audio->samples.resize(
        audio->samples.size() + static_cast<std::size_t>(audio->sampleRate / 2) * audio->channels, 0.0F);
    const auto path = folder / "prompt.wav";
    EXPECT_TRUE(Media::writeWavFile(path, *audio).has_value());
    // Measured after the padding, so the pause counts as part of the prompt: two seconds of speech
    // give 2.5.
    promptSeconds() = static_cast<double>(audio->frameCount()) / audio->sampleRate;
    return path;
}

// Three kinds of time meet here. Audio, network and recogniser run in real time and are awaited
// with waitFor; the hold's timers and the overlay follow the stepped clock, which stands still
// until a test advances it; touches carry their own timestamps from touchTime. A test usually
// presses, waits in real time for the audio, then advances the stepped clock.
class VoiceComposer : public ComposerFixture {
  protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/vt-voice-composer-XXXXXX";
        audioFolder = ::mkdtemp(pattern);
        // The capture engine takes its input when the composer is made.
        Foundation::Settings::shared().set("audio.inputFile", audioInput().string());
        // This default holds for the whole process, which is why TearDown clears it again.
        Net::Session::setDefaultTrustedCertificatesPem(identity.certificatePem);
        ComposerFixture::SetUp();
        // The speech socket and cache take only the tokens the service issued.
        auto options = asrOptions();
        options.accountOfToken = accountOfToken();
        asr.emplace(speech, options);
        // The speech websocket and its cached-result request go to the TLS service.
        Foundation::Settings::shared().set("api.baseURL", speech.baseUrl());
        // The voice clock is process-wide, so the old one is kept for TearDown. The installed
        // functions hold their own shared pointer to the stepped clock, so a copy of them that
        // outlives the fixture still has a valid clock behind it.
        savedClock = VoiceClock::shared();
        VoiceClock::shared() = SteppedVoiceClock::install(clock);
        mask = VoiceInputMaskView::make();
        mask->attach(*page, *host, model());
        // Voice mode puts the hold-to-talk face on the composer, and the layout after it gives
        // that face the frame from which faceCentre() and faceTop() compute the touch points.
        model().switchToVoiceInput(true);
        layout();
    }
    // The order matters: a hold still in progress is cancelled first, then the open recognition
    // sessions get up to ten real seconds to finish while the service still exists, and sleepers
    // already due run before the overlay goes. The stepped clock is replaced after that, and the
    // service is destroyed last of these.
    void TearDown() override {
        composer().endVoiceRecording(InputAreaView::VoiceEndReason::cancel);
        MainActor::runUntil([] { return ASRWrapper::pendingSessions().empty(); }, std::chrono::seconds(10));
        clock->settle();
        if (mask) mask->removeFromSuperview();
        mask.reset();
        Toast::shared().window.reset();
        toastWindow.reset();
        VoiceClock::shared() = savedClock;
        // A static flag that would otherwise carry an overlay still waiting to appear over into
        // the next test.
        VoiceInputMaskView::isAppearPending = false;
        ComposerFixture::TearDown();
        asr.reset();
        Net::Session::setDefaultTrustedCertificatesPem(std::nullopt);
        Foundation::Settings::shared().set("audio.inputFile", std::nullopt);
        Media::AudioSession::sharedInstance().setBackend(nullptr);
        std::error_code ignored;
        // The overload taking an error code reports a failed removal there instead of throwing, so
        // leftovers in the temporary folder don't fail a test.
        std::filesystem::remove_all(audioFolder, ignored);
    }

    // SetUp calls both hooks, so a derived fixture changes the input or the service's answers by
    // overriding them. The audio folder already exists when audioInput() runs. SetUp fills in
    // accountOfToken after asrOptions() returns, so overrides leave it alone.
    virtual std::filesystem::path audioInput() { return spokenPrompt(said, audioFolder); }
    virtual LocalService::AsrService::Options asrOptions() { return {}; }

    // Converting to a null view gives window coordinates, the space in which sendTouch takes its
    // points. The frame is read afresh on each call, so a layout change between two touches is
    // followed.
    UIKit::CGPoint faceCentre() const {
        auto& face = *composer().promptInputView();
        const auto frame = face.convertRectTo(face.bounds(), nullptr);
        return {frame.midX(), frame.midY()};
    }
    UIKit::CGFloat faceTop() const {
        auto& face = *composer().promptInputView();
        return face.convertRectTo(face.bounds(), nullptr).minY();
    }
    // Sends the touch and then moves touch time on by 10 ms with the finger resting, which is
    // enough for the hold to be recognised: the first test finds the state at starting right after
    // this call, without running the loop.
    void press() {
        window->sendTouch(1, UIKit::UITouchPhase::began, faceCentre(), touchTime);
        touchTime += 0.01;
        window->advanceTouchTime(touchTime);
    }
    // Takes an absolute window height and keeps the finger at the face's horizontal centre.
    // Heights grow downwards, so faceTop() - 60 is 60 points above the face.
    void moveTo(UIKit::CGFloat y) {
        touchTime += 0.01;
        window->sendTouch(1, UIKit::UITouchPhase::moved, {faceCentre().x, y}, touchTime);
        MainActor::drain();
    }
    // Lets the work that is already due on the stepped clock finish, but moves no time. A release
    // therefore doesn't lengthen the hold.
    void release(UIKit::CGFloat y) {
        touchTime += 0.01;
        window->sendTouch(1, UIKit::UITouchPhase::ended, {faceCentre().x, y}, touchTime);
        clock->settle();
    }
    State voiceState() const { return model().voiceInputState.wrappedValue(); }
    // Runs the main loop in real time until the condition holds and returns false when the limit
    // passes, so callers have to check the result. The stepped clock doesn't move meanwhile, and
    // slow audio or network adds nothing to the length of a press.
    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::seconds limit = std::chrono::seconds(30)) {
        return MainActor::runUntil(condition, limit);
    }
    // Held until the service has heard the whole prompt, in the capture's own time.
    void holdThroughThePrompt() {
        // A failed ASSERT leaves just this helper, not the test that called it; the test body goes
        // on with its next line.
        ASSERT_TRUE(waitFor([this] { return voiceState().kind() == State::Case::recording; }))
            << "state " << static_cast<int>(voiceState().kind());
        // Counts one packet per 40 ms and leaves two as slack for the end of the stream: a prompt
        // of 2.5 s gives 62 - 2 = 60. The subtraction is unsigned, so the prompt must last at
        // least 0.08 s.
        const auto packets = static_cast<std::size_t>(promptSeconds() / 0.04) - 2;
        ASSERT_TRUE(waitFor([this, packets] {
            const auto recordings = asr->recordings();
            return !recordings.empty() && recordings.back().packets.size() >= packets;
        }));
        // So far the stepped clock hasn't moved and the press has no length on it. One second
        // takes it past the 0.4 s below which a press is cancelled. Tests that count on towards
        // the sixty-second limit have to include this second.
        clock->advance(1.0);
    }
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (const auto& t : toasts->toasts()) texts.push_back(t.content);
        return texts;
    }
    // Writes one picture per style at scale 2 and ends in light style. Nothing is compared with a
    // reference: it fails when no image is drawn or the file can't be written.
    void snapshotScene(const std::string& name) {
        const auto folder = VtTest::binaryDir() / "snapshots" / "voice";
        std::filesystem::create_directories(folder);
        for (const auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
            setStyle(style);
            const auto image = Render::Snapshot::ofScene(*scene, 2);
            ASSERT_TRUE(image);
            const std::string suffix =
                style == UIKit::UIUserInterfaceStyle::light ? "-light.png" : "-dark.png";
            EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / (name + suffix)).string()));
        }
        setStyle(UIKit::UIUserInterfaceStyle::light);
    }

    // Read by audioInput() during SetUp, so changing it inside a test body has no effect on the
    // audio. The first test expects at least four of its six words to be recognised.
    std::string said = "what is the weather like today";
    std::filesystem::path audioFolder;
    // The certificate the test process trusts for the API host too.
    LocalService::TlsIdentity identity = LoopbackTls::identity();
    LocalService::Server speech{LocalService::Server::Options{identity, 0}};
    // Declared after the server it is built on, so it is also destroyed before it.
    std::optional<LocalService::AsrService> asr;
    std::shared_ptr<SteppedVoiceClock> clock = std::make_shared<SteppedVoiceClock>();
    VoiceClock savedClock;
    std::shared_ptr<VoiceInputMaskView> mask;
    std::shared_ptr<VTToastWindow> toastWindow;
    double touchTime = 100;
};

TEST_F(VoiceComposer, AHeldPromptIsRecognisedAndSentThroughTheComposer) {
    press();
    EXPECT_EQ(voiceState(), State::starting(false, false));
    EXPECT_DOUBLE_EQ(composer().promptInputView()->voiceInput->button()->alpha(), 0.4);
    holdThroughThePrompt();
    EXPECT_EQ(stopped, std::vector<std::string>{"s-1"}) << "speaking stops the conversation's answer";
    EXPECT_FALSE(mask->isHidden());
    EXPECT_EQ(mask->alpha(), 1);
    release(faceCentre().y);
    EXPECT_EQ(voiceState(), State::stopping());
    ASSERT_TRUE(waitFor([this] { return !delegate->sent.empty(); }));

    const auto recordings = asr->recordings();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].finishReason, "done");
    ASSERT_EQ(delegate->sent.size(), 1u);
    const auto& prompt = delegate->sent[0].prompt;
    // The fallback text makes a missing transcript fail the comparison instead of passing against
    // an empty prompt.
    EXPECT_EQ(prompt.text, recordings[0].transcript.value_or("<none>"));
    EXPECT_EQ(prompt.audioId, recordings[0].audioId);
    // The recogniser hears most of the words.
    const auto heard = spokenWords(prompt.text);
    std::size_t known = 0;
    // Each spoken word adds at most one, however often it was heard, because the comparison with
    // zero turns the count into 0 or 1.
    for (const auto& word : spokenWords(said)) known += std::count(heard.begin(), heard.end(), word) > 0;
    EXPECT_GE(known, 4u) << prompt.text;
    EXPECT_TRUE(textView().text().empty()) << "the recognised text never passes through the field";
    EXPECT_EQ(voiceState(), State::idle());
    EXPECT_DOUBLE_EQ(composer().promptInputView()->voiceInput->button()->alpha(), 1.0);
    EXPECT_TRUE(waitFor([] { return eventsNamed("voice_input_send").size() == 1; }));
    EXPECT_EQ(eventsNamed("voice_input_commit").size(), 1u);
    EXPECT_TRUE(eventsNamed("send_button_click").empty());
    clock->settle();
    EXPECT_TRUE(mask->isHidden());
}

// The speech language chosen for the account goes with the next recording's request; "same as the
// app" sends none.
TEST_F(VoiceComposer, TheChosenSpeechLanguageGoesWithTheNextRecording) {
    ASSERT_TRUE(context->kv);
    // The chosen language comes first and the empty choice second, so the second round also shows
    // that the earlier "zh" isn't carried along.
    for (const auto& language : {std::optional<std::string>("zh"), std::optional<std::string>()}) {
        context->kv->audioInputPreferredLanguageId = language;
        SCOPED_TRACE(language.value_or("none"));
        // Recordings of both rounds pile up in the same service, so each round checks for exactly
        // one more than before.
        const auto before = asr->recordings().size();
        press();
        holdThroughThePrompt();
        ASSERT_EQ(asr->recordings().size(), before + 1);
        EXPECT_EQ(asr->recordings().back().preferredLanguage, language);
        const UIKit::CGFloat top = faceTop();
        // Ends the hold in the cancel zone, which returns the state to idle without waiting for a
        // recognised text.
        moveTo(top - 60);
        release(top - 60);
        ASSERT_TRUE(waitFor([this] { return voiceState() == State::idle(); }));
        clock->settle();
        touchTime += 5;
    }
}

TEST_F(VoiceComposer, ReleasingInTheCancelZoneSendsNothing) {
    press();
    holdThroughThePrompt();
    const UIKit::CGFloat top = faceTop();
    // Sixty points is beyond the 40 at which the cancel zone begins. The later move to 20 lies in
    // the band where nothing changes, so releasing there still cancels.
    moveTo(top - 60);
    EXPECT_EQ(voiceState(), State::recording(true, std::nullopt));
    EXPECT_EQ(mask->descriptionLabel()->text(), Foundation::localizedString("recordSwipedUpLabel"));
    // Between 40 and 14 points above the face the last state stays.
    moveTo(top - 20);
    EXPECT_EQ(voiceState(), State::recording(true, std::nullopt));
    release(top - 20);
    EXPECT_EQ(voiceState(), State::idle());
    ASSERT_TRUE(waitFor([this] { return !asr->recordings().empty() && asr->recordings()[0].closed; }));
    EXPECT_EQ(asr->recordings()[0].finishReason, "cancel");
    // Gives a prompt sent by mistake 200 ms of real time to arrive; checking at once could pass
    // too early.
    MainActor::runFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(delegate->sent.empty());
    EXPECT_EQ(eventsNamed("voice_input_cancel").size(), 1u);
    EXPECT_TRUE(toastTexts().empty()) << "a cancel shows no toast";

    // Back out of the zone before letting go: the next hold commits.
    press();
    holdThroughThePrompt();
    moveTo(top - 60);
    // Ten points is inside the 14 at which the cancel zone is left, so willCancel goes back to
    // false and the release commits.
    moveTo(top - 10);
    EXPECT_EQ(voiceState(), State::recording(false, std::nullopt));
    release(top - 10);
    ASSERT_TRUE(waitFor([this] { return !delegate->sent.empty(); }));
}

TEST_F(VoiceComposer, APressShorterThanFourTenthsOfASecondIsCancelled) {
    press();
    // Waiting for the recording makes the release cancel a running session, not one still
    // starting. The wait costs no stepped time, so the press lasts just the 0.3 s advanced next,
    // below the limit of 0.4.
    ASSERT_TRUE(waitFor([this] { return voiceState().kind() == State::Case::recording; }));
    clock->advance(0.3);
    release(faceCentre().y);
    EXPECT_EQ(voiceState(), State::idle());
    EXPECT_TRUE(stopped.empty()) << "a short press leaves a running answer alone";
    ASSERT_TRUE(waitFor([this] { return !asr->recordings().empty() && asr->recordings()[0].closed; }));
    EXPECT_EQ(asr->recordings()[0].finishReason, "cancel");
    EXPECT_TRUE(delegate->sent.empty());
}

// The countdown shows the last five seconds and then commits, even in the cancel zone.
TEST_F(VoiceComposer, SixtySecondsCommitWhateverTheFingerDoes) {
    std::vector<int> shown;
    // Notes a countdown value when it differs from the one before, as a state can be published
    // again with the same number. The list is declared ahead of the subscription, so it is still
    // alive when the subscription is destroyed.
    auto watching = model().voiceInputState.publisher().sink([&shown](const State& state) {
        if (state.countDown() && (shown.empty() || shown.back() != *state.countDown()))
            shown.push_back(*state.countDown());
    });
    press();
    holdThroughThePrompt();
    moveTo(faceTop() - 60);
    // With the second from holdThroughThePrompt this makes 55.5 s: 55 ticks have fired and 5
    // remain. The 5.0 s advanced below lead to 60.5, past the tick that reaches 0 and commits. The
    // half second keeps both checks away from a tick's exact moment.
    clock->advance(54.5);
    EXPECT_EQ(voiceState(), State::recording(true, 5));
    EXPECT_EQ(mask->descriptionLabel()->text(), LocalizedFormat::recordRemainingSeconds(5));
    clock->advance(5.0);
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_NE(voiceState().kind(), State::Case::recording);
    ASSERT_TRUE(waitFor([this] { return !delegate->sent.empty(); }));
    EXPECT_EQ(asr->recordings()[0].finishReason, "done");
    const auto commits = eventsNamed("voice_input_commit");
    ASSERT_EQ(commits.size(), 1u);
    release(faceTop() - 60);  // the finger comes up after the press has ended: nothing more
    EXPECT_EQ(delegate->sent.size(), 1u);
}

TEST_F(VoiceComposer, WithoutMicrophonePermissionThereIsNoRecording) {
    auto backend = std::make_shared<Media::ScriptedAudioSessionBackend>();
    Media::AudioSession::sharedInstance().setBackend(backend);
    struct Case {
        Media::AudioSessionRecordPermission permission;
        bool alert;
        bool asked;
    };
    // A denied permission shows the alert without asking; an undetermined one asks and shows no
    // alert. Denied goes first so that no permission request from the other case can be in the
    // backend's calls when it is checked.
    for (const auto& c : {Case{Media::AudioSessionRecordPermission::denied, true, false},
                          Case{Media::AudioSessionRecordPermission::undetermined, false, true}}) {
        backend->setRecordPermission(c.permission);
        press();
        release(faceCentre().y);
        EXPECT_EQ(voiceState(), State::idle());
        EXPECT_EQ(composer().voiceGestureContext()->alertDismissable != nullptr, c.alert);
        const auto calls = backend->calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "requestPermission") > 0, c.asked);
        // Drops the alert so that the next case, which expects none, starts without one.
        composer().voiceGestureContext()->alertDismissable.reset();
    }
    EXPECT_TRUE(eventsNamed("voice_input_activate").empty());
    EXPECT_TRUE(asr->recordings().empty());
}

// The service ends the recognition with an error: its toast, no prompt, the overlay gone.
class VoiceComposerFailure : public VoiceComposer {
  protected:
    LocalService::AsrService::Options asrOptions() override {
        LocalService::AsrService::Options options;
        options.endCode = 40003;
        options.endToast = "Voice input is busy, try again in a moment";
        return options;
    }
};

TEST_F(VoiceComposerFailure, AFailedRecognitionShowsTheServersToastAndSendsNothing) {
    toastWindow = std::make_shared<VTToastWindow>(scene);
    Toast::shared().window = toastWindow;
    press();
    holdThroughThePrompt();
    release(faceCentre().y);
    ASSERT_TRUE(waitFor([this] { return voiceState() == State::idle(); }));
    // This text must stay the same as endToast in the fixture's options.
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Voice input is busy, try again in a moment"});
    EXPECT_TRUE(delegate->sent.empty());
    EXPECT_TRUE(waitFor([] { return eventsNamed("voice_input_send_failure").size() == 1; }));
    EXPECT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::voice);
    clock->settle();
    EXPECT_TRUE(mask->isHidden());
    // What the user sees: the toast over the composer.
    Toast::shared().show(toastTexts().front());
    layout();
    snapshotScene("overlay-failure");
}

// No capture device: the start fails with its toast and the press ends.
class VoiceComposerWithoutMicrophone : public VoiceComposer {
  protected:
    // The folder exists but nothing is written under this name, so opening the input fails.
    // promptSeconds() isn't set either, so tests of this fixture don't use holdThroughThePrompt.
    std::filesystem::path audioInput() override { return audioFolder / "no-such-device.wav"; }
};

TEST_F(VoiceComposerWithoutMicrophone, APressShowsTheFailureAndEndsQuietly) {
    press();
    ASSERT_TRUE(waitFor([this] { return !toasts->toasts().empty(); }));
    clock->settle();
    EXPECT_EQ(toastTexts(), std::vector<std::string>{Foundation::localizedString("asrFailedToast")});
    EXPECT_EQ(voiceState(), State::idle());
    // The gesture is cancelled while the finger is still down. The release that follows must
    // therefore neither send a prompt nor open a recording.
    EXPECT_EQ(composer().inputFieldVoiceGesture()->state(), UIKit::UIGestureRecognizerState::cancelled);
    release(faceCentre().y);
    EXPECT_TRUE(delegate->sent.empty());
    EXPECT_TRUE(asr->recordings().empty());
    EXPECT_DOUBLE_EQ(composer().promptInputView()->voiceInput->button()->alpha(), 1.0);
    // The next press tries again.
    toasts = std::make_shared<RecordingToastSink>();
    ToastSink::setShared(toasts);
    clock->advance(0.1);  // the overlay's shortest showing
    EXPECT_TRUE(mask->isHidden());
    press();
    ASSERT_TRUE(waitFor([this] { return !toasts->toasts().empty(); }));
    release(faceCentre().y);
}

// A hold on silence: the recogniser hears nothing.
class VoiceComposerSilence : public VoiceComposer {
  protected:
    std::filesystem::path audioInput() override {
        // 12800 samples at 16000 Hz on one channel last 0.8 s. The same figure is set by hand
        // below because spokenPrompt isn't used, and it makes holdThroughThePrompt wait for 20 - 2
        // = 18 packets.
        const Media::WavAudio silence{16000, 1, std::vector<float>(12800, 0.0F)};
        const auto path = audioFolder / "silence.wav";
        EXPECT_TRUE(Media::writeWavFile(path, silence).has_value());
        promptSeconds() = 0.8;
        return path;
    }
};

// A recording that ends without text says why and sends nothing: no speech has its own toast and a
// send failure telling that no result came; the service ending with voice input off switches the
// composer to typing and turns the hold off for the account.
TEST_F(VoiceComposerSilence, ARecordingWithoutTextSaysWhyAndSendsNothing) {
    press();
    holdThroughThePrompt();
    release(faceCentre().y);
    ASSERT_TRUE(waitFor([this] { return voiceState() == State::idle(); }));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{Foundation::localizedString("asrNoSpeechDetectedToast")});
    ASSERT_TRUE(waitFor([] { return eventsNamed("voice_input_send_failure").size() == 1; }));
    EXPECT_EQ(textOf(eventsNamed("voice_input_send_failure")[0], "error_reason"), "client_no_result00");
    EXPECT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::voice);

    // These options replace the ones from SetUp as a whole, so the token lookup has to be filled
    // in again; without it the second hold's token would have no account to match.
    LocalService::AsrService::Options off;
    off.accountOfToken = accountOfToken();
    off.endCode = 1;
    asr->setOptions(off);
    toasts = std::make_shared<RecordingToastSink>();
    ToastSink::setShared(toasts);
    clock->advance(0.1);
    touchTime += 5;
    press();
    holdThroughThePrompt();
    release(faceCentre().y);
    ASSERT_TRUE(waitFor([this] { return voiceState() == State::idle(); }));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{Foundation::localizedString("asrUnavilableToast")});
    EXPECT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::text);
    EXPECT_FALSE(context->inputConfig.wrappedValue().voiceEnable);
    EXPECT_FALSE(composer().inputFieldVoiceGesture()->isEnabled());
    EXPECT_FALSE(composer().actionBarVoiceGesture()->isEnabled());
    EXPECT_TRUE(delegate->sent.empty());
}

}  // namespace

}  // namespace VoiceComposerTests
