/*
 * Scrolls content by moving the origin of the view's own bounds. Drags enter through handlePan,
 * wheel steps through scrollByWheel and code through setContentOffset; all of them end in
 * applyOffset, which tells the subclass, the delegate and the refresh control. After a release or
 * for an animated offset, beginMotion starts a display link whose frames reach onFrame, which runs
 * an eased glide or a free fling; animStart_ tells the two apart. finishMotion ends a motion and
 * reports it, while stopScrolling ends it without a delegate call. Insets set the range the offset
 * rests in.
 */
#include "platform/uikit/UIScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UIRefreshControl.hpp"

namespace UIKit {

namespace {
// Below this speed (points per second) a fling has run out.
constexpr CGFloat kStopSpeed = 8;
// How quickly an offset past the edge returns (per second, exponential).
constexpr CGFloat kBounceRate = 14;
constexpr double kAnimatedScrollDuration = 0.3;

// Past an edge the content follows the finger less and less.
CGFloat rubberBand(CGFloat excess, CGFloat dimension) {
    // The formula below divides by the dimension, so a view without a size shows no pull at all.
    if (dimension <= 0) return 0;
    constexpr CGFloat c = 0.55;
    const CGFloat sign = excess < 0 ? -1 : 1;
    const CGFloat x = std::abs(excess);
    // The result grows ever more slowly and stays below the dimension. In a view 800 points high,
    // a pull of 100 past the edge gives 100 * 0.55 / 800 = 0.069, so the content moves about 51
    // points.
    return sign * (1 - 1 / (x * c / dimension + 1)) * dimension;
}

// Only the part beyond the edge is damped, so the content does not jump as it crosses lo or hi.
CGFloat band(CGFloat value, CGFloat lo, CGFloat hi, CGFloat dimension) {
    if (value < lo) return lo + rubberBand(value - lo, dimension);
    if (value > hi) return hi + rubberBand(value - hi, dimension);
    return value;
}

bool isImmediate() { return UIAnimationClock::mode() == UIAnimationClock::Mode::immediate; }
}  // namespace

UIScrollView::UIScrollView(const CGRect& frame) : UIView(frame) {
    setClipsToBounds(true);
    pan_ = UIPanGestureRecognizer::make([this](UIGestureRecognizer&) { handlePan(); });
    pan_->cancelsTouchesInView = true;
    addGestureRecognizer(pan_);
}

UIScrollView::~UIScrollView() {
    // The run loop has been given the link as well, so letting go of link_ alone need not end its
    // frames.
    if (link_) link_->invalidate();
}

void UIScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

void UIScrollView::applyOffset(CGPoint offset) {
    // An unchanged offset stops here: no layout and no scrollViewDidScroll. This also ends the
    // recursion when a delegate sets the same offset again from its callback.
    if (offset == contentOffset()) return;
    // The bounds change comes before the calls below, so the subclass, the delegate and the
    // refresh control read the new offset from contentOffset().
    setBounds({offset, bounds().size});
    setNeedsLayout();
    contentOffsetDidChange();
    if (auto d = delegateLocked()) d->scrollViewDidScroll(*this);
    if (refreshControl_) refreshControl_->scrollViewDidMove(*this);
}

void UIScrollView::setRefreshControl(std::shared_ptr<UIRefreshControl> control) {
    if (refreshControl_ == control) return;
    if (refreshControl_) {
        refreshControl_->removeFromSuperview();
        // The inset belongs to this view, not to the control, so it would outlast the removed
        // control and leave a gap at the top.
        setRefreshInset(0);
    }
    refreshControl_ = std::move(control);
    if (!refreshControl_) return;
    // Content shorter than the view would otherwise not follow a vertical drag, and the pull could
    // not begin.
    alwaysBounceVertical = true;
    insertSubview(refreshControl_, 0);
    refreshControl_->place(*this);
}

void UIScrollView::setRefreshInset(CGFloat inset) {
    if (inset == refreshInset_) return;
    refreshInset_ = inset;
    adjustedContentInsetDidChange();
}

void UIScrollView::setContentOffset(CGPoint offset) {
    // An animated scroll would overwrite this offset on its next frame. A free fling is left
    // running: onFrame reads the offset afresh each time and goes on from here.
    if (animating_) stopScrolling();
    applyOffset(offset);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    if (!animated) return setContentOffset(offset);
    stopScrolling();
    // A scroll to the current offset starts nothing, so no end of animation is reported for it.
    if (offset == contentOffset()) return;
    if (isImmediate()) {
        applyOffset(offset);
        if (auto d = delegateLocked()) d->scrollViewDidEndScrollingAnimation(*this);
        return;
    }
    startAnimatedScroll(offset, kAnimatedScrollDuration);
}

void UIScrollView::setContentSize(CGSize size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsLayout();
}

void UIScrollView::setContentInset(const UIEdgeInsets& inset) {
    if (inset == contentInset_) return;
    contentInset_ = inset;
    adjustedContentInsetDidChange();
}

void UIScrollView::setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior behavior) {
    if (behavior == adjustment_) return;
    adjustment_ = behavior;
    adjustedContentInsetDidChange();
}

