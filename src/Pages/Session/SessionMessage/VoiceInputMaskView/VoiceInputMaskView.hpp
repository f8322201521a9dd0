#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/SpectrumView.hpp"
#include "src/Views/UIKit/VTGradientView.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/foundation/Themable.hpp"

// The overlay that covers the chat page while the user holds to talk: a band rising from the
// bottom of the composer area in the colour of what releasing would do (send, cancel, slow start),
// with the spectrum bars and a description or spinner above them. It only displays the composer's
// published voice state, bars and input mode, with an appear delay against short taps and a
// minimum visible time. Main thread.
//
// The chat page makes one with make(), adds it with attach() once its views exist, and keeps it.
class VoiceInputMaskView : public UIKit::UIView, public Themable {
  public:
    using VoiceState = InputViewModel::VoiceInputState;

    static constexpr UIKit::CGFloat bandHeight = 253;

    // True while an appear delay runs (read by the hold-to-talk gestures and analytics).
    static inline bool isAppearPending = false;

    VoiceInputMaskView();
    std::string_view className() const override { return "VTVoiceInputMaskView"; }

    // As the page makes it on first use: subviews set up, idle (hidden), and a pan recogniser that
    // keeps touches from the page while it shows.
    static std::shared_ptr<VoiceInputMaskView> make();
    // Puts the overlay above everything of the page view, follows the composer's model, pins its
    // edges to the page and the band's bottom to the bottom of the composer's background view.
    void attach(UIKit::UIView& pageView, UIKit::UIView& composerBackgroundView, const InputViewModel& model);

    void setUpSubviews();
    void update(const VoiceState& state);
    void applyColors(bool willCancel, bool isSlow);
    void scheduleAppear();
    void cancelAppear();

    void traitCollectionDidChange(const std::optional<UIKit::UITraitCollection>& previous) override;
    void themeDidChange() override;

    const std::shared_ptr<SpectrumViewModel>& spectrumViewModel() const { return spectrumViewModel_; }
    const std::shared_ptr<UIKit::UIView>& backgroundView();
    const std::shared_ptr<VTGradientView>& gradientView();
    const std::shared_ptr<SpectrumView>& spectrumView();
    const std::shared_ptr<UIKit::UILabel>& descriptionLabel();
    const std::shared_ptr<UIKit::UIActivityIndicatorView>& loadingView();

    const VoiceState& state() const { return state_; }
    bool hasAppeared() const { return hasAppeared_; }
    std::optional<UIKit::UIImpactFeedbackStyle> pendingHapticStyle() const { return pendingHapticStyle_; }
    AccountContext::InputMode inputMode = AccountContext::InputMode::text;

    // The band's colours.
    static UIKit::UIColor normalMaskColor();
    static UIKit::UIColor slowMaskColor();
    static UIKit::UIColor cancelColor();
    static UIKit::UIColor fadeColor();
    static UIKit::UIColor descriptionColor();
    static std::string descriptionText(bool willCancel, std::optional<int> countDown);

    std::optional<Combine::AnyCancellable> stateCancellable;
    std::optional<Combine::AnyCancellable> spectrumCancellable;
    std::optional<Combine::AnyCancellable> inputModeCancellable;

  private:
    std::int64_t appearDelayMs() const;
    void playImpact(UIKit::UIImpactFeedbackStyle style);
    void updateStarting(const VoiceState& old, const VoiceState& next);
    void updateRecording(const VoiceState& old, const VoiceState& next);
    void updateStopping();
    // False when the hide is deferred (the overlay has only just appeared).
    bool updateIdle(const VoiceState& next);
    void hide();
    std::weak_ptr<VoiceInputMaskView> weakSelf();

    std::shared_ptr<SpectrumViewModel> spectrumViewModel_;
    UIKit::UIColor cancelMaskColor_ = cancelColor();
    std::shared_ptr<UIKit::UIView> backgroundView_;
    std::shared_ptr<VTGradientView> gradientView_;
    std::shared_ptr<SpectrumView> spectrumView_;
    std::shared_ptr<UIKit::UILabel> descriptionLabel_;
    std::shared_ptr<UIKit::UIActivityIndicatorView> loadingView_;
    VoiceState state_ = VoiceState::idle();
    bool hasAppeared_ = false;
    std::optional<Concurrency::TaskHandle<void>> appearDelayTask_;
    std::optional<UIKit::UIImpactFeedbackStyle> pendingHapticStyle_;
    std::optional<Concurrency::TaskHandle<void>> pendingStopTask_;
    std::optional<double> showTimestamp_;
    std::optional<Concurrency::TaskHandle<void>> pendingHideTask_;
    std::vector<UIKit::NSLayoutConstraintPtr> gradientConstraints_;
};
