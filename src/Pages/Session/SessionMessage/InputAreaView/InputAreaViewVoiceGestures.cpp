// The composer's hold-to-talk gestures: two long presses that start and end a recording, the cancel
// zone above the composer, the 60-second countdown and the microphone-permission alert.
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UITouch.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceClock.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceGesture.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceGestureContext.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoicePressState.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/VoiceInputMaskView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/foundation/VTHaptic.hpp"
#include "src/app/Account/VoiceInputConfigReaders.hpp"

namespace {

using UIKit::UIGestureRecognizerState;

// The press must move this far above the recogniser's view to enter the cancel zone, and come back
// this close to leave it: the band between keeps the state from flickering.
constexpr UIKit::CGFloat cancelZoneEnter = -40;
// Heights are negative above the recogniser's own view. A finger at -45 arms the cancel, sliding
// back to -20 keeps it armed, and reaching -14 or lower on the screen disarms it.
constexpr UIKit::CGFloat cancelZoneLeave = -14;

// Empty while no account context exists. Callers choose their own fallback: the default
// configuration below, or fixed durations at touch down.
std::optional<AccountContext::InputConfig> gestureInputConfig() {
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context) return std::nullopt;
    return context->inputConfig.wrappedValue();
}

AccountContext::InputConfig gestureConfigOrDefault() {
    return gestureInputConfig().value_or(AccountContext::InputConfig::defaultConfig());
}

// Captured by value in a recogniser's callback, so the state sits behind a shared pointer: each
// copy of the callback then works on the same press. The composer is weak because it owns the
// recogniser that owns the callback.
struct VoicePress {
    std::weak_ptr<InputAreaView> composer;
    std::shared_ptr<VoicePressState> state = std::make_shared<VoicePressState>();
};

// Finger moves arrive in quick succession, so only a real change is published. The current
// countdown goes along because both values are published together.
void setPressWillCancel(InputAreaView& composer, VoicePressState& press, bool value) {
    if (value == press.willCancel) return;
    press.willCancel = value;
    composer.updateVoiceInputState(press.willCancel, press.countDown);
}

// The countdown is published as a number only for the last five seconds: 6 gives an empty value, 5
// gives 5. Each changed second is still published, with the cancel flag as it stands.
void setPressRemainingSeconds(InputAreaView& composer, VoicePressState& press, int seconds) {
    if (seconds == press.remainingSeconds) return;
    press.remainingSeconds = seconds;
    press.countDown = seconds <= 5 ? std::optional<int>(seconds) : std::nullopt;
    composer.updateVoiceInputState(press.willCancel, press.countDown);
}

// The maximum marks that no countdown is running. It also differs from 60, so the next press gets
// past the equality check in setPressRemainingSeconds and replaces the countdown left by this one.
void stopPressCountdown(VoicePressState& press) {
    press.countdownTimer.reset();
    press.remainingSeconds = std::numeric_limits<int>::max();
}

// The state owns the timer, so the timer's closure must hold the state weakly or the two would
// keep each other alive. The recogniser is weak for the same reason: a running countdown must not
// prolong its life.
void startPressCountdown(const std::weak_ptr<InputAreaView>& weak,
                         const std::shared_ptr<VoicePressState>& press,
                         const std::weak_ptr<InputAreaView::VoiceGesture>& gesture) {
    if (const auto composer = weak.lock()) setPressRemainingSeconds(*composer, *press, 60);
    const std::weak_ptr<VoicePressState> weakPress = press;
    press->countdownTimer = VoiceClock::shared().everySecond([weak, weakPress, gesture] {
        const auto composer = weak.lock();
        const auto state = weakPress.lock();
        if (!composer || !state) return;
        setPressRemainingSeconds(*composer, *state, state->remainingSeconds - 1);
        // The sixtieth tick takes the count from 1 to 0 and finishes the press as cancelled.
        // handleLongPress tells this apart from a real cancel by the exhausted count, so the count
        // must be stored before finishPress is called.
        if (state->remainingSeconds < 1)
            if (const auto g = gesture.lock()) g->finishPress(UIGestureRecognizerState::cancelled);
    });
}

