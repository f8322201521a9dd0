#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/CGAffineTransform.hpp"
#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIAccessibilityTraits.hpp"
#include "platform/uikit/LayoutItem.hpp"
#include "platform/uikit/NSKeyValueObservation.hpp"
#include "platform/uikit/NSLayoutAnchor.hpp"
#include "platform/uikit/UIAccessibilityCustomAction.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UILayoutPriority.hpp"
#include "platform/uikit/UIResponder.hpp"
#include "platform/uikit/UITraitCollection.hpp"

namespace UIKit {

class UIWindow;
class UIViewController;
class UIGestureRecognizer;
class CGContext;
class UILayoutGuide;
class LayoutEngine;
class UIInteraction;
class UIView;

namespace detail {
// Animation bodies under way (RunningAnimations): each takes a view as it was before the body first
// changed it, and leaves alone the views that came into a window during the body.
extern int openAnimationCaptures;
void captureBeforeChange(const UIView& view);
void noteArrivalInWindow(const UIView& view);
}  // namespace detail

// The length a view reports when it has no intrinsic size along an axis.
inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

enum class UIViewContentMode {
    scaleToFill,
    scaleAspectFit,
    scaleAspectFill,
    redraw,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
};

enum class UIViewAutoresizing : unsigned {
    none = 0,
    flexibleLeftMargin = 1,
    flexibleWidth = 2,
    flexibleRightMargin = 4,
    flexibleTopMargin = 8,
    flexibleHeight = 16,
    flexibleBottomMargin = 32,
};
inline UIViewAutoresizing operator|(UIViewAutoresizing a, UIViewAutoresizing b) {
    return static_cast<UIViewAutoresizing>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool contains(UIViewAutoresizing set, UIViewAutoresizing f) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(f)) != 0;
}

