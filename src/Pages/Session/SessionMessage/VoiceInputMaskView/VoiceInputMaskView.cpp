/*
 * Turns the composer's voice states into what the hold-to-talk overlay shows: colours, text or
 * spinner, spectrum style and haptics. update() hands a new state to one handler per kind and
 * normally stores it in state_ afterwards, so handlers can compare old and new. Hiding follows the
 * state, while alpha follows hasAppeared_, which turns true once the appear delay is over. The
 * delayed steps (appearing, the recognising text, a deferred hide) are tasks that hold the overlay
 * weakly and check again on waking. make() must run before attach(), which uses the subviews
 * without creating them.
 */
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/VoiceInputMaskView.hpp"

#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceClock.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/VTHaptic.hpp"
#include "src/app/Account/VoiceInputConfigReaders.hpp"

using UIKit::UIColor;

namespace {

// Taken from the composer's model so that the zero levels set at construction have as many bars as
// the spectrum it publishes later.
constexpr std::size_t maskBarCount = InputViewModel::spectrumBarCount;

// Empty while signed out. It is handed to the delay reader as a function, and it looks up the
// current account at each call, so a change of account needs no update here.
std::optional<AccountContext::InputConfig> maskInputConfig() {
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context) return std::nullopt;
    return context->inputConfig.wrappedValue();
}

}  // namespace

// The spectrum model exists from construction because spectrumView() and the subscription in
// attach() share this one object. The subviews wait for setUpSubviews().
VoiceInputMaskView::VoiceInputMaskView()
    : spectrumViewModel_(std::make_shared<SpectrumViewModel>(SpectrumViewModel::Style::normal,
                                                             std::vector<UIKit::CGFloat>(maskBarCount, 0))) {}

// Set-up is a second step after construction: update() ends in code that needs shared_from_this(),
// which does not work until a shared_ptr owns the object.
std::shared_ptr<VoiceInputMaskView> VoiceInputMaskView::make() {
    auto mask = std::make_shared<VoiceInputMaskView>();
    mask->setUpSubviews();
    // state_ is already idle here; the call is made for its effect, since the idle branch ends in
    // hide() and so sets the neutral colours, alpha 0 and hidden.
    mask->update(VoiceState::idle());
    // Without an action: it only keeps the page's own gestures from starting under the overlay.
    mask->addGestureRecognizer(UIKit::UIPanGestureRecognizer::make({}));
    return mask;
}

// For closures and tasks that may outlive the overlay. Call it only on an instance owned by a
// shared_ptr, as make() gives.
std::weak_ptr<VoiceInputMaskView> VoiceInputMaskView::weakSelf() {
    return std::static_pointer_cast<VoiceInputMaskView>(shared_from_this());
}

// MARK: - Colours and texts

UIColor VoiceInputMaskView::normalMaskColor() {
    return UIColor::dynamic(UIColor(0.8706, 0.9176, 1.0), UIColor(0.1564, 0.1910, 0.2600));
}
UIColor VoiceInputMaskView::slowMaskColor() {
    return UIColor::dynamic(UIColor(0.8980, 0.8980, 0.8980), UIColor(0.2777, 0.2805, 0.2863));
}
UIColor VoiceInputMaskView::cancelColor() {
    return UIColor::dynamic(UIColor(1.0, 0.9081, 0.9081), UIColor(0.1855, 0.0924, 0.0924));
}
// What the band fades into: white in light mode, nearly black in dark. applyColors() varies just
// its alpha, so the upper part of the band dissolves into the page without a change of hue.
UIColor VoiceInputMaskView::fadeColor() {
    return UIColor::dynamic(UIColor(1.0, 1.0, 1.0), UIColor(0.06, 0.06, 0.06));
}
UIColor VoiceInputMaskView::descriptionColor() {
    return UIColor::dynamic(UIColor(0.4888, 0.4992, 0.5200), UIColor(0.7255, 0.7294, 0.7333));
}