// The refresh inset counts under every behaviour, even never. The automatic behaviour takes the
// top and bottom safe area whether or not the content scrolls vertically, but left and right only
// when it scrolls horizontally.
UIEdgeInsets UIScrollView::adjustedContentInset() const {
    UIEdgeInsets r = contentInset_;
    r.top += refreshInset_;
    using B = UIScrollViewContentInsetAdjustmentBehavior;
    if (adjustment_ == B::never) return r;
    const UIEdgeInsets safe = safeAreaInsets();
    const bool vertical = adjustment_ == B::always || adjustment_ == B::automatic || scrollsVertically();
    const bool horizontal = adjustment_ == B::always || scrollsHorizontally();
    if (vertical) { r.top += safe.top; r.bottom += safe.bottom; }
    if (horizontal) { r.left += safe.left; r.right += safe.right; }
    return r;
}

void UIScrollView::adjustedContentInsetDidChange() {
    const UIEdgeInsets now = adjustedContentInset();
    // Callers may ask as often as they like; only a real change requests layout and reaches the
    // delegate. Without this test layoutSubviews would ask for another layout each time.
    if (now == lastAdjusted_) return;
    lastAdjusted_ = now;
    setNeedsLayout();
    if (auto d = delegateLocked()) d->scrollViewDidChangeAdjustedContentInset(*this);
}

void UIScrollView::safeAreaInsetsDidChange() { adjustedContentInsetDidChange(); }

CGPoint UIScrollView::minimumContentOffset() const {
    const UIEdgeInsets in = adjustedContentInset();
    return {-in.left, -in.top};
}

CGPoint UIScrollView::maximumContentOffset() const {
    const UIEdgeInsets in = adjustedContentInset();
    const CGPoint lo = minimumContentOffset();
    // Content 2000 high with a bottom inset of 34 in a view of 800 gives 2000 + 34 - 800 = 1234.
    // Short content would give an end before the start; std::max then makes both equal, which also
    // keeps lo <= hi as std::clamp requires.
    return {std::max(lo.x, contentSize_.width + in.right - bounds().size.width),
            std::max(lo.y, contentSize_.height + in.bottom - bounds().size.height)};
}

bool UIScrollView::scrollsHorizontally() const {
    // The plain inset is used because adjustedContentInset calls this method; asking for the
    // adjusted one here would recurse without end.
    const UIEdgeInsets in = contentInset_;
    return alwaysBounceHorizontal || contentSize_.width + in.left + in.right > bounds().size.width;
}

bool UIScrollView::scrollsVertically() const {
    const UIEdgeInsets in = contentInset_;
    return alwaysBounceVertical || contentSize_.height + in.top + in.bottom > bounds().size.height;
}