void showMicrophoneAlert(const std::weak_ptr<InputAreaView>& weak) {
    const auto composer = weak.lock();
    if (!composer) return;
    AlertManager::AlertConfig config;
    config.title = Foundation::localizedString("microphone_permission_goto_settings_title");
    config.subtitle = AlertManager::AlertConfig::Subtitle::string(
        Foundation::localizedString("microphone_permission_goto_settings"));
    config.okButtonTitle = Foundation::localizedString("permission_app_dialog_confirm");
    config.cancelButtonTitle = Foundation::localizedString("cancel");
    config.tintColor = Palette::textLink();
    config.onOk = []() -> Concurrency::Task<void> {
        auto& app = UIKit::UIApplication::shared();
        const std::string url = UIKit::UIApplication::openSettingsURLString;
        if (app.canOpenURL(url)) (void)app.openURL(url);
        co_return;
    };
    config.onCancel = [] {};
    config.dismissAfterOk = true;
    config.dismissAfterCancel = true;
    // The composer's context holds the alert's handle while it is on screen and drops it here. The
    // capture is weak, so an open alert does not keep the composer alive.
    config.onDismissCompletion = [weak] {
        if (const auto self = weak.lock()) self->voiceGestureContext()->alertDismissable.reset();
    };
    composer->voiceGestureContext()->alertDismissable = AlertManager::shared().show(config);
}

// Ends the recording with one reason, then undoes what the start of the press set up. The cancel
// flag is read several times on the way and may only be cleared at the end.
void releasePress(InputAreaView& composer, VoicePressState& press, bool timedOut, bool cancelled,
                  bool failed) {
    const double held = VoiceClock::shared().now() - press.startTime;
    InputAreaView::VoiceEndReason reason = InputAreaView::VoiceEndReason::commit;
    // The timeout is tested first because it arrives with the recogniser in the cancelled state;
    // tested later, a full 60-second recording would be thrown away instead of committed.
    // Otherwise a hold of 0.3 seconds is cancelled as too short, while 0.4 seconds in the normal
    // zone commits.
    if (timedOut)
        reason = InputAreaView::VoiceEndReason::timeout;
    else if (cancelled || press.willCancel || held < 0.4)
        reason = InputAreaView::VoiceEndReason::cancel;
    composer.endVoiceRecording(reason);
    // With a delay of 150 ms, a hold of 0.1 seconds counts as released before the mask appeared.
    // With a delay of 0, only the pending flag decides.
    const bool notAppeared =
        VoiceInputMaskView::isAppearPending ||
        (press.maskAppearDelayMs > 0 && held < static_cast<double>(press.maskAppearDelayMs) / 1000.0);
    if (notAppeared) {
        // A press too short to show the mask can count as a wish to type, if the configuration
        // says so. The keyboard goes to the composer the page has now, which may be absent.
        if (VoiceInputConfigReaders::showKeyboardIfVoiceMaskNotTriggered(gestureInputConfig))
            if (const auto page = composer.viewModel->vc.lock())
                if (auto* bar = page->composer()) bar->showKeyboard();
    } else if (!press.willCancel && !failed) {
        VTHaptic::impactThrottled(UIKit::UIImpactFeedbackStyle::medium, 0.1);
    }
    composer.promptInputView()->voiceInput->button()->setAlpha(1.0);
    stopPressCountdown(press);
    setPressWillCancel(composer, press, false);
}

