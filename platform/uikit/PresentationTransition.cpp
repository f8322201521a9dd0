/*
 * Carries modal presentations and dismissals from the call on a view controller to the final
 * completion. Each transition has a first part, which links the controllers and changes the view
 * tree, and a finish closure, which settles state once the animation ends. The finish closure is
 * reached either through a Context handed to a custom animator or through UIView::animate. Two
 * static lists, keyed by the presented controller, remember between presentation and dismissal
 * where the presenter's view sat and which view had the keyboard.
 */
#include "platform/uikit/PresentationTransition.hpp"

#include <algorithm>
#include <string>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIPresentationController.hpp"
#include "platform/uikit/UISheetPresentationController.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIViewControllerTransitioning.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace UIKit {

namespace {

constexpr double kStandardDuration = 0.35;

// The transition view that hosts a presentation inside the window.
class UITransitionView : public UIView {
public:
    using UIView::UIView;
    std::string_view className() const override { return "UITransitionView"; }
    // Asks for the frame again on each layout pass, so the presented view follows a change in the
    // container's size. The will and did hooks bracket the frame change.
    void layoutSubviews() override {
        if (auto pc = controller.lock()) {
            pc->containerViewWillLayoutSubviews();
            if (auto v = pc->presentedView()) v->setFrame(pc->frameOfPresentedViewInContainerView());
            pc->containerViewDidLayoutSubviews();
        }
    }
    // Weak because the presentation controller holds this view through container_; a strong
    // pointer back would keep both alive.
    std::weak_ptr<UIPresentationController> controller;
};

// What a custom animator sees of one transition. It holds both controllers and the presentation
// controller strongly, and reports the end through done_, which also serves as the flag for "not
// completed yet".
class Context : public UIViewControllerContextTransitioning {
public:
    Context(UIView& container, std::shared_ptr<UIViewController> from, std::shared_ptr<UIViewController> to,
            std::shared_ptr<UIPresentationController> pc, bool animated, std::function<void(bool)> done)
        : container_(container), from_(std::move(from)), to_(std::move(to)), pc_(std::move(pc)),
          animated_(animated), done_(std::move(done)) {}

    UIView& containerView() const override { return container_; }
    std::shared_ptr<UIViewController> viewControllerForKey(UITransitionContextKey key) const override {
        return key == UITransitionContextKey::from ? from_ : to_;
    }
    // Uses viewIfLoaded, so asking for a view does not load one; the result can be null.
    std::shared_ptr<UIView> viewForKey(UITransitionContextKey key) const override {
        auto vc = viewControllerForKey(key);
        return vc ? vc->viewIfLoaded() : nullptr;
    }
    // Only a controller being presented gets the presentation controller's frame. In a dismissal
    // the "to" side is the presenter, so the test fails and the container's bounds are returned.
    CGRect finalFrameFor(const UIViewController& controller) const override {
        if (&controller == to_.get() && pc_ && pc_->presentedViewController() == to_)
            return pc_->frameOfPresentedViewInContainerView();
        return container_.bounds();
    }
    bool isAnimated() const override { return animated_; }
    void completeTransition(bool didComplete) override {
        if (!done_) return;
        // done_ is emptied before the call, so a second completeTransition, even one made from
        // inside done, returns at once. Moving it out also lets go of the animator that the
        // closure captured.
        auto done = std::move(done_);
        done_ = nullptr;
        done(didComplete);
        // Must stay last: dropping the list's reference can destroy this object.
        release(this);
    }