CGPoint UIScrollView::clamped(CGPoint offset) const {
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

UILayoutGuide& UIScrollView::contentLayoutGuide() {
    if (!contentGuide_) {
        contentGuide_ = std::make_shared<UILayoutGuide>(UILayoutGuide::Kind::scrollContent);
        contentGuide_->identifier = "UIScrollView-contentLayoutGuide";
        addLayoutGuide(contentGuide_);
    }
    return *contentGuide_;
}

UILayoutGuide& UIScrollView::frameLayoutGuide() {
    if (!frameGuide_) {
        frameGuide_ = std::make_shared<UILayoutGuide>(UILayoutGuide::Kind::scrollFrame);
        frameGuide_->identifier = "UIScrollView-frameLayoutGuide";
        addLayoutGuide(frameGuide_);
    }
    return *frameGuide_;
}

void UIScrollView::layoutSubviews() {
    UIView::layoutSubviews();
    // Content sized by constraints on the content guide.
    if (contentGuide_ && contentGuide_->solvedFrame()) setContentSize(contentGuide_->solvedFrame()->size);
    // A new content size or new bounds can change which axes scroll, and with them the safe area's
    // share of the insets.
    adjustedContentInsetDidChange();
    // At rest, an offset above the top (set far up to open at the first line, before the insets
    // were known) comes back to the top.
    if (!tracking_ && !dragging_ && !decelerating_ && !animating_ && contentOffset().y < minimumContentOffset().y)
        applyOffset({contentOffset().x, minimumContentOffset().y});
    if (refreshControl_) refreshControl_->place(*this);
}

void UIScrollView::scrollRectToVisible(const CGRect& rect, bool animated) {
    const CGRect visible = bounds();
    CGPoint target = contentOffset();
    if (rect.maxX() > visible.maxX()) target.x = rect.maxX() - visible.width();
    // This test uses the target, not the visible area, so a rect larger than the view shows its
    // leading edge. With 0 to 100 visible, a rect from 80 to 130 gives 30; one from 80 to 230
    // first gives 130, then 80.
    if (rect.minX() < target.x) target.x = rect.minX();
    if (rect.maxY() > visible.maxY()) target.y = rect.maxY() - visible.height();
    if (rect.minY() < target.y) target.y = rect.minY();
    setContentOffset(clamped(target), animated);
}

bool UIScrollView::scrollToTop() {
    if (!scrollsToTop) return false;
    if (auto d = delegateLocked(); d && !d->scrollViewShouldScrollToTop(*this)) return false;
    setContentOffset({contentOffset().x, minimumContentOffset().y}, true);
    if (auto d = delegateLocked()) d->scrollViewDidScrollToTop(*this);
    return true;
}

void UIScrollView::scrollByWheel(CGFloat dx, CGFloat dy) {
    // During a drag the offset is worked out from the drag's start, so the next finger move would
    // undo a wheel step.
    if (!scrollEnabled_ || dragging_) return;
    stopScrolling();
    CGPoint target = contentOffset();
    if (scrollsHorizontally()) target.x += dx;
    if (scrollsVertically()) target.y += dy;
    applyOffset(clamped(target));
}

// handlePan subtracts the finger's way since panStartTranslation_ from panStartOffset_, so the two
// must be renewed together; otherwise the next move would bring the old distance back.
void UIScrollView::continueDragFromHere() {
    panStartOffset_ = contentOffset();
    panStartTranslation_ = pan_->translationInView(this);
}

void UIScrollView::stopScrolling() {
    decelerating_ = false;
    animating_ = false;
    animStart_ = -1;
    velocity_ = {};
    if (link_) link_->isPaused = true;
}

CGPoint UIScrollView::restingOffset(CGPoint v) const {
    // Distance of an exponential decay: v * rate / (1 - rate), per millisecond.
    const CGFloat rate = std::clamp(decelerationRate, 0.5, 0.9999);
    // At a rate of 0.998 the factor is 0.499, so a release at 1000 points per second travels about
    // 499 points. The clamp above keeps the rate below 1 and the divisor above zero.
    const CGFloat factor = rate / (1 - rate) / 1000;
    CGPoint p{contentOffset().x + v.x * factor, contentOffset().y + v.y * factor};
    if (isPagingEnabled) {
        const CGSize page = bounds().size;
        // Rounds to the nearest page: with pages 390 wide, 500 becomes 390 and 600 becomes 780.
        // The clamp at the end may still stop short of a whole page.
        if (page.width > 0) p.x = std::round(p.x / page.width) * page.width;
        if (page.height > 0) p.y = std::round(p.y / page.height) * page.height;
    }
    return clamped(p);
}

void UIScrollView::handlePan() {
    const auto state = pan_->state();
    if (state == UIGestureRecognizerState::began) {
        stopScrolling();
        tracking_ = true;
        dragging_ = true;
        panStartOffset_ = contentOffset();
        // The finger already moved past the pan's threshold; the content starts from here.
        panStartTranslation_ = pan_->translationInView(this);
        if (keyboardDismissMode == UIScrollViewKeyboardDismissMode::onDrag) endEditing();
        if (auto d = delegateLocked()) d->scrollViewWillBeginDragging(*this);
    }
    // The first event goes through here too. Each move is worked out from the drag's start, not
    // added to the last offset, so the damping past an edge is not applied to an already damped
    // value.
    if (state == UIGestureRecognizerState::began || state == UIGestureRecognizerState::changed) {
        const CGPoint raw = pan_->translationInView(this);
        const CGPoint t{raw.x - panStartTranslation_.x, raw.y - panStartTranslation_.y};
        CGPoint p = panStartOffset_;
        const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
        if (scrollsHorizontally()) {
            p.x -= t.x;
            p.x = bounces ? band(p.x, lo.x, hi.x, bounds().size.width) : std::clamp(p.x, lo.x, hi.x);
        }
        if (scrollsVertically()) {
            p.y -= t.y;
            p.y = bounces ? band(p.y, lo.y, hi.y, bounds().size.height) : std::clamp(p.y, lo.y, hi.y);
        }
        applyOffset(p);
        return;
    }
    if (state != UIGestureRecognizerState::ended && state != UIGestureRecognizerState::cancelled) return;
    if (refreshControl_) refreshControl_->scrollViewDidEndDragging(*this);
    // A cancelled drag counts as a release at rest.
    const CGPoint pv = state == UIGestureRecognizerState::ended ? pan_->velocityInView(this) : CGPoint{};
    // The content moves against the offset: a finger moving down lowers y, hence the minus signs.
    // An axis that does not scroll gets no speed.
    CGPoint v{scrollsHorizontally() ? -pv.x : 0, scrollsVertically() ? -pv.y : 0};
    CGPoint target = restingOffset(v);
    // Kept to notice whether the delegate changes target, which it receives by reference.
    const CGPoint natural = target;
    if (auto d = delegateLocked()) d->scrollViewWillEndDragging(*this, {v.x / 1000, v.y / 1000}, target);
    tracking_ = false;
    dragging_ = false;
    const bool outside = clamped(contentOffset()) != contentOffset();
    const bool moving = std::hypot(v.x, v.y) > kStopSpeed;
    const bool willDecelerate = outside || target != contentOffset();
    if (auto d = delegateLocked()) d->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate) return;
    if (auto d = delegateLocked()) d->scrollViewWillBeginDecelerating(*this);
    decelerating_ = true;
    if (isImmediate()) {
        applyOffset(target);
        finishMotion();
        return;
    }
    if (target != natural || isPagingEnabled || !moving) {
        // A chosen target (or the way back from past an edge) is reached by an eased glide.
        startAnimatedScroll(target, kAnimatedScrollDuration);
        // startAnimatedScroll marked this as an animated scroll, but it ends a drag. With only
        // decelerating_ set, finishMotion reports the end of deceleration; animStart_ still sends
        // onFrame down the eased path.
        animating_ = false;
        decelerating_ = true;
        return;
    }
    beginMotion(v);
}

