#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIResponder.hpp"
#include "platform/uikit/UITraitCollection.hpp"

namespace UIKit {

class UIView;
class UIWindow;
class UINavigationController;
class UIPresentationController;
class UISheetPresentationController;
class UIViewControllerTransitioningDelegate;
class UINavigationItem;

enum class UIModalPresentationStyle {
    automatic,
    fullScreen,
    pageSheet,
    formSheet,
    currentContext,
    custom,
    overFullScreen,
    overCurrentContext,
    popover,
    none,
};

enum class UIModalTransitionStyle { coverVertical, flipHorizontal, crossDissolve, partialCurl };

// A controller of one view: lazy loading, the appearance calls, child controllers, modal
// presentation and trait changes.
class UIViewController : public UIResponder, public std::enable_shared_from_this<UIViewController> {
public:
    UIViewController();
    ~UIViewController() override;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    virtual std::string_view className() const { return "UIViewController"; }

    // The view, loaded on first access (loadView, then viewDidLoad).
    const std::shared_ptr<UIView>& view();
    std::shared_ptr<UIView> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();
    void setView(std::shared_ptr<UIView> view);
    virtual void loadView();
    virtual void viewDidLoad() {}

    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void traitCollectionDidChange(const std::optional<UITraitCollection>& /*previous*/) {}

    // Drives the appearance calls by hand (containers do this for their children). Calls that
    // would repeat the current state are ignored.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    enum class AppearanceState { disappeared, appearing, appeared, disappearing };
    AppearanceState appearanceState() const { return appearance_; }

    UITraitCollection traitCollection() const;
    UIUserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(UIUserInterfaceStyle style);
    // Added to the safe area of the controller's view (and of the views under it).
    const UIEdgeInsets& additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
    void setAdditionalSafeAreaInsets(const UIEdgeInsets& insets);
    std::string title;

    // Children.
    const std::vector<std::shared_ptr<UIViewController>>& children() const { return children_; }
    UIViewController* parent() const { return parent_; }
    void addChild(const std::shared_ptr<UIViewController>& child);
    void removeFromParent();
    virtual void willMoveToParent(UIViewController* /*parent*/) {}
    virtual void didMoveToParent(UIViewController* /*parent*/) {}
    // The nearest navigation controller among the ancestors.
    UINavigationController* navigationController() const;
    // The bar items shown while this controller is on top of a navigation controller.
    UINavigationItem& navigationItem();

    // Presentation. Presenting on a controller that already presents, or whose view is not in a
    // window, logs and does nothing (the completion does not run, as on the platform).
    void present(const std::shared_ptr<UIViewController>& controller, bool animated,
                 std::function<void()> completion = {});
    // Dismisses what the receiver presents, or the receiver itself when it presents nothing.
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<UIViewController> presentedViewController() const { return presented_; }
    UIViewController* presentingViewController() const;
    UIModalPresentationStyle modalPresentationStyle = UIModalPresentationStyle::automatic;
    UIModalTransitionStyle modalTransitionStyle = UIModalTransitionStyle::coverVertical;
    bool isModalInPresentation = false;
    bool definesPresentationContext = false;
    std::weak_ptr<UIViewControllerTransitioningDelegate> transitioningDelegate;
    std::shared_ptr<UIPresentationController> presentationController() const { return presentationController_; }
    // The presentation of a sheet style (automatic is one), made on first use ahead of the
    // presentation so that it can be set up; absent for other styles.
    std::shared_ptr<UISheetPresentationController> sheetPresentationController();
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    UIResponder* nextResponder() const override;

    // True while a presentation or a container drives the appearance calls itself.
    static bool inManagedTransition();

protected:
    // Containers: run body with the automatic appearance calls of moving views switched off.
    static void withManagedAppearance(const std::function<void()>& body);

private:
    UIEdgeInsets additionalSafeAreaInsets_;
    friend class UIView;
    friend class UIPresentationController;
    friend class PresentationTransition;

    UIUserInterfaceStyle effectiveOverrideStyle(UIUserInterfaceStyle viewOverride) const;
    void deliverTraitCollectionDidChange(const std::optional<UITraitCollection>& previous);
    void forwardAppearanceToChildren(bool begin, bool isAppearing, bool animated);

    std::shared_ptr<UIView> view_;
    std::unique_ptr<UINavigationItem> navigationItem_;
    bool loadingView_ = false;
    AppearanceState appearance_ = AppearanceState::disappeared;
    bool appearanceAnimated_ = false;
    UIUserInterfaceStyle overrideStyle_ = UIUserInterfaceStyle::unspecified;

    std::vector<std::shared_ptr<UIViewController>> children_;
    UIViewController* parent_ = nullptr;

    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    std::shared_ptr<UIPresentationController> presentationController_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
};

}  // namespace UIKit