    // An animator completes its context later; until then the context keeps itself.
    static void retain(const std::shared_ptr<Context>& c) {
        // An animator may complete inside animateTransition. done_ is then empty and release has
        // already run, so adding the context now would leave it in the list for good.
        if (c->done_) live().push_back(c);
    }

private:
    static std::vector<std::shared_ptr<Context>>& live() {
        static std::vector<std::shared_ptr<Context>> list;
        return list;
    }
    static void release(Context* c) {
        auto& list = live();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() != c) continue;
            // Holds the context until the function returns, so its destructor runs after the list
            // has been updated and not in the middle of the erase.
            auto keep = std::move(*it);
            list.erase(it);
            return;
        }
    }

    UIView& container_;
    std::shared_ptr<UIViewController> from_, to_;
    std::shared_ptr<UIPresentationController> pc_;
    bool animated_;
    std::function<void(bool)> done_;
};

std::string describe(const UIViewController& vc) { return std::string(vc.className()); }

// The controller that presents on behalf of a child: the outermost parent.
std::shared_ptr<UIViewController> presentationContext(const std::shared_ptr<UIViewController>& vc) {
    // Climbs until there is no parent or a controller defines the presentation context. A screen
    // inside a navigation controller inside a tab controller thus presents from the tab
    // controller, unless one of the inner two sets the flag.
    std::shared_ptr<UIViewController> c = vc;
    while (c->parent() && !c->definesPresentationContext) c = c->parent()->shared_from_this();
    return c;
}

// What the presenter keeps of its view while a full-screen presentation hides it.
// A window may be kept by value, so it is found again among the live windows.
struct HiddenPresenterView {
    std::weak_ptr<UIView> superview;
    UIWindow* window = nullptr;
    std::size_t index = 0;

    // The weak pointer stays empty for a window not owned by a shared_ptr. The raw window pointer
    // is then only compared with the live windows, and is returned only if found there, since it
    // may point to a destroyed window.
    UIView* resolve() const {
        if (auto s = superview.lock()) return s.get();
        const auto& live = UIApplication::shared().windows();
        if (window && std::find(live.begin(), live.end(), window) != live.end()) return window;
        return nullptr;
    }
};

}  // namespace

// MARK: UIPresentationController

UIPresentationController::UIPresentationController(const std::shared_ptr<UIViewController>& presented,
                                                   const std::shared_ptr<UIViewController>& presenting)
    : presented_(presented), presenting_(presenting) {}

std::shared_ptr<UIView> UIPresentationController::presentedView() const {
    auto vc = presented_.lock();
    // view() and not viewIfLoaded: a presentation needs the view, so this may be what loads it.
    // Null once the presented controller is gone.
    return vc ? vc->view() : nullptr;
}

CGRect UIPresentationController::frameOfPresentedViewInContainerView() const {
    if (!container_) return {};
    const CGRect b = container_->bounds();
    if (style_ == UIModalPresentationStyle::pageSheet || style_ == UIModalPresentationStyle::formSheet) {
        // Sheets start 10 points below the top safe area and reach the bottom edge. In a 390 by
        // 844 container with a top inset of 47 the frame is {0, 57, 390, 787}.
        const CGFloat top = container_->safeAreaInsets().top + 10;
        return {0, top, b.size.width, b.size.height - top};
    }
    return b;
}

// The answer depends on style_, so it is meaningful only after present has set that. For sheets
// the presenter's view stays in the tree behind the presented one.
bool UIPresentationController::shouldRemovePresentersView() const {
    return style_ == UIModalPresentationStyle::fullScreen || style_ == UIModalPresentationStyle::currentContext;
}

// MARK: UIViewController entry points

void UIViewController::present(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion) {
    PresentationTransition::present(shared_from_this(), controller, animated, std::move(completion));
}

// A controller that is presenting something dismisses that and stays itself. Otherwise it asks its
// presenter to dismiss it. With neither, there is nothing to undo and only the completion runs.
void UIViewController::dismiss(bool animated, std::function<void()> completion) {
    auto self = shared_from_this();
    if (presented_) return PresentationTransition::dismiss(self, animated, std::move(completion));
    if (auto* presenter = presentingViewController()) {
        auto p = presenter->shared_from_this();
        if (p->presented_) return PresentationTransition::dismiss(p, animated, std::move(completion));
    }
    if (completion) completion();
}

