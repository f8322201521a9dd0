// The composer's hold-to-talk rules that need no recogniser: which presses begin, the fault toasts,
// the published state's updates and a change of conversation.
#include "platform/media/AudioSession.hpp"
#include "platform/media/ScriptedAudioSessionBackend.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceClock.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceGesture.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceGestureContext.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/Views/UIKit/VTModalViewController.hpp"
#include "src/voice/EngineError.hpp"
#include "src/voice/RecognizerFault.hpp"
#include "src/voice/VTAudioEngine.hpp"
#include "src/voice/VoiceInputFault.hpp"
#include "tests/Pages/ComposerFixture.hpp"
#include "tests/Pages/VoiceClockFixture.hpp"

namespace VoiceRecordingTests {

namespace {

using State = InputViewModel::VoiceInputState;
using Fault = VTVoiceInputService::Fault;
using Recognizer = VTWebsocketSpeechRecognizer::Fault;
using Engine = VTVoiceInputService::VTAudioEngine::EngineError;

// Runs the composer on a stepped voice clock and plays touches with times the test sets itself.
// The result of a hold therefore depends on the numbers passed in, not on how fast the machine
// runs.
class VoiceRecording : public ComposerFixture {
  protected:
    void SetUp() override {
        // No capture device: nothing here records.
        Foundation::Settings::shared().set("audio.inputFile", std::string("/nonexistent/voice.wav"));
        // Runs after the setting above, so whatever the base fixture builds already finds the
        // missing input file.
        ComposerFixture::SetUp();
        // The clock is shared by the whole process, so the old one is kept here for TearDown to
        // put back.
        savedClock = VoiceClock::shared();
        VoiceClock::shared() = SteppedVoiceClock::install(clock);
    }
    void TearDown() override {
        // Work still waiting on the stepped clock runs here, before the clock is swapped back and
        // the base fixture takes the composer down.
        clock->settle();
        VoiceClock::shared() = savedClock;
        ComposerFixture::TearDown();
        Foundation::Settings::shared().set("audio.inputFile", std::nullopt);
    }
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (const auto& t : toasts->toasts()) texts.push_back(t.content);
        return texts;
    }
    // A finger down somewhere, held for the given time, still down.
    void holdAt(UIKit::CGPoint point, double seconds) {
        // Touch 1 stays down after this call. Only moving the window's touch time forward lets a
        // press reach its minimum duration, and lift must end the same touch id.
        window->sendTouch(1, UIKit::UITouchPhase::began, point, touchTime);
        touchTime += seconds;
        window->advanceTouchTime(touchTime);
    }
    void lift(UIKit::CGPoint point) {
        touchTime += 0.01;
        window->sendTouch(1, UIKit::UITouchPhase::ended, point, touchTime);
        // Voice work that a release puts off has run by the time lift returns, so tests can check
        // the final state straight away.
        clock->settle();
    }
    static UIKit::CGPoint centreOf(const UIKit::UIView& view) {
        // Converting to nullptr gives window coordinates, which sendTouch takes. The frame must be
        // current, so call layout() first after any change of mode or content.
        const auto frame = view.convertRectTo(view.bounds(), nullptr);
        return {frame.midX(), frame.midY()};
    }

