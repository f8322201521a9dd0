/*
 * Changes what a view controller or navigation stack shows, in an order UIKit can carry out. A
 * replacement modal waits for the dismissal's completion callback, and a replaced top controller
 * goes in with one stack update.
 */
#include "src/foundation/PresentationHelpers.hpp"

#include "platform/uikit/SFSafariViewController.hpp"
#include "platform/uikit/UIDevice.hpp"

void presentAfterDismissing(UIKit::UIViewController& presenter, const std::shared_ptr<UIKit::UIViewController>& controller,
                            bool animated) {
    if (auto presented = presenter.presentedViewController()) {
        // The completion holds the presenter weakly, so a pending dismissal does not keep it
        // alive; if it is gone by then, the controller is not presented.
        std::weak_ptr<UIKit::UIViewController> weakPresenter = presenter.weak_from_this();
        presented->dismiss(animated, [weakPresenter, controller, animated] {
            if (auto p = weakPresenter.lock()) p->present(controller, animated);
        });
        return;
    }
    presenter.present(controller, animated);
}

void presentSafari(UIKit::UIViewController& presenter, const std::string& url) {
    auto safari = std::make_shared<UIKit::SFSafariViewController>(url);
    safari->modalPresentationStyle = UIKit::UIDevice::current().isSystemVersionAtLeast(26)
                                         ? UIKit::UIModalPresentationStyle::pageSheet
                                         : UIKit::UIModalPresentationStyle::overFullScreen;
    presenter.present(safari, true);
}

void replaceTopViewController(UIKit::UINavigationController& navigation,
                              const std::shared_ptr<UIKit::UIViewController>& controller, bool animated) {
    auto stack = navigation.viewControllers();
    // Popping an empty vector is undefined, so an empty stack just gains the controller; [A, B]
    // becomes [A, C].
    if (!stack.empty()) stack.pop_back();
    stack.push_back(controller);
    navigation.setViewControllers(std::move(stack), animated);
}