// MARK: transitions

namespace {
// Keyed by the presented controller: where its presenter's view lived before it was hidden.
std::vector<std::pair<std::weak_ptr<UIViewController>, HiddenPresenterView>>& hiddenViews() {
    // Filled when a presentation that hides its presenter completes, and emptied entry by entry as
    // dismissals put the views back.
    static std::vector<std::pair<std::weak_ptr<UIViewController>, HiddenPresenterView>> list;
    return list;
}

// Keyed by the presented controller: the view of the presenter's window that held the keyboard.
std::vector<std::pair<std::weak_ptr<UIViewController>, std::weak_ptr<UIView>>>& keyboardOwners() {
    static std::vector<std::pair<std::weak_ptr<UIViewController>, std::weak_ptr<UIView>>> list;
    return list;
}

// A presentation takes the keyboard from the window it covers; the dismissal gives it back.
void takeKeyboard(const std::shared_ptr<UIViewController>& presented, const UIWindow& window) {
    auto* owner = dynamic_cast<UIView*>(UIResponder::currentFirstResponder());
    // Leaves the keyboard alone when it belongs to another window or to a responder that is not a
    // view.
    if (!owner || owner->window() != &window) return;
    keyboardOwners().emplace_back(presented, owner->weak_from_this());
    owner->resignFirstResponder();
}

void giveKeyboardBack(const std::shared_ptr<UIViewController>& presented) {
    auto& list = keyboardOwners();
    std::shared_ptr<UIView> owner;
    for (auto it = list.begin(); it != list.end();) {
        const auto key = it->first.lock();
        if (key == presented) owner = it->second.lock();
        // Expired keys are swept out on the way, so controllers destroyed without a dismissal do
        // not pile up in the list.
        it = (!key || key == presented) ? list.erase(it) : it + 1;
    }
    // Focus returns only if the old owner is still in a window and nothing else has become first
    // responder in the meantime.
    if (owner && owner->window() && !UIResponder::currentFirstResponder()) owner->becomeFirstResponder();
}
}  // namespace