    std::shared_ptr<SteppedVoiceClock> clock = std::make_shared<SteppedVoiceClock>();
    VoiceClock savedClock;
    // The helpers only add to this, so each touch in a test comes later than the one before.
    double touchTime = 100;
};

TEST_F(VoiceRecording, EachFaultHasItsToast) {
    const auto l = [](const char* key) { return Foundation::localizedString(key); };
    Media::AudioError busy;
    busy.code = 561017449;
    // The same engine error with another code gets the general toast, which shows that the code
    // picks the message and not just the error's type.
    Media::AudioError other;
    other.code = 42;
    struct Case {
        Fault fault;
        std::vector<std::string> toasts;
    };
    // An empty list means that no toast may appear, as for the two cancellations. A BizError shows
    // the server's own words if it carries them and falls back to the general text if it does not.
    const std::vector<Case> cases{
        {Fault::engineError({Engine::AudioSessionFailedToConfigure{busy}}), {l("asrInsufficientPriority")}},
        {Fault::engineError({Engine::AudioSessionFailedToConfigure{other}}), {l("asrFailedToast")}},
        {Fault::engineError({Engine::ConverterFailedToInitialize{}}), {l("asrFailedToast")}},
        {Fault::recognizerError({Recognizer::WebsocketError{}}), {l("asrConnectionFailedToast")}},
        {Fault::recognizerError({Recognizer::ConnectTimeout{}}), {l("asrConnectionFailedToast")}},
        {Fault::recognizerError({Recognizer::BizError{7, "m", std::string("As the server says")}}),
         {"As the server says"}},
        {Fault::recognizerError({Recognizer::BizError{7, "m", std::nullopt}}), {l("asrFailedToast")}},
        {Fault::recognizerError({Recognizer::RequireLogin{}}), {l("asrFailedToast")}},
        {Fault::recognizerError({Recognizer::DisconnectedWithoutEnd{}}), {l("asrFailedToast")}},
        {Fault::recognizerError({Recognizer::VoiceDisabled{}}), {l("asrUnavilableToast")}},
        {Fault::waitResultTimeout(), {l("asrFailedToast")}},
        {Fault::interrupted(), {l("asrInterruptedToast")}},
        {Fault::userCancel(), {}},
        {Fault::taskCancelled(), {}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh sink, or the toasts of earlier cases would pile up. The member is
        // replaced as well as the shared sink because toastTexts reads the member.
        toasts = std::make_shared<RecordingToastSink>();
        ToastSink::setShared(toasts);
        composer().showVoiceFaultToast(c.fault);
        EXPECT_EQ(toastTexts(), c.toasts) << c.fault.description();
    }
}

TEST_F(VoiceRecording, TheCancelZoneAndCountdownReachOnlyARunningHold) {
    struct Case {
        State before;
        State after;
    };
    // A recording takes both the cancel flag and the 3 seconds. A start takes the flag alone and
    // keeps its second value, and the other states come back unchanged.
    const std::vector<Case> cases{
        {State::recording(false, std::nullopt), State::recording(true, 3)},
        {State::starting(false, true), State::starting(true, true)},  // no countdown while starting
        {State::idle(), State::idle()},
        {State::stopping(), State::stopping()},
    };
    for (const auto& c : cases) {
        // Setting the state directly puts the composer in each phase without a gesture or a
        // recogniser.
        model().voiceInputState = c.before;
        composer().updateVoiceInputState(true, 3);
        EXPECT_EQ(model().voiceInputState.wrappedValue(), c.after) << static_cast<int>(c.before.kind());
    }
}

TEST_F(VoiceRecording, ANewConversationEndsAHoldAndReportsOnlyARunningOne) {
    model().voiceInputState = State::recording(false, std::nullopt);
    // The bars start away from zero so that the reset can be seen. It must leave 55 zeros, not an
    // empty list.
    model().voiceInputSpectrum = std::vector<UIKit::CGFloat>(55, 0.7);
    auto other = std::make_shared<AppModels::Session>("s-2", "", AppModels::SessionType::normal, std::nullopt,
                                                      AppModels::SessionTitleType::system);
    composer().restoreDraft(*other);
    EXPECT_EQ(model().voiceInputState.wrappedValue(), State::idle());
    EXPECT_EQ(model().voiceInputSpectrum.wrappedValue(), std::vector<UIKit::CGFloat>(55, 0));
    EXPECT_EQ(eventsNamed("voice_input_cancel").size(), 1u);
    // The composer is idle by now, and the event count runs on through the test, so staying at 1
    // means this second change added nothing.
    composer().restoreDraft(*session);
    EXPECT_EQ(eventsNamed("voice_input_cancel").size(), 1u) << "an idle composer reports nothing";
}

// A release while the start is still pending ends at idle after the delay, without the wave.
TEST_F(VoiceRecording, ACommitWhileStartingGoesIdleOnTheNextTurn) {
    model().voiceInputState = State::starting(false, false);
    // The call only schedules the end. The state is read once before the clock settles and once
    // after, to pin down that order.
    composer().endVoiceRecording(InputAreaView::VoiceEndReason::commit);
    EXPECT_EQ(model().voiceInputState.wrappedValue(), State::starting(false, false)) << "not inside the call";
    clock->settle();
    EXPECT_EQ(model().voiceInputState.wrappedValue(), State::idle());
    EXPECT_FALSE(model().voiceLoadingContext->loadingTask.has_value());
    EXPECT_EQ(eventsNamed("voice_input_commit").size(), 1u);
}

// The parts below share one composer and run in order, each starting from the mode, text and focus
// that the previous one left.
TEST_F(VoiceRecording, WhoMayStartAHold) {
    auto& field = *composer().inputFieldVoiceGesture();
    auto& bar = *composer().actionBarVoiceGesture();
    // In voice mode the face reacts at once; the whole composer waits for the configured time.
    model().switchToVoiceInput(true);
    layout();
    // 0.01 s lies between the two limits checked below: longer than the field's 0.001 s and
    // shorter than the bar's, which is above 0.05 s. Only the field's gesture can begin.
    holdAt(centreOf(*composer().promptInputView()), 0.01);
    EXPECT_DOUBLE_EQ(field.minimumPressDuration, 0.001);
    EXPECT_GT(bar.minimumPressDuration, 0.05);
    EXPECT_EQ(field.state(), UIKit::UIGestureRecognizerState::began);
    lift(centreOf(*composer().promptInputView()));
    clock->settle();

    // In text mode, with text in the field, no hold begins, and letting go focuses the field.
    model().switchToTextInput(InputViewModel::TextSwitchReason::userTap);
    layout();
    type("draft");
    (void)textView().resignFirstResponder();
    // One second is five times the 0.2 s that starts a hold on an empty field in the next test, so
    // it is the draft that prevents it here, not a short press.
    holdAt(centreOf(*composer().promptInputView()), 1.0);
    EXPECT_NE(field.state(), UIKit::UIGestureRecognizerState::began);
    EXPECT_NE(bar.state(), UIKit::UIGestureRecognizerState::began);
    lift(centreOf(*composer().promptInputView()));
    // Focus was given up before the press, so it can only have come back through the release.
    EXPECT_TRUE(textView().isFirstResponder());
    EXPECT_EQ(model().voiceInputState.wrappedValue(), State::idle());

    // A press on a toggle is the toggle's, not a hold.
    textView().setText("");
    (void)textView().resignFirstResponder();
    // The field is empty again, so text can no longer be what stops the hold; the toggle has to.
    layout();
    // The voice-mode hold above may already have logged an activation, so the check compares with
    // this count and not with zero.
    const auto activations = eventsNamed("voice_input_activate").size();
    const auto toggle = centreOf(*composer().actionAreaView()->searchToggleButton);
    holdAt(toggle, 1.0);
    EXPECT_NE(bar.state(), UIKit::UIGestureRecognizerState::began);
    lift(toggle);
    EXPECT_EQ(eventsNamed("voice_input_activate").size(), activations);

    // Voice input switched off in the account's configuration disables both.
    auto config = context->inputConfig.wrappedValue();
    config.voiceEnable = false;
    // The changed copy is assigned back as a whole, and both gestures must follow from that
    // assignment with no further call.
    context->inputConfig = config;
    EXPECT_FALSE(field.isEnabled());
    EXPECT_FALSE(bar.isEnabled());
}

// In text mode the overlay comes up 50 ms after the press is recognised; letting go before that
// brings up the keyboard instead, with no impact.
TEST_F(VoiceRecording, AnEarlyReleaseInTextModeBringsUpTheKeyboard) {
    ASSERT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::text);
    // Recorded impacts are static and outlive a test, so any left from earlier ones would spoil
    // the empty check below.
    UIKit::UIImpactFeedbackGenerator::clearRecordedImpacts();
    const auto spot = centreOf(*composer().promptInputView());
    // holdAt moves the touch time but not the voice clock. The press is recognised, yet the
    // release arrives before the overlay's delay has run, because lift settles the clock only
    // after ending the touch.
    holdAt(spot, 0.2);
    ASSERT_EQ(composer().inputFieldVoiceGesture()->state(), UIKit::UIGestureRecognizerState::began);
    EXPECT_FALSE(textView().isFirstResponder());
    lift(spot);
    EXPECT_TRUE(textView().isFirstResponder());
    EXPECT_TRUE(UIKit::UIImpactFeedbackGenerator::recordedImpacts().empty());
    EXPECT_EQ(model().voiceInputState.wrappedValue(), State::idle());
    // Letting go early still counts as a cancelled hold and is reported once.
    EXPECT_EQ(eventsNamed("voice_input_cancel").size(), 1u);
}

// Without microphone access a hold records nothing and offers the system settings; the offer is
// the app's brand blue, which is lighter in dark mode than the accent of its buttons.
TEST_F(VoiceRecording, WithoutMicrophoneAccessAHoldOffersTheSettingsInBrandBlue) {
    auto backend = std::make_shared<Media::ScriptedAudioSessionBackend>();
    Media::AudioSession::sharedInstance().setBackend(backend);
    backend->setRecordPermission(Media::AudioSessionRecordPermission::denied);
    // The alert gets a window of its own; placing it in the fixture's scene lets the scene
    // snapshot below include it.
    AlertManager::shared().windowScene = scene;
    // The application object is shared, so URLs opened earlier are counted here and skipped in the
    // comparison at the end.
    const auto opened = UIKit::UIApplication::shared().openedURLs().size();
    setStyle(UIKit::UIUserInterfaceStyle::dark);
    const auto spot = centreOf(*composer().promptInputView());
    holdAt(spot, 0.5);
    lift(spot);
    EXPECT_TRUE(eventsNamed("voice_input_activate").empty());
    const auto& stack = AlertManager::shared().alertViewControllerStack();
    // An assertion and not an expectation, because back() on an empty stack is undefined.
    ASSERT_EQ(stack.size(), 1u);
    const auto alertWindow = stack.back().window;
    const auto& card = *stack.back().vc->modalView();
    alertWindow->layoutIfNeeded();
    // The card must be at rest before its button is measured and drawn, or position and colours
    // would be those of a half-finished animation.
    UIKit::UIAnimationClock::finishAll();
    EXPECT_EQ(card.titleLb()->rawText(), Foundation::localizedString("microphone_permission_goto_settings_title"));
    ASSERT_TRUE(card.okButton());
    ASSERT_TRUE(card.cancelButton());
    EXPECT_EQ(card.okButton()->accessibilityLabel, Foundation::localizedString("permission_app_dialog_confirm"));
    EXPECT_EQ(card.cancelButton()->accessibilityLabel, Foundation::localizedString("cancel"));

    // The confirm title's ink: #6799FE in dark mode, never the buttons' accent #507BF2.
    const auto image = Render::Snapshot::ofScene(*scene, 2);
    ASSERT_TRUE(image);
    const auto ok = card.okButton()->convertRectTo(card.okButton()->bounds(), nullptr);
    int brand = 0, accent = 0;
    // The snapshot has 2 pixels per point, so frame values are doubled: a button from y 100 to 144
    // covers pixel rows 200 to 287.
    for (int y = static_cast<int>(ok.minY() * 2); y < static_cast<int>(ok.maxY() * 2); ++y)
        for (int x = static_cast<int>(ok.minX() * 2); x < static_cast<int>(ok.maxX() * 2); ++x) {
            const auto pixel = image->pixelColor(x, y);
            // The two blues differ by 23/255 in red, about 0.09, and by more in green, so a
            // tolerance of 0.03 cannot count one as the other.
            brand += colorsNear(pixel, hexColor(0x6799FE), 0.03) ? 1 : 0;
            accent += colorsNear(pixel, hexColor(0x507BF2), 0.03) ? 1 : 0;
        }
    EXPECT_GT(brand, 20);
    EXPECT_EQ(accent, 0);

    // Confirming opens the system settings, as a finger on the button does.
    const UIKit::CGPoint centre{ok.midX(), ok.midY()};
    // The touch goes to the alert's window, not to the composer's, where it would miss the button.
    alertWindow->sendTouch(2, UIKit::UITouchPhase::began, centre, touchTime);
    alertWindow->sendTouch(2, UIKit::UITouchPhase::ended, centre, touchTime + 0.05);
    // This has to refer to the live list: the wait below ends only when the list behind it grows.
    const auto& urls = UIKit::UIApplication::shared().openedURLs();
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return urls.size() > opened; }, std::chrono::seconds(10)));
    EXPECT_EQ(std::vector<std::string>(urls.begin() + static_cast<std::ptrdiff_t>(opened), urls.end()),
              std::vector<std::string>{UIKit::UIApplication::openSettingsURLString});
    UIKit::UIAnimationClock::finishAll();
    // Closing the alert finishes in an animation and in main actor work, so both are run out
    // before the context is checked.
    Concurrency::MainActor::drain();
    EXPECT_EQ(composer().voiceGestureContext()->alertDismissable, nullptr) << "cleared when the alert goes";
    // VoiceRecording's TearDown does not restore these two shared objects, so the test resets them
    // itself to keep the denied permission out of later tests.
    AlertManager::shared().reset();
    Media::AudioSession::sharedInstance().setBackend(nullptr);
}

TEST_F(VoiceRecording, TheHoldToTalkFaceIsOneLabelMadeOnce) {
    auto& face = *composer().promptInputView()->voiceInput;
    const auto label = face.button();
    // Asking twice must give the same label, or each call would leave another subview on the face.
    EXPECT_EQ(face.button(), label);
    ASSERT_EQ(face.subviews().size(), 1u);
    EXPECT_EQ(face.subviews()[0], label);
    EXPECT_EQ(label->text(), Foundation::localizedString("voiceInputButton"));
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth) << "a long translation shrinks instead of being cut";
    model().switchToVoiceInput(true);
    layout();
    // The label fills the whole face once voice mode has been laid out.
    EXPECT_EQ(label->frame().size, face.bounds().size);
}

}  // namespace

}  // namespace VoiceRecordingTests