enum class UIViewAnimationOptions : unsigned {
    none = 0,
    allowUserInteraction = 1 << 1,
    beginFromCurrentState = 1 << 2,
    curveEaseInOut = 0,
    curveEaseIn = 1 << 16,
    curveEaseOut = 2 << 16,
    curveLinear = 3 << 16,
    transitionCrossDissolve = 5 << 20,
};
inline UIViewAnimationOptions operator|(UIViewAnimationOptions a, UIViewAnimationOptions b) {
    return static_cast<UIViewAnimationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// A node of the view tree. Views are shared objects: a superview owns its subviews, and a view
// knows its superview and window weakly. Geometry follows the platform: the frame is derived
// from centre, bounds and transform. Main actor only: adding a subview and asking for layout check it.
class UIView : public UIResponder, public LayoutItem, public std::enable_shared_from_this<UIView> {
public:
    explicit UIView(const CGRect& frame = {});
    ~UIView() override;
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    static std::shared_ptr<UIView> make(const CGRect& frame = {}) { return std::make_shared<UIView>(frame); }

    // The class name the platform would report; subclasses that need to be recognised by name
    // override it.
    virtual std::string_view className() const { return "UIView"; }

    // Geometry.
    CGRect frame() const;
    void setFrame(const CGRect& frame);
    const CGRect& bounds() const { return bounds_; }
    void setBounds(const CGRect& bounds);
    const CGPoint& center() const { return center_; }
    void setCenter(CGPoint center);
    const CGAffineTransform& transform() const { return transform_; }
    void setTransform(const CGAffineTransform& t);
    // Calls the handler with the bounds now and after every change of them (a frame of a new size
    // changes them) until the observation ends. A move alone leaves the bounds as they are.
    [[nodiscard]] NSKeyValueObservation observeBounds(std::function<void(const CGRect&)> handler);

    // Appearance.
    CGFloat alpha() const { return alpha_; }
    void setAlpha(CGFloat alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) {
        if (hidden == hidden_) return;
        noteShownChange();
        notePlaceChange();
        hidden_ = hidden;
        if (parent_) parent_->subviewHiddenChanged(*this);
    }
    bool clipsToBounds() const { return layer_->masksToBounds; }
    void setClipsToBounds(bool clips) {
        noteShownChange();
        layer_->masksToBounds = clips;
    }
    const std::optional<UIColor>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<UIColor> color) {
        noteAnimatableChange();
        noteShownChange();
        backgroundColor_ = std::move(color);
    }
    // The own tint, or the nearest ancestor's, or the system blue.
    UIColor tintColor() const;
    void setTintColor(std::optional<UIColor> color);
    virtual void tintColorDidChange() {}
    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode mode) {
        noteShownChange();
        contentMode_ = mode;
    }
    // The caller may change the layer: inside an animation body that is a change of the view, and
    // for the next frame one of how it shows.
    const std::shared_ptr<CALayer>& layer() const {
        noteAnimatableChange();
        noteShownChange();
        return layer_;
    }
    // The layer as a frame reads it, which changes nothing.
    const CALayer& shownLayer() const { return *layer_; }

    // What the next frame measures again: the view changed how it shows (its place, look, drawing or
    // subviews), or one below it did. The frame's measure clears both as it goes.
    bool shownChanged() const { return shownChanged_; }
    bool shownChangedBelow() const { return shownChangedBelow_; }
    void noteShownChange() const {
        ++shownChanges_;
        shownChanged_ = true;
        for (const UIView* v = parent_; v && !v->shownChangedBelow_; v = v->parent_)
            v->shownChangedBelow_ = true;
    }
    void clearShownChanges() const { shownChanged_ = shownChangedBelow_ = false; }
    // Counts the changes noted on any view.
    static std::uint64_t shownChangeCount() { return shownChanges_; }
    // Counts the changes of where views are and which take touches: a place, size or transform, the
    // tree, hiding, alpha and touch-taking, and what the layout guides read besides (extra safe-area
    // insets, margin settings). What was read of them all at one count holds while it stays.
    static std::uint64_t placeChangeCount() { return placeChanges_; }
    static void notePlaceChange() { ++placeChanges_; }
    // The receiver or a view below it waits for layoutSubviews.
    bool subtreeNeedsLayout() const { return needsLayout_ || descendantNeedsLayout_; }

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) {
        if (enabled != userInteractionEnabled_) notePlaceChange();
        userInteractionEnabled_ = enabled;
    }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Depth-first, the receiver first.
    std::shared_ptr<UIView> viewWithTag(int tag);
    std::string accessibilityIdentifier;
    std::string accessibilityLabel;
    // Whether assistive technologies skip the view's subtree.
    bool accessibilityElementsHidden = false;
    // Whether assistive technologies read the view as one element (its label), not its subviews.
    bool isAccessibilityElement = false;
    UIAccessibilityTraits accessibilityTraits = UIAccessibilityTraits::none;
    // The elements a container offers in place of its subviews, in reading order (held weakly).
    std::vector<std::weak_ptr<UIView>> accessibilityElements;

    // The tree.
    // Empty when the superview is not owned by a shared pointer (a window kept by value).
    std::shared_ptr<UIView> superview() const { return parent_ ? parent_->weak_from_this().lock() : nullptr; }
    UIView* superviewPointer() const { return parent_; }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    UIWindow* window() const { return window_; }
    // Adding a view to itself or to one of its descendants is a fault of the caller: it asserts in
    // debug builds and changes nothing otherwise.
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<UIView>& view, const UIView& sibling);
    void insertSubviewAbove(const std::shared_ptr<UIView>& view, const UIView& sibling);
    void bringSubviewToFront(const UIView& view);
    void sendSubviewToBack(const UIView& view);
    void exchangeSubview(std::size_t a, std::size_t b);
    void removeFromSuperview();
    bool isDescendant(const UIView& ancestor) const;

    virtual void willMoveToSuperview(UIView* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(UIWindow* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(UIView& /*subview*/) {}
    virtual void willRemoveSubview(UIView& /*subview*/) {}

    // Hit testing, in the receiver's coordinates.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point, const UIEvent* event);
    virtual bool pointInside(CGPoint point, const UIEvent* event) const;

    // Conversions; a null view means the window (the root of the tree).
    CGPoint convertPointTo(CGPoint point, const UIView* view) const;
    CGPoint convertPointFrom(CGPoint point, const UIView* view) const;
    CGRect convertRectTo(const CGRect& rect, const UIView* view) const;
    CGRect convertRectFrom(const CGRect& rect, const UIView* view) const;

    // Layout.
    virtual void layoutSubviews();
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Solves pending constraints of the tree and lays out every view of the receiver's subtree
    // that needs it, parents before children.
    void layoutIfNeeded();
    // Counts the layoutIfNeeded calls not made inside another.
    static std::uint64_t layoutPassCount() { return layoutPasses_; }
    virtual CGSize intrinsicContentSize() const { return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}; }
    virtual void invalidateIntrinsicContentSize();
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();
    UIViewAutoresizing autoresizingMask = UIViewAutoresizing::none;
    bool autoresizesSubviews = true;
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool v);

    // Auto layout. Constraints are solved when the tree is laid out; the default layoutSubviews
    // moves the subviews that do not translate their autoresizing mask to the solved frames.
    NSLayoutXAxisAnchor leadingAnchor() { return LayoutAnchors::leading(this); }
    NSLayoutXAxisAnchor trailingAnchor() { return LayoutAnchors::trailing(this); }
    NSLayoutXAxisAnchor leftAnchor() { return LayoutAnchors::left(this); }
    NSLayoutXAxisAnchor rightAnchor() { return LayoutAnchors::right(this); }
    NSLayoutXAxisAnchor centerXAnchor() { return LayoutAnchors::centerX(this); }
    NSLayoutYAxisAnchor topAnchor() { return LayoutAnchors::top(this); }
    NSLayoutYAxisAnchor bottomAnchor() { return LayoutAnchors::bottom(this); }
    NSLayoutYAxisAnchor centerYAnchor() { return LayoutAnchors::centerY(this); }
    NSLayoutYAxisAnchor firstBaselineAnchor() { return LayoutAnchors::firstBaseline(this); }
    NSLayoutYAxisAnchor lastBaselineAnchor() { return LayoutAnchors::lastBaseline(this); }
    NSLayoutDimension widthAnchor() { return LayoutAnchors::width(this); }
    NSLayoutDimension heightAnchor() { return LayoutAnchors::height(this); }
    // Distances of the text baselines from the top and bottom edges (0 for views without text).
    virtual CGFloat firstBaselineOffsetFromTop() const { return 0; }
    virtual CGFloat lastBaselineOffsetFromBottom() const { return 0; }
    // Views whose intrinsic height follows their width (wrapping text) are measured again at the
    // width the engine gave them.
    virtual bool intrinsicContentSizeDependsOnWidth() const { return false; }
    CGFloat layoutWidthHint() const { return layoutWidthHint_; }

    const std::vector<NSLayoutConstraintPtr>& constraints() const { return constraints_; }
    void addConstraint(const NSLayoutConstraintPtr& constraint);
    void addConstraints(const std::vector<NSLayoutConstraintPtr>& constraints);
    void removeConstraint(const NSLayoutConstraintPtr& constraint);
    void removeConstraints(const std::vector<NSLayoutConstraintPtr>& constraints);

    const std::vector<std::shared_ptr<UILayoutGuide>>& layoutGuides() const { return guides_; }
    void addLayoutGuide(const std::shared_ptr<UILayoutGuide>& guide);
    void removeLayoutGuide(const UILayoutGuide& guide);
    UILayoutGuide& layoutMarginsGuide();
    UILayoutGuide& safeAreaLayoutGuide();
    // The part of the view the on-screen keyboard covers; while the keyboard is down, the part
    // below the safe area. Its top is what content sits on to stay above the keyboard.
    UILayoutGuide& keyboardLayoutGuide();
    bool hasKeyboardLayoutGuide() const { return keyboardGuide_ != nullptr; }

    virtual void updateConstraints() {}
    void setNeedsUpdateConstraints();
    bool needsUpdateConstraints() const { return needsUpdateConstraints_; }
    void updateConstraintsIfNeeded();

    // The size the subtree's constraints give when the receiver's size is pulled toward target
    // at the given priorities (fitting level: as small as possible).
    CGSize systemLayoutSizeFittingSize(CGSize target, UILayoutPriority horizontal, UILayoutPriority vertical) const;

    UIView* layoutContainer() const override { return parent_; }
    UIView* asView() override { return this; }
    std::weak_ptr<LayoutItem> weakLayoutItem() override { return weak_from_this(); }

    UILayoutPriority contentHuggingPriority(UILayoutConstraintAxis axis) const;
    void setContentHuggingPriority(UILayoutPriority p, UILayoutConstraintAxis axis);
    UILayoutPriority contentCompressionResistancePriority(UILayoutConstraintAxis axis) const;
    void setContentCompressionResistancePriority(UILayoutPriority p, UILayoutConstraintAxis axis);

    // Safe area: the part of the window's safe area insets that overlaps the receiver, plus the
    // additional insets of the controller whose view it is.
    virtual UIEdgeInsets safeAreaInsets() const;
    virtual void safeAreaInsetsDidChange() {}
    // Read through the margin hooks (see UIKitHooks).
    UIEdgeInsets layoutMargins() const;
    void setLayoutMargins(const UIEdgeInsets& margins);
    NSDirectionalEdgeInsets directionalLayoutMargins() const;
    void setDirectionalLayoutMargins(const NSDirectionalEdgeInsets& margins);
    bool insetsLayoutMarginsFromSafeArea() const { return insetsMarginsFromSafeArea_; }
    void setInsetsLayoutMarginsFromSafeArea(bool insets);
    bool preservesSuperviewLayoutMargins() const { return preservesSuperviewMargins_; }
    void setPreservesSuperviewLayoutMargins(bool preserves);
    virtual void layoutMarginsDidChange() {}
    // The rectangle inside the margins (and the safe area when the margins are measured from it).
    CGRect layoutMarginsFrame() const;
    CGRect safeAreaFrame() const;

    // Traits: the view's own override on top of its superview's (or window's) collection.
    UITraitCollection traitCollection() const;
    UIUserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(UIUserInterfaceStyle style);
    virtual void traitCollectionDidChange(const std::optional<UITraitCollection>& /*previous*/) {}
    // The receiver's collection when its superview's (or, for a root, its base) is the one given.
    UITraitCollection traitCollectionUnder(const UITraitCollection& parentTraits) const;
    // Recomputes the collection of the receiver's subtree and tells every view (and the
    // controller owning it) whose collection changed.
    void updateTraitsIfNeeded();

    // Custom drawing over the background, in the receiver's bounds coordinates. This one draws
    // nothing, and notes that views of the receiver's class draw nothing: an override never calls it.
    virtual void draw(CGContext& context, const CGRect& rect) const;
    // Told by a painter, before it paints the subviews, which part of the bounds its picture can
    // show: a view that makes its subviews only for what is seen (a long grid) makes those there.
    virtual void prepareContent(const CGRect& /*shownRect*/) {}
    // Tells the window's next frame that what draw() shows has changed.
    void setNeedsDisplay();
    // Changes whenever what draw() shows may have changed: after setNeedsDisplay, and in views that
    // draw from plain fields, when one of those differs. Two views never share a version.
    virtual std::uint64_t contentVersion() const { return contentVersion_; }
    // As setNeedsDisplay, for a change within a rectangle of the bounds (a caret's blink). Such
    // changes add up until the next frame.
    void setNeedsDisplayInRect(const CGRect& rect);
    // Where what draw() shows changed since the content version `since`, when that is known: every
    // change since was a setNeedsDisplayInRect. A few rectangles: more are merged.
    std::optional<std::vector<CGRect>> displayChangeSince(std::uint64_t since) const;
    // What draw() shows, for frames that draw again only what changed: nothing (a plain view), a
    // drawing that stays where it is when the bounds change size (its content version tells the
    // rest), or one that follows their size. Unless a class says otherwise, its views draw nothing
    // once one of them was seen to draw with this class's draw(), and follow their size until then.
    enum class OwnDrawing { none, stays, followsSize };
    virtual OwnDrawing ownDrawing() const;

    // Asked before a recogniser attached to this view leaves the possible state.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& /*recognizer*/) { return true; }

    // The extra actions assistive technologies offer on the view.
    std::vector<std::shared_ptr<UIAccessibilityCustomAction>> accessibilityCustomActions;

    // Interactions (context menus) attached to this view.
    void addInteraction(const std::shared_ptr<UIInteraction>& interaction);
    void removeInteraction(const UIInteraction& interaction);
    const std::vector<std::shared_ptr<UIInteraction>>& interactions() const { return interactions_; }

    // Gesture recognisers attached to this view.
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const UIGestureRecognizer& recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // The controller whose root view this is.
    UIViewController* viewController() const { return viewController_; }
    UIResponder* nextResponder() const override;

    void endEditing();

    // Animations: the body runs at once, so model values take their end state; the completion
    // runs when the animation would end on the animation clock, always with true. In a window on
    // the stepped clock, what the body changed moves there on screen (UIViewPresentation).
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    static void animate(double duration, Animations animations, Completion completion = {});
    static void animate(double duration, double delay, UIViewAnimationOptions options, Animations animations,
                        Completion completion = {});
    static void animateSpring(double duration, double delay, CGFloat dampingRatio, CGFloat initialVelocity,
                              UIViewAnimationOptions options, Animations animations, Completion completion = {});
    static void transition(UIView& view, double duration, UIViewAnimationOptions options, Animations animations,
                           Completion completion = {});
    static void performWithoutAnimation(const Animations& actions);
    // Inside an animation body (tests and views that pick a different path when animated).
    static bool isInAnimationBlock();
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