// Checks come first and change nothing: on refusal the completion is not called. After them the
// controllers are linked, the container enters the window, and finish either commits the
// presentation or undoes it.
void PresentationTransition::present(const std::shared_ptr<UIViewController>& source,
                                     const std::shared_ptr<UIViewController>& presented, bool animated,
                                     std::function<void()> completion) {
    if (!presented) return;
    auto presenting = presentationContext(source);
    if (presenting->presented_) {
        Foundation::log(Foundation::LogLevel::warning, "Attempt to present " + describe(*presented) + " on " +
                                                           describe(*presenting) + " which is already presenting " +
                                                           describe(*presenting->presented_));
        return;
    }
    // A controller can have one presenter at a time, and a child of another controller cannot be
    // presented at all.
    if (presented->presenting_.lock() || presented->parent()) {
        Foundation::log(Foundation::LogLevel::warning,
                        "Application tried to present " + describe(*presented) + " which is already presented");
        return;
    }
    // isViewLoaded is tested first so that this check does not load the presenter's view.
    UIWindow* window = presenting->isViewLoaded() ? presenting->view()->window() : nullptr;
    if (!window) {
        Foundation::log(Foundation::LogLevel::warning, "Attempt to present " + describe(*presented) + " on " +
                                                           describe(*presenting) +
                                                           " whose view is not in the window hierarchy");
        return;
    }

    UIModalPresentationStyle style = presented->modalPresentationStyle;
    // From here on only the resolved style counts; it is what style_ receives, while
    // modalPresentationStyle keeps the caller's value.
    if (style == UIModalPresentationStyle::automatic || style == UIModalPresentationStyle::popover)
        style = UIModalPresentationStyle::pageSheet;
    auto delegate = presented->transitioningDelegate.lock();
    std::shared_ptr<UIPresentationController> pc;
    // A custom style without a delegate, or whose delegate returns null, falls through to the
    // plain UIPresentationController below, which fills the container and keeps the presenter's
    // view.
    if (style == UIModalPresentationStyle::custom && delegate) pc = delegate->presentationControllerFor(presented, presenting);
    if (!pc &&
        (style == UIModalPresentationStyle::pageSheet || style == UIModalPresentationStyle::formSheet)) {
        // A sheet set up before the presentation is the one that presents.
        pc = presented->sheetPresentationController();
        if (!pc) pc = std::make_shared<UISheetPresentationController>(presented, presenting);
    }
    if (!pc) pc = std::make_shared<UIPresentationController>(presented, presenting);
    // Set again even for a controller built elsewhere: its presenter must be the one found by
    // presentationContext, which can be a parent of the source.
    pc->presenting_ = presenting;
    pc->style_ = style;

    presenting->presented_ = presented;
    presented->presenting_ = presenting;
    presented->presentationController_ = pc;
    presented->beingPresented_ = true;

    auto container = std::make_shared<UITransitionView>(window->bounds());
    container->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    container->controller = pc;
    pc->container_ = container;
    auto presentedView = presented->view();
    // Read after style_ is set, and kept for finish so that the presenter's begin and end
    // appearance calls are decided by the same answer.
    const bool removesPresenter = pc->shouldRemovePresentersView();

    // Done before the new views enter the window, while the first responder is still the covered
    // window's own.
    takeKeyboard(presented, *window);
    UIViewController::withManagedAppearance([&] {
        // The appearance calls begin before the views are added and end in finish, after the
        // animation. The presenter's view also stays in place until finish, so it can be seen
        // behind the moving view.
        presented->beginAppearanceTransition(true, animated);
        if (removesPresenter) presenting->beginAppearanceTransition(false, animated);
        pc->presentationTransitionWillBegin();
        window->addSubview(container);
        presentedView->setFrame(pc->frameOfPresentedViewInContainerView());
        container->addSubview(presentedView);
        container->layoutIfNeeded();
    });

    auto finish = [presenting, presented, pc, removesPresenter, animated,
                   completion = std::move(completion)](bool completed) {
        UIViewController::withManagedAppearance([&] {
            if (!completed) {
                // A cancelled presentation unwinds to where it started.
                presented->beginAppearanceTransition(false, animated);
                if (auto c = pc->container_) c->removeFromSuperview();
                presented->endAppearanceTransition();
                if (removesPresenter) {
                    presenting->beginAppearanceTransition(true, animated);
                    presenting->endAppearanceTransition();
                }
                // Clearing both links lets the same pair go through the checks in present again.
                presenting->presented_.reset();
                presented->presenting_.reset();
                presented->presentationController_.reset();
                presented->beingPresented_ = false;
                pc->presentationTransitionDidEnd(false);
                return;
            }
            presented->beingPresented_ = false;
            presented->endAppearanceTransition();
            if (removesPresenter && presenting->isViewLoaded()) {
                auto v = presenting->view();
                if (auto* sup = v->superviewPointer()) {
                    const auto& subs = sup->subviews();
                    std::size_t index = 0;
                    while (index < subs.size() && subs[index] != v) ++index;
                    // The position is noted before the view is removed. With the window holding
                    // [presenter view, container], index 0 is stored; inserting at 0 on dismissal
                    // puts the view back beneath the container.
                    hiddenViews().push_back(
                        {presented, {sup->weak_from_this(), dynamic_cast<UIWindow*>(sup), index}});
                    v->removeFromSuperview();
                }
                presenting->endAppearanceTransition();
            }
            pc->presentationTransitionDidEnd(true);
        });
        // A cancelled presentation returns the keyboard at once, since no dismissal will follow,
        // and its completion is not called.
        if (!completed) giveKeyboardBack(presented);
        if (completed && completion) completion();
    };

    auto animator = delegate ? delegate->animationControllerForPresented(presented, presenting) : nullptr;
    // A custom animator is used only for animated presentations; without animation the delegate's
    // animator is ignored and finish runs from the call at the end.
    if (animator && animated) {
        auto context = std::make_shared<Context>(*container, presenting, presented, pc, animated,
                                                 [finish, animator](bool done) mutable {
                                                     finish(done);
                                                     animator->animationEnded(done);
                                                 });
        // The context lives until the animator completes it.
        animator->animateTransition(*context);
        Context::retain(context);
        return;
    }
    // The middle argument is empty: this call only decides when finish runs.
    UIView::animate(animated ? kStandardDuration : 0, {}, [finish](bool) { finish(true); });
}