// Shared handler of both long presses. A press records only after began has passed the permission
// checks; changed then moves it in and out of the cancel zone, and any final state releases it.
void handleLongPress(const VoicePress& voicePress, InputAreaView::VoiceGesture& gesture) {
    const auto composer = voicePress.composer.lock();
    if (!composer) {
        gesture.finishPress(UIGestureRecognizerState::ended);
        return;
    }
    auto& press = *voicePress.state;
    const auto state = gesture.state();
    // The rest of a press that started no recording (refused, or ended at its start): nothing to end.
    if (state != UIGestureRecognizerState::began && !press.recording) return;
    auto& audio = Media::AudioSession::sharedInstance();
    if (state == UIGestureRecognizerState::began) {
        const auto permission = audio.recordPermission();
        if (permission == Media::AudioSessionRecordPermission::denied) {
            showMicrophoneAlert(voicePress.composer);
            gesture.finishPress(UIGestureRecognizerState::ended);
            return;
        }
        // Permission has not been decided yet, so the system is asked and this press ends. The
        // answer's callback does nothing: the user has to press again to record.
        if (permission != Media::AudioSessionRecordPermission::granted) {
            audio.requestRecordPermission([](bool) {});
            gesture.finishPress(UIGestureRecognizerState::ended);
            return;
        }
        if (audio.recordPermission() != Media::AudioSessionRecordPermission::granted) {
            gesture.finishPress(AppSettings::inputViewRequireVoiceGestureToFail().value()
                                    ? UIGestureRecognizerState::ended
                                    : UIGestureRecognizerState::cancelled);
            return;
        }
        // Kept with the press so that the release is judged by the delay in force when it began,
        // even if the mode or the settings change during the hold.
        press.maskAppearDelayMs = VoiceInputConfigReaders::voiceMaskAppearDelayMs(
            composer->inputViewModel()->inputMode.wrappedValue(), gestureInputConfig);
        composer->promptInputView()->voiceInput->button()->setAlpha(0.4);
        // Set before the recording starts, so that an end arriving during the start is not dropped
        // by the check at the top of this handler.
        press.recording = true;
        composer->startVoiceRecording(gesture.area);
        startPressCountdown(
            voicePress.composer, voicePress.state,
            std::static_pointer_cast<InputAreaView::VoiceGesture>(gesture.shared_from_this()));
        // Taken after the recording has been started, so the time spent starting does not count
        // towards the 0.4-second minimum.
        press.startTime = VoiceClock::shared().now();
        setPressWillCancel(*composer, press, false);
        return;
    }
    // Must be read before releasePress, which resets the count to its maximum.
    const bool timedOut = press.remainingSeconds < 1;
    switch (state) {
        case UIGestureRecognizerState::changed: {
            // Measured in the view that carries this recogniser, so the cancel zone starts above
            // the prompt field for one and above the whole composer for the other.
            const UIKit::CGFloat y = gesture.locationInView(gesture.view()).y;
            if (y <= cancelZoneEnter && !press.willCancel)
                setPressWillCancel(*composer, press, true);
            else if (y >= cancelZoneLeave && press.willCancel)
                setPressWillCancel(*composer, press, false);
            return;
        }
        case UIGestureRecognizerState::ended:
        case UIGestureRecognizerState::cancelled:
        case UIGestureRecognizerState::failed:
            // Cleared before the release, so a further state change caused by ending the recording
            // returns at the check above and cannot end it twice.
            press.recording = false;
            releasePress(*composer, press, timedOut, state == UIGestureRecognizerState::cancelled,
                         state == UIGestureRecognizerState::failed);
            return;
        default:
            return;
    }
}

}  // namespace

void InputAreaView::showKeyboard() {
    const auto& textView = textInputView()->textView();
    if (!textView->isFirstResponder()) (void)textView->becomeFirstResponder();
}

