/*
 * Hosts a root controller's view, tracks which window is key and passes touches to its own gesture
 * dispatcher. A window starts hidden, and the root view is loaded and inserted only once it is
 * shown. Hiding leaves that view in place and just reports its disappearance, so showing again has
 * to send the appearance calls by hand. Traits come from the scene while there is one, else from
 * the screen.
 */
#include "platform/uikit/UIWindow.hpp"

#include "platform/uikit/GestureDispatcher.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace UIKit {

namespace {
// Not an owner; the destructor clears it when the key window goes away.
UIWindow* gKeyWindow = nullptr;
}

UIWindow::UIWindow(const CGRect& frame) : UIView(frame), dispatcher_(std::make_unique<GestureDispatcher>(*this)) {
    // Naming the base version skips this class's handling of the key window and the root view.
    UIView::setHidden(true);
    setWindowForSubtree(this);
    UIApplication::shared().registerWindow(this);
}

UIWindow::UIWindow(const std::shared_ptr<UIWindowScene>& scene) : UIWindow(UIScreen::main().bounds()) {
    setWindowScene(scene);
}

UIWindow::~UIWindow() {
    // The views leave the window while it is still one: the base destructor would tell them of a
    // window that is half gone.
    for (const auto& sub : subviews()) {
        // The notice goes out before the window pointer is cleared, and just to views that still
        // have a window.
        if (sub->window_) sub->notifyWillMoveToWindow(nullptr);
        sub->setWindowForSubtree(nullptr);
    }
    if (gKeyWindow == this) gKeyWindow = nullptr;
    if (auto s = scene_.lock()) s->detach(this);
    UIApplication::shared().unregisterWindow(this);
}

void UIWindow::setWindowScene(const std::shared_ptr<UIWindowScene>& scene) {
    if (auto old = scene_.lock()) old->detach(this);
    scene_ = scene;
    if (scene) scene->attach(this);
    // The scene is the source of the root traits, so a new one means working them out again.
    updateTraitsIfNeeded();
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
    if (root_ == controller) return;
    auto old = std::move(root_);
    root_ = std::move(controller);
    // Checking isViewLoaded first avoids loading a view merely to remove it. A view that has since
    // moved to another superview is left there.
    if (old && old->isViewLoaded() && old->view()->superviewPointer() == this) old->view()->removeFromSuperview();
    if (!isHidden()) showRootView();
}

void UIWindow::showRootView() {
    if (!root_) return;
    auto v = root_->view();
    if (v->superviewPointer() != this) {
        v->setFrame(bounds());
        v->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
        // Index 0 puts the root view behind subviews added to the window directly.
        insertSubview(v, 0);
    } else if (root_->appearanceState() == UIViewController::AppearanceState::disappeared) {
        // The view stayed in the window while it was hidden, so no insertion happens that could
        // bring about these calls.
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
    layoutIfNeeded();
}

void UIWindow::setHidden(bool hidden) {
    if (hidden == isHidden()) return;
    UIView::setHidden(hidden);
    if (!hidden) {
        updateTraitsIfNeeded();
        showRootView();
        return;
    }
    if (gKeyWindow == this) {
        // Cleared before the callback, so isKeyWindow is already false inside resignKeyWindow. No
        // other window becomes key in its place.
        gKeyWindow = nullptr;
        resignKeyWindow();
    }
    if (root_ && root_->isViewLoaded()) {
        root_->beginAppearanceTransition(false, false);
        root_->endAppearanceTransition();
    }
}

bool UIWindow::isKeyWindow() const { return gKeyWindow == this; }

void UIWindow::makeKey() {
    if (gKeyWindow == this) return;
    // The old window resigns while it is still recorded as key; the new one is recorded before
    // becomeKeyWindow runs.
    if (auto* old = gKeyWindow) old->resignKeyWindow();
    gKeyWindow = this;
    becomeKeyWindow();
}

void UIWindow::makeKeyAndVisible() {
    // Key status comes first, so a root view loaded by showing the window already finds it key.
    makeKey();
    setHidden(false);
}

UIEdgeInsets UIWindow::safeAreaInsets() const {
    // A window covering the screen gets the device's insets; other windows the overlap.
    const UIEdgeInsets s = UIScreen::main().safeAreaInsets;
    const CGRect f = frame(), sb = UIScreen::main().bounds();
    // Each edge keeps the part of the screen inset that reaches into the window. With a top inset
    // of 50, a window 20 below the screen's top gets 30, and one 60 below gets 0.
    return {std::max(0.0, s.top - (f.minY() - sb.minY())), std::max(0.0, s.left - (f.minX() - sb.minX())),
            std::max(0.0, s.bottom - (sb.maxY() - f.maxY())), std::max(0.0, s.right - (sb.maxX() - f.maxX()))};
}

UITraitCollection UIWindow::rootTraitCollection() const {
    if (auto s = scene_.lock()) return s->traitCollection();
    return UIScreen::main().traitCollection();
}

void UIWindow::traitEnvironmentDidChange() {
    updateTraitsIfNeeded();
    layoutIfNeeded();
}

void UIWindow::sendTouch(int id, UITouchPhase phase, CGPoint point, double timestamp) {
    dispatcher_->sendTouch(id, phase, point, timestamp);
}

void UIWindow::sendTouch(int id, UITouchPhase phase, CGPoint point, double timestamp, UIEventButtonMask buttons) {
    dispatcher_->sendTouch(id, phase, point, timestamp, buttons);
}

void UIWindow::advanceTouchTime(double timestamp) { dispatcher_->advanceTime(timestamp); }

std::shared_ptr<UIViewController> UIWindow::topPresentedViewController() const {
    // Follows the chain to its end: if the root presents A and A presents B, the result is B.
    // Without a root it is null.
    auto top = root_;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

}  // namespace UIKit
