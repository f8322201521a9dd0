#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UINavigationController.hpp"

#include <functional>
#include <memory>

namespace UIKit {
class UIPanGestureRecognizer;
}

// The navigation controller at the root of the window. At creation it picks the first screen from
// the account state: the login screen (guest form without an account), the login screen with the
// birthday step on top, the welcome page until it has been shown once, else the chat screen. It
// stays the window's root for the life of the scene; only its stack changes. Main thread.
class RootViewController final : public UIKit::UINavigationController,
                                 public UIKit::UINavigationControllerDelegate,
                                 public UIKit::UIGestureRecognizerDelegate {
  public:
    // Asked of the top screen whether the swipe back may begin.
    class PopGestureDelegate {
      public:
        virtual ~PopGestureDelegate() = default;
        virtual bool allowsInteractivePop() const = 0;
    };

    // init(style:)
    static std::shared_ptr<RootViewController> make(UIKit::UIUserInterfaceStyle style);

    struct Token {};  // make() is the way to create one
    RootViewController(Token, const std::shared_ptr<UIKit::UIViewController>& rootScreen,
                       UIKit::UIUserInterfaceStyle style);

    std::string_view className() const override { return "RootViewController"; }
    void viewDidLoad() override;

    // The swipe back from the screen's left edge.
    const std::shared_ptr<UIKit::UIPanGestureRecognizer>& interactivePopGestureRecognizer() const {
        return popGesture_;
    }
    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) override;
    bool shouldReceiveTouch(UIKit::UIGestureRecognizer& recognizer, const UIKit::UITouch& touch) override;

    // The welcome page's begin action: the page is not shown again, and the chat screen replaces it.
    void finishWelcome();

    // How far from the left edge a swipe back may start, and how far it must travel.
    static constexpr double popEdgeWidth = 24;
    static constexpr double popMinimumTravel = 80;

  private:
    void handlePopGesture(UIKit::UIPanGestureRecognizer& recognizer);

    std::function<void()> goToChat_;
    std::shared_ptr<UIKit::UIPanGestureRecognizer> popGesture_;
    Combine::Cancellables cancels_;
};
