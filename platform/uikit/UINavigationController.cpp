/*
 * Keeps a stack of view controllers and shows the last one's view beneath a bar. Each change to
 * the stack first updates the list and then, when the top differs, goes through one shared
 * transition, which swaps the views, sends the appearance and delegate calls and lets go of the
 * controllers taken off. Layout places the bar below the safe area and refills it from the top
 * controller's navigation item. Bar hosts and title views are remembered between passes, so they
 * are rebuilt only when their source changes.
 */
#include "platform/uikit/UINavigationController.hpp"

#include <algorithm>

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UINavigationItem.hpp"

namespace UIKit {

namespace {
class UINavigationBarContentView : public UIView {
public:
    std::string_view className() const override { return "_UINavigationBarContentView"; }
};
// Holds a bar item's custom view. A custom view that takes touches beyond its frame (a button's
// wider touch area) gets them anywhere in the bar, though the host is only as big as the view.
class BarItemHostView : public UIView {
public:
    std::string_view className() const override { return "_UIBarItemHost"; }
    std::shared_ptr<UIView> hitTest(CGPoint point, const UIEvent* event) override {
        // A host that is hidden, nearly transparent or closed to interaction hides its custom view
        // from touches too.
        if (!isUserInteractionEnabled() || isHidden() || alpha() < 0.01) return nullptr;
        const auto& subs = subviews();
        // Front-most first. The point isn't tested against the host's own bounds, so the custom
        // view decides how far out it accepts touches.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
            if (auto hit = (*it)->hitTest(convertPointTo(point, it->get()), event)) return hit;
        }
        return UIView::hitTest(point, event);
    }
};
constexpr double kPushDuration = 0.35;
}  // namespace

UINavigationBar::UINavigationBar() : content_(std::make_shared<UINavigationBarContentView>()) {
    addSubview(content_);
    setLayoutMargins({0, 16, 0, 16});
    // The items sit on the content view's own margins, not on the bar's.
    content_->setLayoutMargins({0, 16, 0, 16});
}

void UINavigationBar::layoutSubviews() { content_->setFrame(bounds()); }

UINavigationController::UINavigationController() : bar_(std::make_shared<UINavigationBar>()) {}

UINavigationController::UINavigationController(const std::shared_ptr<UIViewController>& root)
    : UINavigationController() {
    // The root's view isn't loaded here; it goes in when this controller's own view loads.
    if (root) {
        addChild(root);
        stack_.push_back(root);
        root->didMoveToParent(this);
    }
}

void UINavigationController::viewDidLoad() {
    auto v = view();
    v->addSubview(bar_);
    // Index 0 puts the content behind the bar that was just added.
    if (auto top = topViewController()) v->insertSubview(top->view(), 0);
}

CGFloat UINavigationController::barBottom() const {
    // Until the view is loaded the bar has no place, so it takes no height.
    if (barHidden_ || !isViewLoaded()) return 0;
    return bar_->frame().maxY();
}

void UINavigationController::viewDidLayoutSubviews() {
    auto v = viewIfLoaded();
    if (!v) return;
    const CGFloat top = v->safeAreaInsets().top;
    // With a top inset of 47 the bar spans 47 to 91. The content view below still gets the full
    // bounds and so runs beneath the bar.
    bar_->setFrame({0, top, v->bounds().size.width, 44});
    bar_->setHidden(barHidden_);
    if (auto t = topViewController()) t->view()->setFrame(v->bounds());
    layoutBarItems();
}

