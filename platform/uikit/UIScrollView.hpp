#pragma once

#include <memory>

#include "platform/uikit/UIScrollViewDelegate.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

class UIPanGestureRecognizer;
class CADisplayLink;
class UIRefreshControl;

enum class UIScrollViewContentInsetAdjustmentBehavior { automatic, scrollableAxes, never, always };
enum class UIScrollViewKeyboardDismissMode { none, onDrag, interactive };

// Per-millisecond velocity factors of a decelerating scroll.
inline constexpr CGFloat UIScrollViewDecelerationRateNormal = 0.998;
inline constexpr CGFloat UIScrollViewDecelerationRateFast = 0.99;

// A view that shows a movable window onto content larger than itself. The content offset is the
// bounds origin. Dragging (its own pan recogniser) and the mouse wheel move it; a fling
// decelerates frame by frame on display-link frames, and an offset past the edges springs back.
// Headless (the animation clock in immediate mode) flings, bounces and animated offsets reach
// their end at once, with the same delegate calls.
class UIScrollView : public UIView {
public:
    explicit UIScrollView(const CGRect& frame = {});
    ~UIScrollView() override;
    static std::shared_ptr<UIScrollView> make(const CGRect& frame = {}) { return std::make_shared<UIScrollView>(frame); }
    std::string_view className() const override { return "UIScrollView"; }

    CGPoint contentOffset() const { return bounds().origin; }
    // Without animation; subclasses may refuse a move (the table view moves through it too).
    virtual void setContentOffset(CGPoint offset);
    void setContentOffset(CGPoint offset, bool animated);
    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size);
    const UIEdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const UIEdgeInsets& inset);
    // The content inset plus the safe area on the edges the adjustment behaviour covers.
    UIEdgeInsets adjustedContentInset() const;
    UIScrollViewContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustment_; }
    void setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior behavior);
    virtual void adjustedContentInsetDidChange();

    // The range the offset rests in: from -adjusted top/left to content end plus the insets.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    UIEdgeInsets verticalScrollIndicatorInsets;
    UIEdgeInsets horizontalScrollIndicatorInsets;
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    bool automaticallyAdjustsScrollIndicatorInsets = true;
    bool bounces = true;
    // Whether a wheel turned by (dx, dy) points has an axis to move this view along.
    bool scrollsAlongWheel(CGFloat dx, CGFloat dy) const {
        return scrollEnabled_ && ((dy != 0 && scrollsVertically()) || (dx != 0 && scrollsHorizontally()));
    }
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool isPagingEnabled = false;
    bool scrollsToTop = true;
    bool delaysContentTouches = true;
    bool canCancelContentTouches = true;
    UIScrollViewKeyboardDismissMode keyboardDismissMode = UIScrollViewKeyboardDismissMode::none;
    CGFloat decelerationRate = UIScrollViewDecelerationRateNormal;
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    // Also true while an animated offset change runs.
    bool isScrollAnimating() const { return animating_; }

    std::weak_ptr<UIScrollViewDelegate> delegate;
    UIPanGestureRecognizer& panGestureRecognizer() const { return *pan_; }
    std::shared_ptr<UIPanGestureRecognizer> panGestureRecognizerPointer() const { return pan_; }

    UILayoutGuide& contentLayoutGuide();
    UILayoutGuide& frameLayoutGuide();

    // Pull-to-refresh: the control is added above the content (null removes it).
    const std::shared_ptr<UIRefreshControl>& refreshControl() const { return refreshControl_; }
    void setRefreshControl(std::shared_ptr<UIRefreshControl> control);

    // Moves the least distance that shows rect (content coordinates).
    void scrollRectToVisible(const CGRect& rect, bool animated);
    // The top of the content, as a tap on the status bar does; false when refused.
    bool scrollToTop();
    // A wheel step from the host (points; positive dy scrolls the content up, toward its end).
    void scrollByWheel(CGFloat dx, CGFloat dy);
    // Stops any deceleration, bounce or animated scroll where it is.
    void stopScrolling();
    // Whether a drag moves the content up and down.
    bool scrollsAlongVerticalDrag() const { return scrollEnabled_ && scrollsVertically(); }
    // A drag under way goes on from the current offset, for a container that moved the content
    // itself while the finger moved (a sheet that follows the drag).
    void continueDragFromHere();

    void layoutSubviews() override;
    void safeAreaInsetsDidChange() override;

protected:
    // Subclasses (tables, collections) lay their cells out for the new visible area.
    virtual void contentOffsetDidChange() {}
    // Subclasses with a delegate of a richer type answer with theirs.
    virtual std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const { return delegate.lock(); }
    // Moves the end of the running animated scroll (when one runs), for content that changed size
    // under it; the animation keeps its timing.
    void retargetAnimatedScroll(CGPoint target);

private:
    friend class UIRefreshControl;
    // The extra top inset that keeps a refreshing control in view.
    void setRefreshInset(CGFloat inset);
    void handlePan();
    void beginMotion(CGPoint velocityPerSecond);
    void startAnimatedScroll(CGPoint target, double duration);
    void onFrame(double timestamp);
    void finishMotion();
    void applyOffset(CGPoint offset);
    CGPoint clamped(CGPoint offset) const;
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    CGPoint restingOffset(CGPoint velocityPerSecond) const;
    std::shared_ptr<UIScrollViewDelegate> delegateLocked() const { return scrollDelegate(); }

    CGSize contentSize_;
    UIEdgeInsets contentInset_;
    std::shared_ptr<UIRefreshControl> refreshControl_;
    CGFloat refreshInset_ = 0;
    UIEdgeInsets lastAdjusted_;
    UIScrollViewContentInsetAdjustmentBehavior adjustment_ = UIScrollViewContentInsetAdjustmentBehavior::automatic;
    bool scrollEnabled_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool animating_ = false;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
    CGPoint panStartOffset_;
    CGPoint panStartTranslation_;
    std::shared_ptr<UILayoutGuide> contentGuide_;
    std::shared_ptr<UILayoutGuide> frameGuide_;

    // Motion after a drag or for an animated offset.
    std::shared_ptr<CADisplayLink> link_;
    CGPoint velocity_;  // points per second
    double lastFrame_ = -1;
    CGPoint animFrom_, animTo_;
    double animStart_ = -1, animDuration_ = 0;
};

}  // namespace UIKit