// Needs the composer to be owned by a shared pointer already, and its children, input model and
// gesture context to exist. Closures stored here hold the composer and recognisers weakly, since
// the composer owns them directly or through its context.
void InputAreaView::installVoiceGestures() {
    const std::weak_ptr<InputAreaView> weak = std::static_pointer_cast<InputAreaView>(shared_from_this());
    const auto makeGesture = [&weak](VTEvent::Properties::GestureArea area, UIKit::UIView& view) {
        auto gesture = std::make_shared<VoiceGesture>(area);
        // Each recogniser gets its own press state, so the field's hold and the composer's hold
        // never share a countdown or cancel flag.
        VoicePress press{weak};
        gesture->onLongPress = [press](VoiceGesture& g) { handleLongPress(press, g); };
        gesture->onTouchesEndedAndFailed = [weak] {
            if (const auto self = weak.lock()) self->showKeyboard();
        };
        view.addGestureRecognizer(gesture);
        return gesture;
    };
    inputFieldGesture_ = makeGesture(VTEvent::Properties::GestureArea::inputField, *promptInputView_);
    actionBarGesture_ = makeGesture(VTEvent::Properties::GestureArea::actionBar, *this);
    focusTap_ = UIKit::UITapGestureRecognizer::make([weak](UIKit::UIGestureRecognizer&) {
        if (const auto self = weak.lock()) self->showKeyboard();
    });
    // A tap on a button, toggle or chip of the composer is that control's own.
    focusTapDelegate_ = std::make_shared<BlockGestureDelegate>(
        [] { return true; },
        [weak](const UIKit::UITouch& touch) {
            const auto self = weak.lock();
            // Climbs from the touched view towards the composer, so a touch on a label or icon
            // inside a button is also recognised as the button's.
            for (auto view = touch.view.lock(); view && view.get() != self.get(); view = view->superview())
                if (dynamic_cast<UIKit::UIControl*>(view.get())) return false;
            return true;
        });
    focusTap_->delegate = focusTapDelegate_;
    addGestureRecognizer(focusTap_);

    const std::weak_ptr<VoiceGesture> field = inputFieldGesture_;
    const std::weak_ptr<VoiceGesture> bar = actionBarGesture_;
    const std::weak_ptr<UIKit::UIGestureRecognizer> tap = focusTap_;
    const std::weak_ptr<InputViewModel> model = inputViewModel_;
    // Durations, the tap and whether voice input is on follow the mode and the account's settings.
    auto apply = [field, bar, tap, model] {
        // Runs again on each change of mode, account or configuration, and sets the values from
        // scratch, so the order of those changes does not matter.
        const auto f = field.lock();
        const auto b = bar.lock();
        const auto t = tap.lock();
        const auto m = model.lock();
        if (!f || !b || !t || !m) return;
        const auto config = gestureConfigOrDefault();
        const bool voice = m->inputMode.wrappedValue() == AccountContext::InputMode::voice;
        // Holds seconds despite its name: a configured 100 becomes 0.1, the unit the recognisers
        // expect.
        const double ms = static_cast<double>(config.voiceGestureDurationMs) / 1000.0;
        // In voice mode the field acts as a talk button and reacts almost at once; the focusing
        // tap is switched off below so that it does not compete.
        f->minimumPressDuration = voice ? 0.001 : ms;
        b->minimumPressDuration = ms;
        t->setEnabled(!voice);
        f->setEnabled(config.voiceEnable);
        b->setEnabled(config.voiceEnable);
    };
    // Holds the subscription to the current account's configuration. It is shared because the
    // account listener replaces it and the cancel closure further down has to end whichever one is
    // current.
    auto configListener = std::make_shared<std::optional<Combine::AnyCancellable>>();
    auto contextListener = AccountManager::shared().accountContext().publisher().sink(
        [apply, configListener](const std::shared_ptr<AccountContext>& context) {
            // Drops the previous account's configuration before following the new one. With no
            // account, apply still runs and falls back to the default configuration.
            configListener->reset();
            if (context)
                *configListener = context->inputConfig.publisher().sink(
                    [apply](const AccountContext::InputConfig&) { apply(); });
            apply();
        });
    voiceGestureContext_->modeListener =
        inputViewModel_->inputMode.publisher().sink([apply](AccountContext::InputMode) { apply(); });
    voiceGestureContext_->inputConfigCancel = Combine::AnyCancellable(
        [configListener,
         context = std::make_shared<Combine::AnyCancellable>(std::move(contextListener))]() mutable {
            // The account listener goes first; otherwise it could install a new configuration
            // subscription after the old one was reset.
            context->cancel();
            configListener->reset();
        });

    // Finishes both recognisers, as the caller need not know which one is pressed. One that is not
    // recording is ignored by handleLongPress.
    voiceGestureContext_->cancelVoiceGesture = [field, bar] {
        if (const auto f = field.lock()) f->finishPress(UIGestureRecognizerState::cancelled);
        if (const auto b = bar.lock()) b->finishPress(UIGestureRecognizerState::cancelled);
    };

    // Sets the durations afresh as a touch begins, replacing those from apply until it next runs.
    // Without an account, a positive mask delay gives 0.1 seconds and a delay of 0 gives 0.15.
    const auto touchDown = [field, bar, model] {
        const auto f = field.lock();
        const auto b = bar.lock();
        const auto m = model.lock();
        if (!f || !b || !m) return;
        const auto config = gestureInputConfig();
        const std::int64_t gestureMs = config ? config->voiceGestureDurationMs : 100;
        const std::int64_t maskMs = config ? config->voiceMaskAppearDurationMs : 150;
        const auto mode = m->inputMode.wrappedValue();
        const std::int64_t extra = VoiceInputConfigReaders::voiceMaskAppearDelayMs(mode, gestureInputConfig);
        const double d = static_cast<double>(extra > 0 ? gestureMs : maskMs) / 1000.0;
        f->minimumPressDuration = mode == AccountContext::InputMode::voice ? 0.001 : d;
        b->minimumPressDuration = d;
    };
    inputFieldGesture_->onTouchesBegan = touchDown;
    actionBarGesture_->onTouchesBegan = touchDown;

    // In text mode a hold must not take over from typing: it is refused while a message is being
    // edited, the field has the keyboard, or it contains text. Voice mode has no such limits.
    const auto mayBegin = [weak] {
        const auto self = weak.lock();
        if (!self) return false;
        const auto& m = *self->inputViewModel_;
        if (m.inputMode.wrappedValue() == AccountContext::InputMode::text) {
            const auto& textView = *self->textInputView()->textView();
            if (m.edittingMessage.wrappedValue() || textView.isFirstResponder() || !textView.text().empty())
                return false;
        }
        return true;
    };
    // Used by the composer-wide recogniser only, since its area also covers the action row and the
    // attached files, where a long touch belongs to those views.
    const auto touchFilter = [weak](const UIKit::UITouch& touch) {
        const auto self = weak.lock();
        if (!self) return false;
        for (UIKit::UIView* view : {static_cast<UIKit::UIView*>(self->actionAreaView_.get()),
                                    static_cast<UIKit::UIView*>(self->chatFileContainer_.get())}) {
            if (!view) continue;
            // A null source view means window coordinates. The point is tested against each
            // child's hit area, so empty space that the child does not claim can still start a
            // hold.
            const auto point = view->convertPointFrom(touch.locationInWindow, nullptr);
            if (view->hitTest(point, nullptr)) return false;
        }
        return true;
    };
    auto fieldDelegate = std::make_shared<BlockGestureDelegate>(mayBegin);
    auto barDelegate = std::make_shared<BlockGestureDelegate>(mayBegin, touchFilter);
    inputFieldGesture_->delegate = fieldDelegate;
    actionBarGesture_->delegate = barDelegate;
    // UIKit recognisers do not own their delegate, so the context keeps both alive after this
    // function returns.
    voiceGestureContext_->delegates =
        std::vector<std::shared_ptr<BlockGestureDelegate>>{fieldDelegate, barDelegate};

    // Makes the text view's own recognisers wait until the field's hold has failed. The setting is
    // read once, and only recognisers attached to the text view at this moment are covered.
    if (AppSettings::inputViewRequireVoiceGestureToFail().value())
        for (const auto& recognizer : textInputView()->textView()->gestureRecognizers())
            recognizer->requireGestureRecognizerToFail(inputFieldGesture_);
}
