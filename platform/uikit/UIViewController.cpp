/*
 * Ties a controller to its view, its parent and its children, and moves it through the appearance
 * states. The view is loaded on demand, and an appearance transition loads it before the first
 * callback. Each transition is a begin and end pair that runs the controller's own callback first
 * and then passes the step on to children whose views lie inside its view. Links up to the parent
 * and from the view back to the controller are raw pointers, so the code that breaks a relation
 * also clears them.
 */
#include "platform/uikit/UIViewController.hpp"

#include <algorithm>

#include "platform/uikit/UIKitHooks.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace UIKit {

namespace {
int gManagedDepth = 0;
}

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() {
    // The view may have been handed to another controller since; its back pointer is cleared just
    // when it still names this one.
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    // Others may share ownership of the children, which can then outlive this parent and must not
    // keep a dangling pointer to it.
    for (auto& c : children_) c->parent_ = nullptr;
}

const std::shared_ptr<UIView>& UIViewController::view() {
    loadViewIfNeeded();
    return view_;
}

void UIViewController::loadViewIfNeeded() {
    // The loading flag stops recursion: a loadView override that calls view() gets the still empty
    // pointer back instead of entering loadView again.
    if (view_ || loadingView_) return;
    loadingView_ = true;
    loadView();
    // Covers an override of loadView that sets no view, so viewDidLoad can rely on having one.
    if (!view_) setView(UIView::make(UIScreen::main().bounds()));
    loadingView_ = false;
    viewDidLoad();
    if (auto& hook = UIKitHooks::shared().controllerViewDidLoad) hook(*this);
}

void UIViewController::loadView() { setView(UIView::make(UIScreen::main().bounds())); }

void UIViewController::setView(std::shared_ptr<UIView> view) {
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->viewController_ = this;
    UIView::notePlaceChange();
}

void UIViewController::setAdditionalSafeAreaInsets(const UIEdgeInsets& insets) {
    if (insets == additionalSafeAreaInsets_) return;
    additionalSafeAreaInsets_ = insets;
    UIView::notePlaceChange();
    if (view_) view_->setNeedsLayout();
}

bool UIViewController::inManagedTransition() { return gManagedDepth > 0; }

void UIViewController::withManagedAppearance(const std::function<void()>& body) {
    ++gManagedDepth;
    body();
    --gManagedDepth;
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    if (isAppearing) {
        // Repeats are dropped, but a reversal halfway is let through: begin(true) while
        // disappearing goes to appearing, and the next end call reports viewDidAppear with no
        // viewDidDisappear in between.
        if (appearance_ == AppearanceState::appeared || appearance_ == AppearanceState::appearing) return;
        // Loading comes before the state change, so viewDidLoad runs ahead of viewWillAppear.
        loadViewIfNeeded();
        // The state is set before the callback, so a callback that begins the same transition
        // again is ignored.
        appearance_ = AppearanceState::appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::disappeared || appearance_ == AppearanceState::disappearing) return;
        appearance_ = AppearanceState::disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    forwardAppearanceToChildren(true, isAppearing, animated);
}

void UIViewController::endAppearanceTransition() {
    // The end call takes no argument; it reuses the animated value stored by the matching begin.
    const bool animated = appearanceAnimated_;
    if (appearance_ == AppearanceState::appearing) {
        appearance_ = AppearanceState::appeared;
        viewDidAppear(animated);
        forwardAppearanceToChildren(false, true, animated);
    } else if (appearance_ == AppearanceState::disappearing) {
        appearance_ = AppearanceState::disappeared;
        viewDidDisappear(animated);
        forwardAppearanceToChildren(false, false, animated);
    }
}

void UIViewController::forwardAppearanceToChildren(bool begin, bool isAppearing, bool animated) {
    // Iterates over a copy, because the callbacks may add or remove children. The copy also keeps
    // each child alive until the loop ends.
    const auto kids = children_;
    for (auto& c : kids) {
        if (!c->view_ || !view_ || !c->view_->isDescendant(*view_)) continue;
        if (begin) c->beginAppearanceTransition(isAppearing, animated);
        else c->endAppearanceTransition();
    }
}

UITraitCollection UIViewController::traitCollection() const {
    // Before the view is loaded the traits come from the controller's own style merged with the
    // screen's; asking for them does not load the view.
    if (view_) return view_->traitCollection();
    UITraitCollection own;
    own.userInterfaceStyle = overrideStyle_;
    return own.merged(UIScreen::main().traitCollection());
}

void UIViewController::setOverrideUserInterfaceStyle(UIUserInterfaceStyle style) {
    if (overrideStyle_ == style) return;
    overrideStyle_ = style;
    if (view_) view_->updateTraitsIfNeeded();
}

UIUserInterfaceStyle UIViewController::effectiveOverrideStyle(UIUserInterfaceStyle viewOverride) const {
    // The controller's style wins over the view's own; unspecified lets the view's value through.
    return overrideStyle_ != UIUserInterfaceStyle::unspecified ? overrideStyle_ : viewOverride;
}

void UIViewController::deliverTraitCollectionDidChange(const std::optional<UITraitCollection>& previous) {
    traitCollectionDidChange(previous);
    if (auto& hook = UIKitHooks::shared().controllerTraitCollectionDidChange) hook(*this, previous);
}

void UIViewController::addChild(const std::shared_ptr<UIViewController>& child) {
    if (!child || child.get() == this || child->parent_ == this) return;
    // The child hears of the new parent before it leaves the old one, whose removal then sends
    // didMoveToParent(nullptr). The matching didMoveToParent for the new parent is not sent from
    // here.
    child->willMoveToParent(this);
    child->removeFromParent();
    children_.push_back(child);
    child->parent_ = this;
    // A navigation controller's bar covers its children's safe area.
    UIView::notePlaceChange();
}

void UIViewController::removeFromParent() {
    if (!parent_) return;
    // The parent's list may hold the last owner, and erasing it would destroy this object before
    // the lines below finish. The controller must therefore be owned by a shared pointer.
    auto keep = shared_from_this();
    auto& list = parent_->children_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; }), list.end());
    parent_ = nullptr;
    UIView::notePlaceChange();
    didMoveToParent(nullptr);
}

UINavigationController* UIViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller does not find itself. If the
    // ancestors hold none, it carries on from the presenting controller.
    for (UIViewController* p = parent_; p; p = p->parent_)
        if (auto* nav = dynamic_cast<UINavigationController*>(p)) return nav;
    if (auto presenter = presenting_.lock()) return presenter->navigationController();
    return nullptr;
}

UINavigationItem& UIViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_unique<UINavigationItem>(*this);
    return *navigationItem_;
}

UIViewController* UIViewController::presentingViewController() const {
    if (auto p = presenting_.lock()) return p.get();
    if (parent_) return parent_->presentingViewController();
    return nullptr;
}

UIResponder* UIViewController::nextResponder() const {
    // The chain continues at the superview of the controller's view, or at the parent controller
    // while the view is not loaded or has no superview.
    if (view_) {
        if (auto* s = view_->superviewPointer()) return s;
    }
    return parent_;
}

}  // namespace UIKit