// A countdown takes precedence over the cancel text: with 5 seconds left the label gives the
// remaining time even if releasing would cancel. Exactly 1 has its own singular text; other
// values, 0 included, use the plural one.
std::string VoiceInputMaskView::descriptionText(bool willCancel, std::optional<int> countDown) {
    if (!countDown) return Foundation::localizedString(willCancel ? "recordSwipedUpLabel" : "recordingLabel");
    if (*countDown == 1) return LocalizedFormat::recordRemainingSecond(1);
    return LocalizedFormat::recordRemainingSeconds(*countDown);
}

// MARK: - Subviews

const std::shared_ptr<UIKit::UIView>& VoiceInputMaskView::backgroundView() {
    // Created on first use and then kept, as with the other subview getters. Code that reads the
    // member directly relies on the getter having run before.
    if (!backgroundView_) {
        backgroundView_ = UIKit::UIView::make();
        backgroundView_->setBackgroundColor(normalMaskColor());
    }
    return backgroundView_;
}

const std::shared_ptr<VTGradientView>& VoiceInputMaskView::gradientView() {
    if (!gradientView_) {
        gradientView_ = std::make_shared<VTGradientView>();
        // One stop for each of the four colours in applyColors(); keep both lists the same length.
        // On a band of 253 points the inner stops lie about 190 and 215 points from its start.
        gradientView_->setLocations({0, 0.75, 0.85, 1});
        gradientView_->setDirection(VTGradientView::Direction::columnReverse);
    }
    return gradientView_;
}

const std::shared_ptr<SpectrumView>& VoiceInputMaskView::spectrumView() {
    if (!spectrumView_) spectrumView_ = std::make_shared<SpectrumView>(spectrumViewModel_);
    return spectrumView_;
}

const std::shared_ptr<UIKit::UILabel>& VoiceInputMaskView::descriptionLabel() {
    if (!descriptionLabel_) {
        descriptionLabel_ = UIKit::UILabel::make();
        descriptionLabel_->setTextColor(descriptionColor());
        descriptionLabel_->setFont(UIKit::UIFont::systemFont(14, UIKit::UIFontWeightRegular));
        descriptionLabel_->setNumberOfLines(2);
        descriptionLabel_->setTextAlignment(UIKit::NSTextAlignment::center);
    }
    return descriptionLabel_;
}

const std::shared_ptr<UIKit::UIActivityIndicatorView>& VoiceInputMaskView::loadingView() {
    if (!loadingView_) {
        loadingView_ = UIKit::UIActivityIndicatorView::make(UIKit::UIActivityIndicatorViewStyle::medium);
        // Label and spinner occupy the same place and are switched by alpha, so whichever state
        // shows one must set the other to 0.
        loadingView_->setAlpha(0);
    }
    return loadingView_;
}