void UINavigationController::layoutBarItems() {
    const auto top = topViewController();
    const auto place = [this](BarItemHost& slot, const std::shared_ptr<UIBarButtonItem>& item, bool leading) {
        const auto customView = item ? item->customView : nullptr;
        // Both are compared, because the same item may be given another custom view. While neither
        // changes, the host and its constraints are kept and only the frame is worked out again.
        if (slot.item != item || slot.customView != customView) {
            if (slot.host) slot.host->removeFromSuperview();
            slot = {item, customView, nullptr};
            if (customView) {
                // The host takes the frame; the custom view fills it, whatever its own layout is.
                slot.host = std::make_shared<BarItemHostView>();
                slot.host->addSubview(customView);
                customView->setTranslatesAutoresizingMaskIntoConstraints(false);
                NSLayoutConstraint::activate({customView->leadingAnchor().constraintEqualTo(slot.host->leadingAnchor()),
                                              customView->trailingAnchor().constraintEqualTo(slot.host->trailingAnchor()),
                                              customView->topAnchor().constraintEqualTo(slot.host->topAnchor()),
                                              customView->bottomAnchor().constraintEqualTo(slot.host->bottomAnchor())});
                bar_->contentView()->addSubview(slot.host);
            }
        }
        // There is no host when the item is missing or has no custom view. Past this point
        // customView can't be null.
        if (!slot.host) return;
        CGSize size = customView->intrinsicContentSize();
        // One missing dimension is enough to have the whole size solved from the view's
        // constraints instead.
        if (size.width == UIViewNoIntrinsicMetric || size.height == UIViewNoIntrinsicMetric) {
            size = customView->systemLayoutSizeFittingSize({0, 0}, UILayoutPriorityFittingSizeLevel, UILayoutPriorityFittingSizeLevel);
        }
        const CGRect bounds = bar_->bounds();
        const UIEdgeInsets margins = bar_->contentView()->layoutMargins();
        // In a bar 390 wide with margins of 16, a trailing view 30 wide starts at 390 - 16 - 30 =
        // 344.
        const CGFloat x = leading ? margins.left : bounds.size.width - margins.right - size.width;
        slot.host->setFrame({x, (bounds.size.height - size.height) / 2, size.width, size.height});
    };
    place(left_, top ? top->navigationItem().leftBarButtonItem() : nullptr, true);
    place(right_, top ? top->navigationItem().rightBarButtonItem() : nullptr, false);
    const auto title = top ? top->navigationItem().titleView() : nullptr;
    if (titleView_ != title) {
        if (titleView_) titleView_->removeFromSuperview();
        titleView_ = title;
        if (titleView_) {
            // The title view is placed by frame below, so its frame has to count in constraint
            // layout.
            titleView_->setTranslatesAutoresizingMaskIntoConstraints(true);
            bar_->contentView()->addSubview(titleView_);
        }
    }
    // A title view wins over the title; the text is then empty, which hides the label further
    // down.
    const std::string text = top && !titleView_ ? top->navigationItem().title() : std::string();
    // Made when a title is first needed, then reused for every later top controller.
    if (!text.empty() && !titleLabel_) {
        titleLabel_ = UILabel::make();
        titleLabel_->setFont(UIFont::systemFont(17, UIFontWeightSemibold));
        titleLabel_->setTextColor(UIColor::label());
        titleLabel_->setTextAlignment(NSTextAlignment::center);
        titleLabel_->setLineBreakMode(NSLineBreakMode::byTruncatingMiddle);
        titleLabel_->setTranslatesAutoresizingMaskIntoConstraints(true);
        bar_->contentView()->addSubview(titleLabel_);
    }
    if (titleLabel_) {
        titleLabel_->setText(text);
        titleLabel_->setHidden(text.empty());
    }
    const std::shared_ptr<UIView> shown =
        titleView_ ? titleView_ : !text.empty() ? std::static_pointer_cast<UIView>(titleLabel_) : nullptr;
    if (!shown) return;
    const CGRect bounds = bar_->bounds();
    // The wider side is reserved on both sides, which keeps the title centred in the bar without
    // touching either item. In a bar 390 wide, a left host ending at 46 and a right one starting
    // at 324 take 46 and 66; side is 66 and room is 390 - 2 * 74 = 242.
    const CGFloat side = std::max(left_.host ? left_.host->frame().maxX() : 0,
                                  right_.host ? bounds.size.width - right_.host->frame().minX() : 0);
    // Wide items could make this negative; the title then gets no width.
    const CGFloat room = std::max<CGFloat>(0, bounds.size.width - 2 * (side + 8));
    CGSize size = shown->systemLayoutSizeFittingSize({0, 0}, UILayoutPriorityFittingSizeLevel,
                                                     UILayoutPriorityFittingSizeLevel);
    size.width = std::min(size.width, room);
    shown->setFrame({(bounds.size.width - size.width) / 2, (bounds.size.height - size.height) / 2, size.width,
                     size.height});
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
    if (hidden != barHidden_) UIKit::UIView::notePlaceChange();
    barHidden_ = hidden;
    // The bar itself is hidden or shown in the next layout pass, while barBottom() answers by the
    // new value at once.
    if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

// Swaps the shown view from one controller to the other. The callers have already changed stack_,
// so the layout done in here fills the bar for the new top. Either controller may be null, as when
// the stack was or becomes empty. The object must be owned by a shared_ptr, since
// shared_from_this() is used.
void UINavigationController::transition(const std::shared_ptr<UIViewController>& from,
                                        const std::shared_ptr<UIViewController>& to, bool animated,
                                        const std::vector<std::shared_ptr<UIViewController>>& removed) {
    auto self = std::static_pointer_cast<UINavigationController>(shared_from_this());
    auto v = viewIfLoaded();
    // Loaded before the delegate hears of it, so willShow finds a controller with its view.
    if (v && to) to->loadViewIfNeeded();
    // Appearance calls go out only if this controller is itself on screen and has finished
    // appearing.
    const bool visible = v && v->window() && appearanceState() == AppearanceState::appeared;
    if (auto d = delegate.lock(); d && to) d->willShow(*this, *to, animated);
    // Without a loaded view there is nothing to swap, so only the parent links are cut.
    if (!v) {
        for (auto& r : removed) r->removeFromParent();
        return;
    }
    withManagedAppearance([&] {
        if (visible && from) from->beginAppearanceTransition(false, animated);
        if (visible && to) to->beginAppearanceTransition(true, animated);
        if (to) {
            to->view()->setFrame(v->bounds());
            // Directly under the bar, which places it over the outgoing view; that one stays in
            // the hierarchy until finish runs.
            v->insertSubviewBelow(to->view(), *bar_);
        }
        // Laid out now, so that the new view and the bar items have their frames before the
        // animation starts.
        v->setNeedsLayout();
        v->layoutIfNeeded();
    });
    // Everything is captured by value, as this may run after the call has returned: self keeps the
    // navigation controller alive, and removed is a reference to the caller's list.
    auto finish = [self, from, to, visible, animated, removed] {
        withManagedAppearance([&] {
            if (from && from != to && from->isViewLoaded()) from->view()->removeFromSuperview();
            if (visible && from) from->endAppearanceTransition();
            if (visible && to) to->endAppearanceTransition();
        });
        for (auto& r : removed) {
            r->willMoveToParent(nullptr);
            r->removeFromParent();
        }
        if (auto d = self->delegate.lock(); d && to) d->didShow(*self, *to, animated);
    };
    // The animation block is empty, so no property changes in it; the swap is completed by the
    // completion handler.
    UIView::animate(animated && visible ? kPushDuration : 0, {}, [finish](bool) { finish(); });
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
    // A controller can be in the stack only once; pushing null or one already there does nothing.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    auto from = topViewController();
    addChild(controller);
    stack_.push_back(controller);
    transition(from, controller, animated, {});
    controller->didMoveToParent(this);
}

std::shared_ptr<UIViewController> UINavigationController::popViewController(bool animated) {
    // The root can't be popped.
    if (stack_.size() < 2) return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    // The popped controller keeps its parent until the transition finishes.
    transition(from, stack_.back(), animated, {from});
    return from;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewController(bool animated) {
    if (stack_.size() < 2) return {};
    // The root stays in the stack, so the reference to it holds throughout the call.
    return popToViewController(*stack_.front(), animated);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const UIViewController& controller, bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& c) { return c.get() == &controller; });
    // Nothing to pop if the controller isn't in the stack or is already on top.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    // Copied before the erase, which drops the stack's own references. Popping A, B, C, D to B
    // returns C and D, with D as the outgoing controller.
    std::vector<std::shared_ptr<UIViewController>> removed(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    transition(from, stack_.back(), animated, removed);
    return removed;
}

void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                bool animated) {
    // Read before stack_ is replaced, to tell whether the top changes.
    auto from = topViewController();
    std::vector<std::shared_ptr<UIViewController>> removed;
    for (auto& c : stack_)
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) removed.push_back(c);
    // Controllers carried over already have this parent and aren't added again.
    for (auto& c : controllers)
        if (c->parent() != this) addChild(c);
    stack_ = std::move(controllers);
    auto to = topViewController();
    // Going from A, B, C to A, C keeps the top, so B just loses its parent and no views are
    // swapped.
    if (from != to) transition(from, to, animated, removed);
    else
        for (auto& r : removed) r->removeFromParent();
    for (auto& c : stack_) c->didMoveToParent(this);
}

}  // namespace UIKit