void UIScrollView::beginMotion(CGPoint velocity) {
    velocity_ = velocity;
    animStart_ = -1;
    lastFrame_ = -1;
    if (!link_) {
        // The link's callback holds the view weakly, as the view owns the link and a strong
        // reference would keep both alive. shared_from_this requires that a shared_ptr already
        // owns the view.
        std::weak_ptr<UIScrollView> weak = std::static_pointer_cast<UIScrollView>(shared_from_this());
        link_ = CADisplayLink::make([weak](CADisplayLink& l) {
            if (auto self = weak.lock()) self->onFrame(l.timestamp());
        });
        link_->addToMainRunLoop();
    }
    link_->isPaused = false;
}

void UIScrollView::startAnimatedScroll(CGPoint target, double duration) {
    animFrom_ = contentOffset();
    animTo_ = target;
    animDuration_ = duration;
    animating_ = true;
    beginMotion({});
    // Must follow beginMotion, which resets animStart_ to -1 and would turn the glide into a
    // fling.
    animStart_ = CADisplayLink::lastFrameTime();
}

void UIScrollView::retargetAnimatedScroll(CGPoint target) {
    if (animating_) animTo_ = target;
}

void UIScrollView::onFrame(double now) {
    if (!decelerating_ && !animating_) {
        if (link_) link_->isPaused = true;
        return;
    }
    if (animStart_ >= 0) {
        const double t = animDuration_ > 0 ? std::clamp((now - animStart_) / animDuration_, 0.0, 1.0) : 1.0;
        // Fast first, then slow: halfway through the time e is 1 - 0.125 = 0.875, so a scroll from
        // 0 to 200 is already at 175.
        const double e = 1 - std::pow(1 - t, 3);  // ease out
        applyOffset({animFrom_.x + (animTo_.x - animFrom_.x) * e, animFrom_.y + (animTo_.y - animFrom_.y) * e});
        if (t >= 1) finishMotion();
        return;
    }
    // The first frame has no earlier one to measure from and counts as 1/120 second.
    const double dt = lastFrame_ < 0 ? 1.0 / 120 : std::max(0.0, now - lastFrame_);
    lastFrame_ = now;
    CGPoint p = contentOffset();
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    // The rate holds per millisecond, so the result does not depend on the frame rate: 0.998 over
    // a frame of 16.7 ms keeps about 97 percent of the speed.
    const CGFloat decay = std::pow(std::clamp(decelerationRate, 0.5, 0.9999), dt * 1000);
    auto axis = [&](CGFloat& pos, CGFloat& vel, CGFloat min, CGFloat max) {
        if (pos < min || pos > max) {
            // Past the edge: the speed dies quickly and the content eases back.
            vel *= std::pow(0.02, dt * 10);
            pos += vel * dt;
            const CGFloat edge = pos < min ? min : max;
            // Shrinks the distance to the edge by a share per frame: at 1/60 second, 100 points
            // past become about 79.
            pos = edge + (pos - edge) * std::exp(-kBounceRate * dt);
            // An exponential return only comes nearer and nearer, so the last half point is
            // snapped to the edge. The test that ends the motion needs the offset to be within
            // range.
            if (std::abs(pos - edge) < 0.5 && std::abs(vel) < kStopSpeed * 4) { pos = edge; vel = 0; }
            return;
        }
        vel *= decay;
        pos += vel * dt;
        if (!bounces) {
            if (pos < min || pos > max) vel = 0;
            pos = std::clamp(pos, min, max);
        }
        if (std::abs(vel) < kStopSpeed) vel = 0;
    };
    axis(p.x, velocity_.x, lo.x, hi.x);
    axis(p.y, velocity_.y, lo.y, hi.y);
    applyOffset(p);
    // Both axes must have stopped, and inside the range; a content at rest past an edge still has
    // its way back to go.
    if (velocity_ == CGPoint{} && clamped(p) == p) finishMotion();
}

void UIScrollView::finishMotion() {
    const bool wasDecelerating = decelerating_;
    const bool wasAnimating = animating_;
    // The flags are read first and cleared before the delegate is called, so a new scroll started
    // from its callback is not wiped out here.
    decelerating_ = false;
    animating_ = false;
    animStart_ = -1;
    velocity_ = {};
    if (link_) link_->isPaused = true;
    if (auto d = delegateLocked()) {
        if (wasDecelerating) d->scrollViewDidEndDecelerating(*this);
        else if (wasAnimating) d->scrollViewDidEndScrollingAnimation(*this);
    }
}

}  // namespace UIKit
