#pragma once

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UIViewController.hpp"

#include <functional>
#include <memory>

class SlideGestureRecognizer;

// A container of two children: the main one (the chat) and a sidebar beside it on the leading
// side, revealed by sliding the main view towards the trailing side, by a horizontal pan or by
// the owner. A mask over the main view dims it while the sidebar is open and closes it when
// tapped. Mirrors itself in right-to-left layouts. Main thread.
class SidebarViewController : public UIKit::UIViewController, public UIKit::UIGestureRecognizerDelegate {
  public:
    enum class MainViewType {
        pined,  // the main view's trailing edge stays at the container's: the sidebar narrows it
        move,   // the main view keeps the full width and slides out
    };
    // Told when a pan that began with the sidebar closed opens it.
    class SideGestureDelegate {
      public:
        virtual ~SideGestureDelegate() = default;
        virtual void sidebarWillOpen() = 0;
    };

    // Sets up the children once the container is shared.
    static std::shared_ptr<SidebarViewController> make(
        std::shared_ptr<UIKit::UIViewController> mainViewController,
        std::shared_ptr<UIKit::UIViewController> sidebarViewController, UIKit::CGFloat sidebarWidth,
        std::function<void()> onChangeToSide);
    SidebarViewController(std::shared_ptr<UIKit::UIViewController> mainViewController,
                          std::shared_ptr<UIKit::UIViewController> sidebarViewController,
                          UIKit::CGFloat sidebarWidth, std::function<void()> onChangeToSide);
    std::string_view className() const override { return "SidebarViewController"; }

    void viewDidLoad() override;

    const std::shared_ptr<UIKit::UIViewController>& mainViewController() const { return mainViewController_; }
    const std::shared_ptr<UIKit::UIViewController>& sidebarViewController() const {
        return sidebarViewController_;
    }
    UIKit::CGFloat sidebarWidth() const { return sidebarWidth_; }
    bool isSiderOpen() const { return isSiderOpen_; }
    const std::shared_ptr<UIKit::UIView>& maskView() const { return maskView_; }
    const std::shared_ptr<UIKit::UIView>& sidebarSeperator() const { return sidebarSeperator_; }
    // The main view's offset from the leading edge.
    UIKit::CGFloat offset() const;
    const std::shared_ptr<SlideGestureRecognizer>& sideGesture();

    std::function<void()> onChangeToSide;
    MainViewType mainViewType = MainViewType::move;
    std::weak_ptr<SideGestureDelegate> sideGestureDelegate;
    bool enableMaskTapClose = true;
    // Whether the side pan waits for the other recogniser to fail; the chat screen answers for the
    // composer's voice gesture while the account is in voice input.
    std::function<bool(UIKit::UIGestureRecognizer& other)> sideGestureWaitsFor;

    virtual void updateMainLayout();
    virtual void onPan(UIKit::UIGestureRecognizer& pan);
    virtual void closeWithoutAnimation();
    virtual void openWithoutAnimation(bool showMask);
    virtual void toggleSidebar();

    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) override;
    bool shouldRequireFailureOf(UIKit::UIGestureRecognizer& recognizer,
                                UIKit::UIGestureRecognizer& other) override;

    // The spring of the animated close and open.
    static constexpr double animationDuration = 0.3;
    // A pan released faster than this (points per second) flings the sidebar.
    static constexpr UIKit::CGFloat flingSpeed = 300;
    // How recent the last change of a fling must be.
    static constexpr double flingWindow = 0.1;
    // The steepest pan (degrees from horizontal) that may begin.
    static constexpr double maximumPanAngle = 35;
    // The width from which the main view stays beside the sidebar.
    static constexpr UIKit::CGFloat pinnedWidth = 1024;

    // The media clock of the fling rule (tests replace it).
    static std::function<double()>& clock();

    // Whether the sidebar's view is in the container: it is from its first opening on.
    bool isSidebarLoaded() const { return sidebarInstalled_; }

  protected:
    // The sidebar's view has just joined the container, before its first opening.
    virtual void sidebarDidLoad() {}
    void layoutClosed();
    void didClose();
    void layoutOpened();
    void didOpen();
    void animateClose(UIKit::CGFloat velocity);
    void animateOpen(UIKit::CGFloat velocity);

  private:
    void loadSidebarIfNeeded();
    void setOffset(UIKit::CGFloat offset, UIKit::CGFloat maskAlpha);
    // The spring to a rest (its layout), then that rest's end step.
    using Step = void (SidebarViewController::*)();
    void animateTo(Step layout, Step done, UIKit::CGFloat velocity);
    bool rightToLeft() const { return direction_ == UIKit::UIUserInterfaceLayoutDirection::rightToLeft; }
    static void endComposerEditing();
    static void playHaptic();

    std::shared_ptr<UIKit::UIViewController> mainViewController_;
    std::shared_ptr<UIKit::UIViewController> sidebarViewController_;
    UIKit::CGFloat sidebarWidth_;
    UIKit::UIUserInterfaceLayoutDirection direction_;
    bool isSiderOpen_ = false;
    bool sidebarInstalled_ = false;
    std::shared_ptr<UIKit::UIView> maskView_;
    UIKit::NSLayoutConstraintPtr mainConstraints_;
    std::shared_ptr<UIKit::UIView> sidebarSeperator_;
    UIKit::NSLayoutConstraintPtr lastLayout_;
    std::shared_ptr<SlideGestureRecognizer> sideGesture_;
    UIKit::CGFloat panStartOffset_ = 0;
    double lastGestTime_ = 0;
};