protected:
    // A subview was shown or hidden (a stack view arranges its views again before the next solve).
    virtual void subviewHiddenChanged(const UIView& /*subview*/) {}
    // For subclasses with their own layer class (gradient or shape layer).
    UIView(const CGRect& frame, std::shared_ptr<CALayer> layer);
    // Windows are roots of their tree.
    void setWindowForSubtree(UIWindow* window);
    // As setNeedsDisplayInRect, for a change that began at content version `since` (fields the
    // version reads changed first).
    void setNeedsDisplayInRect(const CGRect& rect, std::uint64_t since);

private:
    friend class UIViewController;
    friend class UIWindow;
    friend class NSLayoutConstraint;
    friend class LayoutEngine;
    friend class ViewFlexLayout;

    // What the flexbox layout (ViewFlexLayout) has to look at again since it last did: subviews
    // that changed, from which index, and frames set outside a layout pass. Each mark on a view is
    // also noted on its ancestors, up to the first that has it already.
    struct FlexMarks {
        bool subviewsChanged = true;
        bool descendantChanged = true;
        std::size_t firstChangedSubview = 0;
        bool moved = false;
        bool descendantMoved = false;
    };
    void noteSubviewsChanged(std::size_t from);
    void noteFrameChanged();
    // Layout passes under way: frames they set are theirs.
    static int layoutDepth;

    void noteAnimatableChange() const {
        if (detail::openAnimationCaptures > 0) [[unlikely]]
            detail::captureBeforeChange(*this);
    }
    void insertSubviewAt(const std::shared_ptr<UIView>& view, std::size_t index);
    void notifyWillMoveToWindow(UIWindow* window);
    void deactivateConstraintsCrossing();
    void detachFromSuperview(bool notify);
    CGAffineTransform transformToSuperview() const;
    CGAffineTransform transformToRoot() const;
    void applyAutoresizing(CGSize oldSize);
    void layoutSubtree();
    void deliverTraitChanges(const UITraitCollection& parentTraits);

    struct BoundsObservers;
    std::shared_ptr<BoundsObservers> boundsObservers_;
    CGRect bounds_;
    CGPoint center_;
    CGAffineTransform transform_;
    CGFloat alpha_ = 1;
    bool hidden_ = false;
    // Known to draw nothing of its own (see ownDrawing); set where it is painted.
    mutable std::atomic<bool> drawsNothing_{false};
    static inline std::uint64_t shownChanges_ = 0;
    static inline std::uint64_t layoutPasses_ = 0;
    static inline std::uint64_t placeChanges_ = 0;
    mutable bool shownChanged_ = true;
    mutable bool shownChangedBelow_ = false;
    std::uint64_t contentVersion_;
    // The setNeedsDisplayInRect calls since the last full change, in their order: the content
    // versions before and after each, and its rectangle.
    struct DisplayChange {
        std::uint64_t from = 0, to = 0;
        CGRect rect;
    };
    std::vector<DisplayChange> displayChanges_;
    std::optional<UIColor> backgroundColor_;
    std::optional<UIColor> tintColor_;
    UIViewContentMode contentMode_ = UIViewContentMode::scaleToFill;
    std::shared_ptr<CALayer> layer_;
    bool userInteractionEnabled_ = true;
    int tag_ = 0;

    UIView* parent_ = nullptr;  // cleared by the superview when it goes
    std::vector<std::shared_ptr<UIView>> subviews_;
    UIWindow* window_ = nullptr;
    UIViewController* viewController_ = nullptr;

    bool needsLayout_ = true;
    // A view below needs layout: passes skip subtrees without it.
    bool descendantNeedsLayout_ = false;
    FlexMarks flexMarks_;
    bool translatesAutoresizing_ = true;
    UILayoutPriority hugging_[2] = {UILayoutPriorityDefaultLow, UILayoutPriorityDefaultLow};
    UILayoutPriority compression_[2] = {UILayoutPriorityDefaultHigh, UILayoutPriorityDefaultHigh};
    UIEdgeInsets layoutMargins_{8, 8, 8, 8};
    bool insetsMarginsFromSafeArea_ = true;
    bool preservesSuperviewMargins_ = false;

    UIUserInterfaceStyle overrideStyle_ = UIUserInterfaceStyle::unspecified;
    std::optional<UITraitCollection> lastTraits_;

    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;
    std::vector<std::shared_ptr<UIInteraction>> interactions_;

    std::vector<NSLayoutConstraintPtr> constraints_;
    std::vector<std::shared_ptr<UILayoutGuide>> guides_;
    std::shared_ptr<UILayoutGuide> marginsGuide_;
    std::shared_ptr<UILayoutGuide> safeAreaGuide_;
    std::shared_ptr<UILayoutGuide> keyboardGuide_;
    bool needsUpdateConstraints_ = true;
    // This view or one below it needs its constraints updated: a pass skips the other subtrees.
    bool subtreeNeedsUpdateConstraints_ = true;
    void noteSubtreeNeedsUpdateConstraints();
    // This view or one below it has constraints installed or a frame from the constraint solver:
    // the layout engine's walks skip the other subtrees. Set on every ancestor; cleared by the
    // engine's walk where it finds neither.
    bool subtreeInLayoutEngine_ = false;
    void noteSubtreeInLayoutEngine();
    CGFloat layoutWidthHint_ = 0;
    std::unique_ptr<LayoutEngine> engine_;
    bool inLayoutPass_ = false;

protected:
    // Base traits of a root view (a window answers from its screen and scene).
    virtual UITraitCollection rootTraitCollection() const;
};

}  // namespace UIKit