void VoiceInputMaskView::setUpSubviews() {
    // The order is the stacking order: background and band first, then the bars, label and spinner
    // over them. The loop also creates the subviews, which is why the code below can use the
    // members directly. The casts give the list a single element type.
    for (UIKit::UIView* view : {static_cast<UIKit::UIView*>(backgroundView().get()),
                                static_cast<UIKit::UIView*>(gradientView().get()),
                                static_cast<UIKit::UIView*>(spectrumView().get()),
                                static_cast<UIKit::UIView*>(descriptionLabel().get()),
                                static_cast<UIKit::UIView*>(loadingView().get())}) {
        addSubview(view->shared_from_this());
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    auto& band = *gradientView_;
    // The band has no vertical constraint yet, because its bottom depends on a view that attach()
    // receives. The set is kept so that attach() can replace it.
    gradientConstraints_ = {band.leadingAnchor().constraintEqualTo(leadingAnchor()),
                            band.trailingAnchor().constraintEqualTo(trailingAnchor()),
                            band.heightAnchor().constraintEqualToConstant(bandHeight)};
    UIKit::NSLayoutConstraint::activate(gradientConstraints_);
    // Vertical positions count up from the band's bottom: the bars end 62 points above it and are
    // 42 high, so their top is at 104, and the text or spinner ends 33 higher, at 137 of the
    // band's 253 points.
    UIKit::NSLayoutConstraint::activate({
        backgroundView_->topAnchor().constraintEqualTo(band.bottomAnchor()),
        backgroundView_->leadingAnchor().constraintEqualTo(leadingAnchor()),
        backgroundView_->trailingAnchor().constraintEqualTo(trailingAnchor()),
        backgroundView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
        spectrumView_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        spectrumView_->bottomAnchor().constraintEqualTo(band.bottomAnchor(), -62),
        spectrumView_->heightAnchor().constraintEqualToConstant(42),
        descriptionLabel_->leadingAnchor().constraintEqualTo(leadingAnchor(), 32),
        descriptionLabel_->trailingAnchor().constraintEqualTo(trailingAnchor(), -32),
        descriptionLabel_->bottomAnchor().constraintEqualTo(spectrumView_->topAnchor(), -33),
        loadingView_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        loadingView_->bottomAnchor().constraintEqualTo(spectrumView_->topAnchor(), -33),
    });
}

void VoiceInputMaskView::attach(UIKit::UIView& pageView, UIKit::UIView& composerBackgroundView,
                                const InputViewModel& model) {
    const auto self = std::static_pointer_cast<VoiceInputMaskView>(shared_from_this());
    // Must come before the constraints below: UIKit raises an exception when constraints are
    // activated between views without a common ancestor. The composer's background view therefore
    // has to be in the page's hierarchy too.
    pageView.addSubview(self);
    const std::weak_ptr<VoiceInputMaskView> weak = self;
    // The overlay owns this subscription, so the closure holds it weakly; a strong pointer would
    // let the two keep each other alive.
    stateCancellable =
        model.voiceInputState.publisher().removeDuplicates().sink([weak](const VoiceState& state) {
            if (const auto mask = weak.lock()) mask->update(state);
        });
    const std::weak_ptr<SpectrumViewModel> spectrum = spectrumViewModel_;
    spectrumCancellable =
        model.voiceInputSpectrum.publisher().sink([spectrum](const std::vector<UIKit::CGFloat>& bars) {
            if (const auto s = spectrum.lock()) s->bars = bars;
        });
    inputModeCancellable = model.inputMode.publisher().sink([weak](AccountContext::InputMode mode) {
        if (const auto mask = weak.lock()) mask->inputMode = mode;
    });
    setUserInteractionEnabled(true);
    setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({topAnchor().constraintEqualTo(pageView.topAnchor()),
                                         leadingAnchor().constraintEqualTo(pageView.leadingAnchor()),
                                         trailingAnchor().constraintEqualTo(pageView.trailingAnchor()),
                                         bottomAnchor().constraintEqualTo(pageView.bottomAnchor())});
    // The first set goes before the new one is activated; otherwise the height, leading and
    // trailing constraints would be in force twice.
    UIKit::NSLayoutConstraint::deactivate(gradientConstraints_);
    auto& band = *gradientView_;
    gradientConstraints_ = {band.bottomAnchor().constraintEqualTo(composerBackgroundView.bottomAnchor()),
                            band.heightAnchor().constraintEqualToConstant(bandHeight),
                            band.leadingAnchor().constraintEqualTo(leadingAnchor()),
                            band.trailingAnchor().constraintEqualTo(trailingAnchor())};
    UIKit::NSLayoutConstraint::activate(gradientConstraints_);
}

// MARK: - Colours

void VoiceInputMaskView::applyColors(bool willCancel, bool isSlow) {
    // Cancelling wins over a slow start when both are true.
    const UIColor base = willCancel ? cancelMaskColor_ : isSlow ? slowMaskColor() : normalMaskColor();
    const UIColor fade = fadeColor();
    // The band starts in the same colour as the background view that continues below it, so no
    // edge shows where they meet. From there it blends into the fade colour and ends fully
    // transparent.
    gradientView()->colors = {base, fade.withAlphaComponent(0.98), fade.withAlphaComponent(0.9),
                              fade.withAlphaComponent(0)};
    gradientView_->updateGradientColors();
    backgroundView()->setBackgroundColor(base);
}

void VoiceInputMaskView::traitCollectionDidChange(const std::optional<UIKit::UITraitCollection>& previous) {
    UIView::traitCollectionDidChange(previous);
    // The spectrum style records what is on display. While stopping it still holds the last
    // recording style until the recognising text comes, so a light or dark switch in between keeps
    // the cancel colour.
    const auto style = spectrumViewModel_->style.wrappedValue();
    applyColors(style == SpectrumViewModel::Style::willCancel,
                style == SpectrumViewModel::Style::slowLoading);
}

void VoiceInputMaskView::themeDidChange() {
    // willCancel() counts only while starting or recording, and isSlow() only while starting; the
    // other kinds get the normal colours.
    const bool live =
        state_.kind() == VoiceState::Case::starting || state_.kind() == VoiceState::Case::recording;
    applyColors(live && state_.willCancel(), state_.kind() == VoiceState::Case::starting && state_.isSlow());
}

// MARK: - Appearing

std::int64_t VoiceInputMaskView::appearDelayMs() const {
    return VoiceInputConfigReaders::voiceMaskAppearDelayMs(inputMode, maskInputConfig);
}

void VoiceInputMaskView::scheduleAppear() {
    // The delay depends on the current input mode and is worked out anew for every start.
    const std::int64_t delay = appearDelayMs();
    if (delay < 1) {
        // Without a delay the overlay counts as appeared at once; alpha is left to
        // updateStarting(), and update() has already taken the time stamp.
        hasAppeared_ = true;
        isAppearPending = false;
        return;
    }
    isAppearPending = true;
    const auto weak = weakSelf();
    appearDelayTask_ = Concurrency::spawnOnMainActor([weak, delay]() -> Concurrency::Task<void> {
        auto sleeping = VoiceClock::shared().sleep(std::chrono::milliseconds(delay));
        const bool slept = co_await std::move(sleeping);
        const auto self = weak.lock();
        // The overlay is gone, the sleep was cut short or the task was cancelled: nothing may
        // become visible, only the shared flag is cleared.
        if (!self || !slept || Concurrency::isCancelled()) {
            isAppearPending = false;
            co_return;
        }
        self->hasAppeared_ = true;
        isAppearPending = false;
        // The minimum visible time runs from here, not from the press, since the overlay was
        // transparent until now.
        self->showTimestamp_ = VoiceClock::shared().now();
        if (self->pendingHapticStyle_) {
            VTHaptic::impactThrottled(*self->pendingHapticStyle_, 0.05);
            self->pendingHapticStyle_.reset();
        }
        self->setAlpha(1);
    });
}

// Leaves alpha alone, so an overlay already on screen stays there until hide(). Dropping the
// waiting haptic means that a tap shorter than the delay gives no impact.
void VoiceInputMaskView::cancelAppear() {
    if (appearDelayTask_) appearDelayTask_->cancel();
    appearDelayTask_.reset();
    hasAppeared_ = false;
    pendingHapticStyle_.reset();
}

// Before the overlay has appeared just the latest style is remembered, and the appear task plays
// it together with the overlay becoming visible.
void VoiceInputMaskView::playImpact(UIKit::UIImpactFeedbackStyle style) {
    if (hasAppeared_)
        VTHaptic::impactThrottled(style, 0.05);
    else
        pendingHapticStyle_ = style;
}

// MARK: - States

void VoiceInputMaskView::update(const VoiceState& next) {
    const VoiceState old = state_;
    // Whatever an earlier state had scheduled is void once another state arrives: the late
    // recognising text must not overwrite a new recording, nor an old hide close it.
    if (pendingStopTask_) pendingStopTask_->cancel();
    if (pendingHideTask_) pendingHideTask_->cancel();
    pendingHideTask_.reset();
    // With a delay the appear task takes this stamp instead.
    if (old.kind() == VoiceState::Case::idle && next.kind() != VoiceState::Case::idle && appearDelayMs() <= 0)
        showTimestamp_ = VoiceClock::shared().now();
    switch (next.kind()) {
        case VoiceState::Case::starting:
            updateStarting(old, next);
            break;
        case VoiceState::Case::recording:
            updateRecording(old, next);
            break;
        case VoiceState::Case::stopping:
            updateStopping();
            break;
        case VoiceState::Case::idle:
            // On a deferred hide updateIdle() has stored the state itself.
            if (!updateIdle(next)) return;
            break;
    }
    state_ = next;
}

void VoiceInputMaskView::updateStarting(const VoiceState& old, const VoiceState& next) {
    using Style = SpectrumViewModel::Style;
    const bool willCancel = next.willCancel();
    // Has to precede playImpact(): with no delay it sets hasAppeared_, and the heavy impact below
    // then plays immediately instead of being held back.
    if (old.kind() == VoiceState::Case::idle) scheduleAppear();
    spectrumViewModel_->style = willCancel      ? Style::willCancel
                                : next.isSlow() ? Style::slowLoading
                                                : Style::normal;
    // True only when the finger crosses the cancel border during the start; arriving from idle is
    // not a crossing.
    const bool cancelChanged = old.kind() == VoiceState::Case::starting && old.willCancel() != willCancel;
    // A slow start shows the spinner in place of the text. Coming straight from idle it plays no
    // impact; the heavy one follows when recording begins.
    if (next.isSlow()) {
        if (cancelChanged) playImpact(UIKit::UIImpactFeedbackStyle::soft);
        setAlpha(0);
        applyColors(willCancel, true);
        setHidden(false);
        setAlpha(hasAppeared_ ? 1 : 0);
        descriptionLabel()->setAlpha(0);
        loadingView()->setAlpha(1);
        loadingView_->startAnimating();
        return;
    }
    if (cancelChanged)
        playImpact(UIKit::UIImpactFeedbackStyle::soft);
    else if (old.kind() == VoiceState::Case::idle)
        playImpact(UIKit::UIImpactFeedbackStyle::heavy);
    applyColors(willCancel, false);
    setHidden(false);
    descriptionLabel()->setText(descriptionText(willCancel, std::nullopt));
    setAlpha(hasAppeared_ ? 1 : 0);
    descriptionLabel_->setAlpha(1);
    loadingView()->setAlpha(0);
    loadingView_->stopAnimating();
}

void VoiceInputMaskView::updateRecording(const VoiceState& old, const VoiceState& next) {
    const bool willCancel = next.willCancel();
    const auto countDown = next.countDown();
    setHidden(false);
    spectrumViewModel_->style =
        willCancel ? SpectrumViewModel::Style::willCancel : SpectrumViewModel::Style::normal;
    if (old.kind() == VoiceState::Case::starting && old.isSlow()) {
        // Tells the user that speaking now counts, so it is left out if the finger was already in
        // the cancel area.
        if (!old.willCancel()) playImpact(UIKit::UIImpactFeedbackStyle::heavy);
        loadingView()->setAlpha(0);
        loadingView_->stopAnimating();
        descriptionLabel()->setText(descriptionText(willCancel, countDown));
        descriptionLabel_->setAlpha(1);
        setAlpha(hasAppeared_ ? 1 : 0);
        applyColors(willCancel, false);
        return;
    }
    if (old.kind() == VoiceState::Case::recording && old.willCancel() != willCancel)
        playImpact(UIKit::UIImpactFeedbackStyle::soft);
    const auto weak = weakSelf();
    // Countdown steps and cancel changes can follow each other within 0.1 s, so each animation
    // starts from the values on screen. The texts are set inside the closure from captured copies,
    // not from state_.
    UIView::animate(
        0.1, 0,
        UIKit::UIViewAnimationOptions::beginFromCurrentState | UIKit::UIViewAnimationOptions::curveEaseOut,
        [weak, willCancel, countDown] {
            const auto self = weak.lock();
            if (!self) return;
            self->setAlpha(self->hasAppeared_ ? 1 : 0);
            self->descriptionLabel()->setText(descriptionText(willCancel, countDown));
            self->descriptionLabel_->setAlpha(1);
            self->loadingView()->setAlpha(0);
            self->loadingView_->stopAnimating();
            self->applyColors(willCancel, false);
        });
}

void VoiceInputMaskView::updateStopping() {
    // Clears hasAppeared_ but not alpha: a visible overlay stays visible, and one released during
    // its delay remains transparent. It also means that idle after stopping hides at once, without
    // the minimum time.
    cancelAppear();
    const auto weak = weakSelf();
    pendingStopTask_ = Concurrency::spawnOnMainActor([weak]() -> Concurrency::Task<void> {
        // A quick result needs no extra text: if idle comes 300 ms after the release the label is
        // left as it was, while after 400 ms in stopping it changes to the recognising text.
        auto sleeping = VoiceClock::shared().sleep(std::chrono::milliseconds(400));
        if (!co_await std::move(sleeping)) co_return;
        const auto self = weak.lock();
        if (!self || self->state_.kind() != VoiceState::Case::stopping) co_return;
        self->setHidden(false);
        self->descriptionLabel()->setText(Foundation::localizedString("recognizingLabel"));
        self->descriptionLabel_->setAlpha(1);
        self->spectrumViewModel_->style = SpectrumViewModel::Style::normal;
        self->applyColors(false, false);
    });
}

bool VoiceInputMaskView::updateIdle(const VoiceState& next) {
    if (hasAppeared_ && showTimestamp_) {
        const double elapsed = VoiceClock::shared().now() - *showTimestamp_;
        // Keeps a just shown overlay up for 50 ms to avoid a flash. Shown at 10.00 s and idle at
        // 10.02 s, it has been up for 0.02 s and hides 30 ms later.
        if (elapsed < 0.05) {
            // Stored here because update() skips it after a false result, and the task below tests
            // it before hiding.
            state_ = next;
            cancelAppear();
            const auto weak = weakSelf();
            const auto wait = std::chrono::nanoseconds(static_cast<std::int64_t>((0.05 - elapsed) * 1e9));
            pendingHideTask_ = Concurrency::spawnOnMainActor([weak, wait]() -> Concurrency::Task<void> {
                auto sleeping = VoiceClock::shared().sleep(wait);
                (void)co_await std::move(sleeping);
                const auto self = weak.lock();
                // The result of the sleep is ignored, so this check decides: a new press during
                // the wait has moved state_ away from idle, and the overlay must stay.
                if (!self || self->state_.kind() != VoiceState::Case::idle) co_return;
                self->showTimestamp_.reset();
                self->hide();
            });
            return false;
        }
    }
    showTimestamp_.reset();
    hide();
    return true;
}

// Returns everything to neutral, so that the next start does not open with the cancel colour, an
// old text or a running spinner.
void VoiceInputMaskView::hide() {
    cancelAppear();
    setAlpha(0);
    applyColors(false, false);
    spectrumViewModel_->style = SpectrumViewModel::Style::normal;
    descriptionLabel()->setAlpha(0);
    loadingView()->setAlpha(0);
    loadingView_->stopAnimating();
    setHidden(true);
}