// Takes the presenter, not the controller that goes away. The links between the two stay in place
// until finish, and with nothing presented the completion is called directly.
void PresentationTransition::dismiss(const std::shared_ptr<UIViewController>& presenting, bool animated,
                                     std::function<void()> completion) {
    auto presented = presenting->presented_;
    if (!presented) {
        if (completion) completion();
        return;
    }
    // Whatever the presented controller presents goes first, without animation.
    if (presented->presented_) dismiss(presented, false, {});

    auto pc = presented->presentationController_;
    const bool restoresPresenter = pc && pc->shouldRemovePresentersView();
    presented->beingDismissed_ = true;

    UIViewController::withManagedAppearance([&] {
        presented->beginAppearanceTransition(false, animated);
        if (restoresPresenter) {
            auto& list = hiddenViews();
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->first.lock() != presented) continue;
                presenting->beginAppearanceTransition(true, animated);
                // The presenter's view goes back before the animation starts, so it is there to be
                // uncovered. If its old superview no longer exists it is not inserted, but the
                // entry is still erased.
                if (auto* sup = it->second.resolve()) sup->insertSubview(presenting->view(), it->second.index);
                list.erase(it);
                break;
            }
        }
        if (pc) pc->dismissalTransitionWillBegin();
    });

    auto finish = [presenting, presented, pc, restoresPresenter, animated,
                   completion = std::move(completion)](bool completed) {
        UIViewController::withManagedAppearance([&] {
            if (pc && pc->container_) pc->container_->removeFromSuperview();
            if (presented->isViewLoaded()) presented->view()->removeFromSuperview();
            presented->endAppearanceTransition();
            if (restoresPresenter) presenting->endAppearanceTransition();
            presented->beingDismissed_ = false;
            // The links are cleared before the completion is called, so the completion can present
            // something new from the same presenter. The closure's own copy keeps the presented
            // controller alive past this reset.
            presenting->presented_.reset();
            presented->presenting_.reset();
            // Told while the presented controller still refers to it; the reset comes after.
            if (pc) pc->dismissalTransitionDidEnd(completed);
            presented->presentationController_.reset();
            (void)animated;
        });
        // Ahead of the completion, so a completion that moves the focus elsewhere has the last
        // word.
        giveKeyboardBack(presented);
        if (completion) completion();
    };

    auto delegate = presented->transitioningDelegate.lock();
    auto animator = delegate ? delegate->animationControllerForDismissed(presented) : nullptr;
    // The container is required as well, because Context stores a reference to it.
    if (animator && animated && pc && pc->container_) {
        // The roles are swapped compared with present: the presented controller is "from" and the
        // presenter is "to".
        auto context = std::make_shared<Context>(*pc->container_, presented, presenting, pc, animated,
                                                 [finish, animator](bool done) mutable {
                                                     finish(done);
                                                     animator->animationEnded(done);
                                                 });
        animator->animateTransition(*context);
        Context::retain(context);
        return;
    }
    UIView::animate(animated ? kStandardDuration : 0, {}, [finish](bool) { finish(true); });
}

}  // namespace UIKit
