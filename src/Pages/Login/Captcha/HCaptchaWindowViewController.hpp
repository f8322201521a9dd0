#pragma once

#include "platform/uikit/UIViewController.hpp"

#include <functional>
#include <memory>
#include <vector>

class VTLoadingToastView;

// The international captcha's window content: a dimming mask (a tap on it leaves), the loading
// cards of the states under the widget's view, and the widget's view on top, which takes touches
// only while a challenge is shown. The exit runs once: the widget's last picture stays while the mask
// and the cards fade out.
class HCaptchaWindowViewController final : public UIKit::UIViewController {
  public:
    enum class State { initializingChallenge, challengeShown, challengeExpired, userClose };

    HCaptchaWindowViewController();
    std::string_view className() const override { return "HCaptchaWindowViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void setUpMask();
    // Shows the state's card (or none) and lets the widget's view take touches only when shown.
    void apply(State state);
    void exit();

    bool isExiting = false;
    const std::shared_ptr<VTLoadingToastView>& initalizingView();
    const std::shared_ptr<VTLoadingToastView>& expiredView();
    const std::shared_ptr<UIKit::UIView> mask;
    const std::shared_ptr<UIKit::UIView> contentContainerView;
    std::function<void()> onExit;
    std::function<void()> onExited;
    const std::shared_ptr<UIKit::UIView> webviewContainerView;
    // The state applied when the view loads; later ones are applied directly.
    State state = State::initializingChallenge;

  private:
    std::shared_ptr<VTLoadingToastView> makeLoadingView(const char* key);
    // Starts a fade at once when the view is in its window, else when the window shows it.
    void animateWhenShown(std::function<void()> start);

    std::shared_ptr<VTLoadingToastView> initalizingView_;
    std::shared_ptr<VTLoadingToastView> expiredView_;
    std::shared_ptr<UIKit::UIView> lastPicture_;
    std::vector<std::function<void()>> startsWhenShown_;
};
