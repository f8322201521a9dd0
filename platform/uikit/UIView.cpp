/*
 * Keeps a tree of views and turns changes to geometry, order, constraints, margins and traits into
 * marks that later passes pick up. Setters store a value and mark the path towards the root;
 * layoutIfNeeded climbs to the root, solves constraints with the engine held there and walks down
 * the marked subtrees. Superviews share ownership of their subviews, while pointers back up, to a
 * superview, window or owner, are raw and are cleared when the link ends. Upward marking stops at
 * the first ancestor already marked, so a marked view must have marked ancestors; insertSubviewAt
 * restores that rule for a subtree that arrives with marks.
 */
#include "platform/uikit/UIView.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <array>
#include <atomic>
#include <cstdint>
#include <typeinfo>

#include "platform/concurrency/MainActor.hpp"

#include "platform/uikit/LayoutEngine.hpp"
#include "platform/uikit/detail/FlexChangeNotes.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UIInteraction.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UIKitHooks.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace UIKit {

namespace {
// Versions of drawn content come from one count, so that a new view never repeats an old one's.
std::uint64_t nextContentVersion() {
    // Counted up before it is returned, so the first version handed out is 1.
    static std::uint64_t last = 0;
    return ++last;
}
}  // namespace

UIView::UIView(const CGRect& frame) : UIView(frame, std::make_shared<CALayer>()) {}

UIView::UIView(const CGRect& frame, std::shared_ptr<CALayer> layer)
    : contentVersion_(nextContentVersion()), layer_(std::move(layer)) {
    // A null layer is replaced by a plain one, so the constructor and destructor can use layer_
    // without a check.
    if (!layer_) layer_ = std::make_shared<CALayer>();
    layer_->view_ = this;
    setFrame(frame);
}

// Subviews, constraints, guides and interactions can outlive the view, as others may share
// ownership of them. Each one's raw pointer back to this view is therefore cleared here.
UIView::~UIView() {
    LayoutEngine::noteInputsOf(*this);
    ViewFlexLayout::forget(*this);
    layer_->view_ = nullptr;
    for (auto& c : constraints_) c->installedOn_ = nullptr;
    for (auto& g : guides_) g->owner_ = nullptr;
    for (auto& i : interactions_) i->view_ = nullptr;
    // The parent link is cut before the window is cleared, so callbacks run by setWindowForSubtree
    // find no way up to the view being destroyed. A subview that lives on becomes the root of its
    // own tree.
    for (auto& sub : subviews_) {
        sub->parent_ = nullptr;
        sub->setWindowForSubtree(nullptr);
    }
    if (isFirstResponder()) resignFirstResponder();
}

// MARK: geometry

CGRect UIView::frame() const {
    // The rectangle is laid round the origin because the transform acts about the view's centre.
    // Bounds of 100 by 40 with centre (60, 30) give (-50, -20, 100, 40), and untransformed the
    // frame (10, 10, 100, 40). The bounds origin plays no part.
    const CGRect local{-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width, bounds_.size.height};
    return transform_.apply(local).offsetBy(center_.x, center_.y);
}

// The frame is not stored but split into centre and bounds size: (10, 10, 100, 40) becomes centre
// (60, 30) and size 100 by 40. frame() puts it together again.
void UIView::setFrame(const CGRect& frame) {
    noteAnimatableChange();
    const CGRect f = frame.standardized();
    const CGPoint center{f.midX(), f.midY()};
    if (center != center_) {
        center_ = center;
        noteFrameChanged();
        noteShownChange();
        notePlaceChange();
    }
    // Under a transform the frame is only the box round the transformed view, so its size says
    // nothing usable about the bounds and just the centre moves. The bounds origin is kept, so
    // setting a frame does not undo scrolling.
    if (transform_.isIdentity()) setBounds({bounds_.origin, f.size});
}

void UIView::setCenter(CGPoint center) {
    if (center == center_) return;
    noteAnimatableChange();
    center_ = center;
    noteFrameChanged();
    noteShownChange();
    notePlaceChange();
}

void UIView::setTransform(const CGAffineTransform& t) {
    if (t == transform_) return;
    noteAnimatableChange();
    transform_ = t;
    noteFrameChanged();
    noteShownChange();
    notePlaceChange();
}

// Counts the layout calls in progress over all views, nested ones included. Above zero, frame
// changes come from layout itself and noteFrameChanged leaves them out.
int UIView::layoutDepth = 0;

// Marks the view as moved and its ancestors as holding a moved view. The walk can stop at a marked
// ancestor because the walk that marked it went on upwards from there.
void UIView::noteFrameChanged() {
    if (layoutDepth > 0 || flexMarks_.moved) return;
    flexMarks_.moved = true;
    for (UIView* v = parent_; v && !v->flexMarks_.descendantMoved; v = v->parent_)
        v->flexMarks_.descendantMoved = true;
}

// The argument is the lowest index at which the list may now differ. Several changes keep the
// smallest: a removal at 5 followed by an insertion at 2 leaves 2.
void UIView::noteSubviewsChanged(std::size_t from) {
    LayoutEngine::noteInputsOf(*this);
    noteShownChange();
    notePlaceChange();
    flexMarks_.subviewsChanged = true;
    flexMarks_.firstChangedSubview = std::min(flexMarks_.firstChangedSubview, from);
    UIView* child = this;
    for (UIView* v = parent_; v; child = v, v = v->parent_) {
        // Noted before the early stop, so an ancestor that is already marked still learns of a
        // second changed branch below it.
        detail::noteFlexChildChanged(*v, *child);
        if (v->flexMarks_.descendantChanged) break;
        v->flexMarks_.descendantChanged = true;
    }
}

// The view's own flag makes layoutSubtree call its layoutSubviews; the ancestors' flags only lead
// the pass down to it. Without them the pass would skip the branch.
void UIView::setNeedsLayout() {
    Concurrency::MainActor::assertIsolated();
    needsLayout_ = true;
    for (UIView* v = parent_; v && !v->descendantNeedsLayout_; v = v->parent_)
        v->descendantNeedsLayout_ = true;
}

// Ids only grow and are not reused, so ending an old observation cannot remove a handler added
// later. The list is shared so that an observation can hold it weakly and outlive the view.
struct UIView::BoundsObservers {
    std::uint64_t nextId = 0;
    std::vector<std::pair<std::uint64_t, std::function<void(const CGRect&)>>> handlers;
};

NSKeyValueObservation UIView::observeBounds(std::function<void(const CGRect&)> handler) {
    if (!handler) return {};
    if (!boundsObservers_) boundsObservers_ = std::make_shared<BoundsObservers>();
    const std::uint64_t id = ++boundsObservers_->nextId;
    boundsObservers_->handlers.emplace_back(id, handler);
    std::weak_ptr<BoundsObservers> weak = boundsObservers_;
    // The first call comes after registration and passes the present bounds, so a handler that
    // changes the bounds here is told of that change as well.
    handler(bounds_);
    return NSKeyValueObservation([weak, id] {
        if (auto observers = weak.lock())
            std::erase_if(observers->handlers, [id](const auto& h) { return h.first == id; });
    });
}

// A new origin alone changes what is shown and where. Only a new size also asks for layout and
// resizes the subviews, using the old size to work out the difference. Observers are told last,
// when the subviews have their autoresized frames.
void UIView::setBounds(const CGRect& bounds) {
    noteAnimatableChange();
    const CGRect old = bounds_;
    bounds_ = bounds;
    if (old != bounds) {
        noteShownChange();
        notePlaceChange();
    }
    if (old.size != bounds.size) {
        noteFrameChanged();
        setNeedsLayout();
        applyAutoresizing(old.size);
    }
    if (!boundsObservers_ || old == bounds) return;
    // A handler may end observations (its own too) while the others are told.
    auto observers = boundsObservers_;
    // The ids are taken first and each is looked up again before its call. A handler ended by an
    // earlier one is skipped, and one added meanwhile is not called in this round.
    std::vector<std::uint64_t> ids;
    for (const auto& h : observers->handlers) ids.push_back(h.first);
    for (const auto id : ids) {
        auto it = std::find_if(observers->handlers.begin(), observers->handlers.end(),
                               [id](const auto& h) { return h.first == id; });
        if (it == observers->handlers.end()) continue;
        // A copy is called, because a handler that ends its own observation erases the stored
        // function while it is still running.
        auto handler = it->second;
        // Passes the stored bounds rather than the argument, so if an earlier handler changed them
        // again the later ones get the newest value.
        handler(bounds_);
    }
}

// Shares the change in size equally among the flexible parts of each axis. If the width grows from
// 100 to 160 and a subview has flexible width and right margin, its width gains 30 and the other
// 30 is left as margin on the right.
void UIView::applyAutoresizing(CGSize old) {
    if (!autoresizesSubviews) return;
    const CGFloat dw = bounds_.size.width - old.width, dh = bounds_.size.height - old.height;
    for (auto& sub : subviews_) {
        const auto m = sub->autoresizingMask;
        // Subviews that do not translate their mask are placed by constraints, and layoutSubviews
        // gives them their frames.
        if (m == UIViewAutoresizing::none || !sub->translatesAutoresizing_) continue;
        CGRect f = sub->frame();
        auto distribute = [](CGFloat delta, bool flexLead, bool flexSize, bool flexTrail, CGFloat& origin, CGFloat& size) {
            const int parts = int(flexLead) + int(flexSize) + int(flexTrail);
            // With nothing flexible the leading edge and the size stay, so the whole change ends
            // up on the trailing side. This also avoids dividing by zero.
            if (parts == 0) return;
            const CGFloat share = delta / parts;
            if (flexLead) origin += share;
            if (flexSize) size += share;
        };
        distribute(dw, contains(m, UIViewAutoresizing::flexibleLeftMargin), contains(m, UIViewAutoresizing::flexibleWidth),
                   contains(m, UIViewAutoresizing::flexibleRightMargin), f.origin.x, f.size.width);
        distribute(dh, contains(m, UIViewAutoresizing::flexibleTopMargin), contains(m, UIViewAutoresizing::flexibleHeight),
                   contains(m, UIViewAutoresizing::flexibleBottomMargin), f.origin.y, f.size.height);
        // A share can be larger than the size it shrinks: width 10 with a share of -30 would be
        // -20, which setFrame would turn into a 20 wide rectangle further left.
        f.size.width = std::max(0.0, f.size.width);
        f.size.height = std::max(0.0, f.size.height);
        sub->setFrame(f);
    }
}

void UIView::setAlpha(CGFloat alpha) {
    noteAnimatableChange();
    // Compared after clamping, so setting 1.5 on a view whose alpha is already 1 counts as no
    // visible change.
    if (std::clamp(alpha, 0.0, 1.0) != alpha_) {
        noteShownChange();
        notePlaceChange();
    }
    alpha_ = std::clamp(alpha, 0.0, 1.0);
}

// The nearest colour set on the view or an ancestor wins. It is looked up on each call, so a
// change higher up needs no copying down.
UIColor UIView::tintColor() const {
    for (const UIView* v = this; v; v = v->parent_)
        if (v->tintColor_) return *v->tintColor_;
    return UIColor::systemBlue();
}

// The new version number is what marks the drawn content as out of date; layout is not touched.
void UIView::setNeedsDisplay() {
    contentVersion_ = nextContentVersion();
    noteShownChange();
}

// The version is read as an argument, before the call below moves it on, so the new change joins
// the end of the last one.
void UIView::setNeedsDisplayInRect(const CGRect& rect) { setNeedsDisplayInRect(rect, contentVersion()); }

// Keeps a chain of changes, each with a rectangle and the versions before and after it.
// displayChangeSince can only add up rectangles while each link starts where the one before ended.
void UIView::setNeedsDisplayInRect(const CGRect& rect, std::uint64_t since) {
    // Kept apart until there are more than the damage would keep apart.
    constexpr std::size_t kKept = 6;
    setNeedsDisplay();
    // Another change without a rectangle has come in between, so the older rectangles no longer
    // cover all that differs and the chain starts afresh.
    if (!displayChanges_.empty() && displayChanges_.back().to != since) displayChanges_.clear();
    displayChanges_.push_back({since, contentVersion(), rect});
    // The seventh link makes the two oldest into one: 1 to 2 and 2 to 3 become 1 to 3 with the
    // union of their rectangles. A painter still at version 2 then finds no link and gets no
    // partial answer.
    if (displayChanges_.size() > kKept) {
        displayChanges_[1].from = displayChanges_[0].from;
        displayChanges_[1].rect = displayChanges_[0].rect.unionWith(displayChanges_[1].rect);
        displayChanges_.erase(displayChanges_.begin());
    }
}

namespace {
// The classes whose draw() is the plain view's: their views draw nothing of their own. A class is
// known by the type its views' vtable names; painters on any thread add and look up classes without a
// lock. Should the table fill, the classes left out are drawn by their size, as before they were seen.
constexpr unsigned kPlainClassBits = 10;
// There are 1024 slots, and a null one is free. Entries are not removed, which is what lets a
// search stop at the first free slot.
std::array<std::atomic<const std::type_info*>, std::size_t{1} << kPlainClassBits> plainClasses{};

// Takes the top 10 bits of the 64-bit product, so the result lies between 0 and 1023. Addresses of
// aligned objects share their low bits; multiplying first makes the differing bits count in the
// top ones.
std::size_t plainClassSlot(const std::type_info* type) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >>
                                    (64 - kPlainClassBits));
}

// Starts at the type's own slot and tries the following ones, wrapping round at the end. Relaxed
// loads are enough, as only the pointer's value is compared and nothing is read through it.
bool isPlainClass(const std::type_info* type) {
    for (std::size_t i = 0, slot = plainClassSlot(type); i < plainClasses.size();
         ++i, slot = (slot + 1) % plainClasses.size()) {
        const std::type_info* held = plainClasses[slot].load(std::memory_order_relaxed);
        if (held == type) return true;
        if (!held) return false;
    }
    return false;
}

void notePlainClass(const std::type_info* type) {
    for (std::size_t i = 0, slot = plainClassSlot(type); i < plainClasses.size();
         ++i, slot = (slot + 1) % plainClasses.size()) {
        const std::type_info* expected = nullptr;
        // Claims the slot only if it is free. On failure the exchange puts the holder into the
        // expected value, so the second test sees whether this same type is already there;
        // otherwise the next slot is tried.
        if (plainClasses[slot].compare_exchange_strong(expected, type, std::memory_order_relaxed) ||
            expected == type)
            return;
    }
}
}  // namespace

// Reaching this body is how a class is learned to draw nothing. The type recorded is the object's
// actual one, so a subclass that inherits draw() is entered under its own name. The view's flag
// spares later calls the table.
void UIView::draw(CGContext& /*context*/, const CGRect& /*rect*/) const {
    if (drawsNothing_.load(std::memory_order_relaxed)) return;
    drawsNothing_.store(true, std::memory_order_relaxed);
    notePlainClass(&typeid(*this));
}

// A class that draws by its size and says nothing still has its views drawn again whole as they grow.
UIView::OwnDrawing UIView::ownDrawing() const {
    // The view's own flag is the quick answer. The table lets a new view of a known class answer
    // before it was ever drawn, and the result is then kept in the flag.
    if (drawsNothing_.load(std::memory_order_relaxed)) return OwnDrawing::none;
    if (!isPlainClass(&typeid(*this))) return OwnDrawing::followsSize;
    drawsNothing_.store(true, std::memory_order_relaxed);
    return OwnDrawing::none;
}

// Gives the rectangles changed from a version up to now, or nullopt if they cannot be told. With
// links 4 to 5 and 5 to 7 and content at 7, asking since 4 gives both rectangles, since 5 the
// second, and since 6 nullopt. Versions can skip because all views share one count.
std::optional<std::vector<CGRect>> UIView::displayChangeSince(std::uint64_t since) const {
    // If the last link does not end at the present version, a change without a rectangle came
    // after it and the chain cannot describe the difference.
    if (displayChanges_.empty() || displayChanges_.back().to != contentVersion()) return std::nullopt;
    for (std::size_t i = 0; i < displayChanges_.size(); ++i) {
        if (displayChanges_[i].from != since) continue;
        std::vector<CGRect> rects;
        for (std::size_t j = i; j < displayChanges_.size(); ++j) rects.push_back(displayChanges_[j].rect);
        return rects;
    }
    return std::nullopt;
}

void UIView::setTintColor(std::optional<UIColor> color) {
    tintColor_ = std::move(color);
    // What a view draws in its tint changes with it.
    std::function<void(UIView&)> notify = [&](UIView& v) {
        v.setNeedsDisplay();
        v.tintColorDidChange();
        // Subviews with a tint of their own are passed over with all below them, as the colour
        // they inherit from has not changed.
        for (auto& s : v.subviews_)
            if (!s->tintColor_) notify(*s);
    };
    notify(*this);
}

// Looks at the view itself, then depth first through the subviews from back to front, so the first
// match in that order wins when tags repeat.
std::shared_ptr<UIView> UIView::viewWithTag(int tag) {
    if (tag_ == tag) return shared_from_this();
    for (auto& s : subviews_)
        if (auto found = s->viewWithTag(tag)) return found;
    return nullptr;
}

// MARK: tree

void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubviewAt(view, subviews_.size()); }

void UIView::insertSubview(const std::shared_ptr<UIView>& view, std::size_t index) { insertSubviewAt(view, index); }

// An unknown sibling puts the view in front of all others. The index is the sibling's present one;
// insertSubviewAt corrects it if the view already sits earlier in the same list.
void UIView::insertSubviewBelow(const std::shared_ptr<UIView>& view, const UIView& sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == &sibling; });
    if (it == subviews_.end()) return addSubview(view);
    insertSubviewAt(view, static_cast<std::size_t>(it - subviews_.begin()));
}

void UIView::insertSubviewAbove(const std::shared_ptr<UIView>& view, const UIView& sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == &sibling; });
    if (it == subviews_.end()) return addSubview(view);
    insertSubviewAt(view, static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

// Does all insertions, both reordering within this view and moving in from elsewhere. The order
// matters: notices of the move first, then the links, then the marks that came with the subtree,
// and only then the callbacks, window and traits that rely on them.
void UIView::insertSubviewAt(const std::shared_ptr<UIView>& view, std::size_t index) {
    Concurrency::MainActor::assertIsolated();
    if (!view) return;
    // A view inside itself would make the tree a circle: the caller's fault, stopped where it is made.
    const bool makesCircle = view.get() == this || isDescendant(*view);
    assert(!makesCircle && "a view cannot become a subview of itself or of one of its descendants");
    // Where assertions are compiled out, the request is ignored and the tree stays as it was.
    if (makesCircle) return;
    auto keep = view;  // the view may be owned only by its old superview
    if (view->parent_ == this) {
        // Reordering among siblings: no move callbacks. Views are mostly moved to the end, so the
        // search starts there.
        const auto found = std::find(subviews_.rbegin(), subviews_.rend(), view);
        // Turns the reverse position into an index: in a list of four, a view found at once at the
        // end gives 4 - 0 - 1 = 3.
        const auto oldIndex = static_cast<std::size_t>(subviews_.rend() - found) - 1;
        // The index counts positions before the view is taken out. Moving B from 1 to 3 in A B C D
        // lowers the index to 2; without B the list is A C D, and the result A C B D has B right
        // before D, as asked.
        if (index > oldIndex) --index;
        index = std::min(index, subviews_.size() - 1);
        if (index == oldIndex) return;
        subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(oldIndex));
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
        noteSubviewsChanged(std::min(index, oldIndex));
        return;
    }
    view->willMoveToSuperview(this);
    // Sent while window_ still holds the old window, because notifyWillMoveToWindow compares old
    // and new to see whether visibility changes.
    if (view->window_ != window_) view->notifyWillMoveToWindow(window_);
    view->detachFromSuperview(false);
    // Limited only now, since the callbacks and the detaching above may have changed this list.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->parent_ = this;
    view->noteShownChange();
    if (view->subtreeInLayoutEngine_) {
        // The marking walk stops at the first marked view. Clearing this flag first makes it start
        // here even if this view was marked already.
        subtreeInLayoutEngine_ = false;  // marked again with every ancestor
        noteSubtreeInLayoutEngine();
    }
    if (view->subtreeNeedsUpdateConstraints_) {
        subtreeNeedsUpdateConstraints_ = false;  // marked again with every ancestor
        noteSubtreeNeedsUpdateConstraints();
    }
    noteSubviewsChanged(index);
    // Frames the view's subtree still has to get from the layout are asked for by its new ancestors.
    if (view->flexMarks_.moved || view->flexMarks_.descendantMoved)
        for (UIView* v = this; v && !v->flexMarks_.descendantMoved; v = v->parent_)
            v->flexMarks_.descendantMoved = true;
    setNeedsLayout();
    view->setNeedsLayout();
    view->didMoveToSuperview();
    didAddSubview(*view);
    // Comes after the superview callbacks, so didMoveToSuperview still sees the old window.
    view->setWindowForSubtree(window_);
    // Comes after the window is set, as a view without a window and without an earlier collection
    // is not given its traits.
    view->updateTraitsIfNeeded();
}

// The others keep their order: moving B in A B C D gives A C D B. Nothing before the view's old
// place changes, so that index is the one noted.
void UIView::bringSubviewToFront(const UIView& view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == &view; });
    if (it == subviews_.end()) return;
    noteSubviewsChanged(static_cast<std::size_t>(it - subviews_.begin()));
    std::rotate(it, it + 1, subviews_.end());
}

void UIView::sendSubviewToBack(const UIView& view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == &view; });
    if (it == subviews_.end()) return;
    // Each subview up to the old place moves by one, as when C in A B C D gives C A B D, so the
    // change starts at 0.
    noteSubviewsChanged(0);
    std::rotate(subviews_.begin(), it, it + 1);
}

void UIView::exchangeSubview(std::size_t a, std::size_t b) {
    if (a >= subviews_.size() || b >= subviews_.size()) return;
    noteSubviewsChanged(std::min(a, b));
    std::swap(subviews_[a], subviews_[b]);
}

namespace {
// Items that are not views are judged by the view that contains them. A missing item counts as
// outside here, and callers that want it otherwise test for null themselves.
bool itemInside(LayoutItem* item, const UIView& subtree) {
    if (!item) return false;
    UIView* v = item->asView() ? item->asView() : item->layoutContainer();
    return v && v->isDescendant(subtree);
}
}  // namespace

// Finds the constraints that would tie the leaving subtree to the rest of the tree. It looks both
// in the ancestors' lists and in those of the subtree, and must run while the parent links still
// exist.
void UIView::deactivateConstraintsCrossing() {
    std::vector<NSLayoutConstraintPtr> crossing;
    for (UIView* a = parent_; a; a = a->parent_)
        for (auto& c : a->constraints_) {
            const bool first = itemInside(c->firstItem(), *this), second = itemInside(c->secondItem(), *this);
            // For constraints held by an ancestor, one item inside and one outside means crossing.
            // One with a single item inside, such as a fixed width, goes too, since its holder
            // stays behind.
            if (first != second || (first && !c->secondItem())) {
                if (first || second) crossing.push_back(c);
            }
        }
    std::function<void(UIView&)> inner = [&](UIView& v) {
        for (auto& c : v.constraints_) {
            // Within the subtree a missing item counts as inside, so a fixed width held here
            // leaves with the view and stays active.
            const bool first = !c->firstItem() || itemInside(c->firstItem(), *this);
            const bool second = !c->secondItem() || itemInside(c->secondItem(), *this);
            if (!first || !second) crossing.push_back(c);
        }
        for (auto& s : v.subviews_) inner(*s);
    };
    inner(*this);
    // Constraints of the removed subtree that only involve it stay (their items are all inside).
    std::erase_if(crossing, [&](const NSLayoutConstraintPtr& c) {
        return itemInside(c->firstItem(), *this) && (!c->secondItem() || itemInside(c->secondItem(), *this)) &&
               c->installedOn_ && c->installedOn_->isDescendant(*this);
    });
    // Collected first and ended together, so that the lists are not walked while constraints are
    // being deactivated.
    NSLayoutConstraint::deactivate(crossing);
}

void UIView::removeFromSuperview() {
    if (!parent_) return;
    // The superview's list may be the last owner, so the view is kept alive until the callbacks
    // are done. Locking gives null, and does not throw, for a view no shared pointer owns.
    auto keep = weak_from_this().lock();
    // Must come before detaching, as inside and outside are told apart by walking up the tree.
    deactivateConstraintsCrossing();
    willMoveToSuperview(nullptr);
    if (window_) notifyWillMoveToWindow(nullptr);
    detachFromSuperview(true);
    didMoveToSuperview();
    // The window goes only after the parent link is cut, so the didMoveToWindow callbacks below
    // already see a detached subtree.
    setWindowForSubtree(nullptr);
}

// insertSubviewAt passes false, which leaves out willRemoveSubview on the old superview. A view
// without a superview is left as it is. The list is searched from the end, where views that come
// and go mostly sit.
void UIView::detachFromSuperview(bool notify) {
    UIView* parent = parent_;
    if (!parent) return;
    if (notify) parent->willRemoveSubview(*this);
    auto& list = parent->subviews_;
    const auto found =
        std::find_if(list.rbegin(), list.rend(), [this](const auto& s) { return s.get() == this; });
    if (found != list.rend()) {
        const auto index = static_cast<std::size_t>(list.rend() - found) - 1;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        parent->noteSubviewsChanged(index);
    }
    parent_ = nullptr;
    parent->setNeedsLayout();
}

// A view counts as its own descendant. The circle check, the constraint tests and endEditing rely
// on that.
bool UIView::isDescendant(const UIView& ancestor) const {
    for (const UIView* v = this; v; v = v->parent_)
        if (v == &ancestor) return true;
    return false;
}

namespace {
// While a controller's view moves, the controllers of nested views get their appearance calls
// forwarded by it instead of from their own views.
int gControllerMoveDepth = 0;

// Having no window and being in a hidden one count the same, so moving between the two begins no
// appearance transition.
bool isVisible(const UIWindow* w) { return w && !w->isHidden(); }
}  // namespace

void UIView::notifyWillMoveToWindow(UIWindow* window) {
    willMoveToWindow(window);
    // Only a change of visibility begins a transition; a move between two visible windows begins
    // none. Nested controllers are left out, as are moves made while a controller manages the
    // transition.
    if (viewController_ && gControllerMoveDepth == 0 && !UIViewController::inManagedTransition()) {
        if (isVisible(window) && !isVisible(window_)) viewController_->beginAppearanceTransition(true, false);
        else if (!isVisible(window) && isVisible(window_)) viewController_->beginAppearanceTransition(false, false);
    }
}

void UIView::setWindowForSubtree(UIWindow* window) {
    // Ends the walk for a subtree that is already there, so the callbacks do not run twice.
    if (window_ == window) return;
    // Given up while window_ still points to the window being left.
    if (window_ && !window && isFirstResponder()) resignFirstResponder();
    window_ = window;
    if (window && detail::openAnimationCaptures > 0) detail::noteArrivalInWindow(*this);
    // Raised only round the subviews, so controllers nested below skip their own appearance calls
    // while this view's controller still gets its own.
    if (viewController_) ++gControllerMoveDepth;
    for (auto& s : subviews_) {
        // The caller has told only the top view, so each view below gets its notice here, just
        // before its window changes.
        if (s->window_ != window) s->notifyWillMoveToWindow(window);
        s->setWindowForSubtree(window);
    }
    if (viewController_) --gControllerMoveDepth;
    // The subviews have moved by now, so the deepest views hear of the new window first.
    didMoveToWindow();
    if (auto& hook = UIKitHooks::shared().viewDidMoveToWindow) hook(*this);
    if (viewController_ && gControllerMoveDepth == 0 && !UIViewController::inManagedTransition())
        viewController_->endAppearanceTransition();
}

// MARK: hit testing and conversion

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, const UIEvent* event) {
    // Tested before the subviews are asked, so a hidden, disabled or nearly transparent view takes
    // its whole subtree out of hit testing.
    if (!userInteractionEnabled_ || hidden_ || alpha_ < 0.01) return nullptr;
    if (!pointInside(point, event)) return nullptr;
    // Later subviews lie in front, so the search runs from the end and the first hit is the
    // topmost one.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        // The inverse takes the point from this view's coordinates into the subview's, with its
        // scrolling and transform undone.
        const CGPoint p = sub->transformToSuperview().inverted().apply(point);
        if (auto hit = sub->hitTest(p, event)) return hit;
    }
    return shared_from_this();
}

bool UIView::pointInside(CGPoint point, const UIEvent*) const { return bounds_.contains(point); }

// Maps the receiver's bounds coordinates into its superview's.
CGAffineTransform UIView::transformToSuperview() const {
    // Moves the middle of the bounds to the origin, transforms, then moves to the centre. With
    // bounds (0, 50, 100, 40), no transform and centre (60, 30), the point (0, 50) goes to (-50,
    // -20) and then to (10, 10), the frame's corner.
    const CGPoint mid{bounds_.origin.x + bounds_.size.width / 2, bounds_.origin.y + bounds_.size.height / 2};
    return CGAffineTransform::translation(-mid.x, -mid.y).concatenating(transform_).concatenating(
        CGAffineTransform::translation(center_.x, center_.y));
}

// Maps into the root of the tree. A window's own frame is not applied: window coordinates
// are the window's bounds coordinates.
CGAffineTransform UIView::transformToRoot() const {
    CGAffineTransform t;
    for (const UIView* v = this; v; v = v->parent_) {
        if (!v->parent_) break;
        t = t.concatenating(v->transformToSuperview());
    }
    return t;
}

// Goes up to the root and down again, so both views need the same root for the result to mean
// anything. With a null view the result stays in root coordinates.
CGPoint UIView::convertPointTo(CGPoint point, const UIView* view) const {
    const CGPoint root = transformToRoot().apply(point);
    return view ? view->transformToRoot().inverted().apply(root) : root;
}

// The way back from convertPointTo: a null view means that the point is already in root
// coordinates.
CGPoint UIView::convertPointFrom(CGPoint point, const UIView* view) const {
    const CGPoint root = view ? view->transformToRoot().apply(point) : point;
    return transformToRoot().inverted().apply(root);
}

CGRect UIView::convertRectTo(const CGRect& rect, const UIView* view) const {
    const CGRect root = transformToRoot().apply(rect);
    return view ? view->transformToRoot().inverted().apply(root) : root;
}

CGRect UIView::convertRectFrom(const CGRect& rect, const UIView* view) const {
    const CGRect root = view ? view->transformToRoot().apply(rect) : rect;
    return transformToRoot().inverted().apply(root);
}

// MARK: layout

void UIView::layoutSubviews() {
    // Hands the solver's results to subviews placed by constraints. Those without a solved frame,
    // and those that use autoresizing masks, keep the frame they have.
    for (auto& s : subviews_) {
        if (s->translatesAutoresizing_ || !s->solvedFrame()) continue;
        s->setFrame(*s->solvedFrame());
    }
}

// Constraints are solved for the whole tree from its root, even when a view deep inside asks,
// because they can reach across subtrees. Without active constraints only this subtree is laid
// out.
void UIView::layoutIfNeeded() {
    // Nested calls find the depth above zero, so one outermost call counts as one pass.
    if (layoutDepth == 0) ++layoutPasses_;
    // Frames set by the constraint solver belong to the pass too.
    struct Pass {
        Pass() { ++layoutDepth; }
        ~Pass() { --layoutDepth; }
    } pass;
    UIView* root = this;
    while (root->parent_) root = root->parent_;
    // A call from within a running pass must not start the solver again; it only lays out what is
    // marked here.
    if (root->inLayoutPass_ || !LayoutEngine::anyActiveConstraints()) {
        layoutSubtree();
        return;
    }
    // Nothing the last pass read has changed: its frames still hold, unless laying the views out
    // changes what it reads (a stack view whose arranged views were hidden).
    if (root->engine_) root->updateConstraintsIfNeeded();
    if (root->engine_ && root->engine_->settled()) {
        root->engine_->placeMovedViews();
        root->inLayoutPass_ = true;
        root->layoutSubtree();
        root->inLayoutPass_ = false;
        // Asked a second time because the layout just done may have changed what the solver reads.
        // If so, the rounds below solve again.
        if (root->engine_->settled()) {
            // Catches marks that were set on this view again after the root's walk had passed it.
            if (root != this) layoutSubtree();
            return;
        }
    }
    root->inLayoutPass_ = true;
    if (!root->engine_) root->engine_ = std::make_unique<LayoutEngine>(*root);
    // Solving can change intrinsic sizes (wrapping text at its new width) and safe areas;
    // a few rounds settle them.
    for (int round = 0; round < 4; ++round) {
        root->updateConstraintsIfNeeded();
        // Read before solving, so that an input changed while solving or placing counts as new and
        // is not recorded as already settled.
        const std::uint64_t inputs = LayoutEngine::inputGeneration();
        const bool changed = root->engine_->update();
        // Read after solving, so the test at the end of the round sees only constraint changes
        // made by the layout in between.
        const int generation = LayoutEngine::generation();
        root->engine_->noteSettled(inputs);
        root->layoutSubtree();
        // Placing the views changed nothing the round read: another would solve the same.
        if (root->engine_->settled()) break;
        // Layout itself may change constraints (a stack view whose arranged views were hidden).
        if (!changed && generation == LayoutEngine::generation()) break;
    }
    root->engine_->reportRefused();
    root->inLayoutPass_ = false;
    if (root != this) layoutSubtree();
}

void UIView::addConstraint(const NSLayoutConstraintPtr& constraint) {
    if (!constraint || constraint->installedOn_ == this) return;
    // Takes the constraint off the view that held it before, so that it is not held in two lists.
    if (constraint->isActive()) constraint->setActive(false);
    constraints_.push_back(constraint);
    constraint->installedOn_ = this;
    noteSubtreeInLayoutEngine();
    constraint->markDirty();
}

void UIView::addConstraints(const std::vector<NSLayoutConstraintPtr>& constraints) {
    for (auto& c : constraints) addConstraint(c);
}

// Constraints installed on another view are ignored. The work is left to setActive, so removing
// and deactivating follow one path.
void UIView::removeConstraint(const NSLayoutConstraintPtr& constraint) {
    if (constraint && constraint->installedOn_ == this) constraint->setActive(false);
}

void UIView::removeConstraints(const std::vector<NSLayoutConstraintPtr>& constraints) {
    for (auto& c : constraints) removeConstraint(c);
}

void UIView::addLayoutGuide(const std::shared_ptr<UILayoutGuide>& guide) {
    if (!guide || guide->owner_ == this) return;
    // A guide has one owner at a time, so it leaves the old one before the new one is recorded.
    if (guide->owner_) guide->owner_->removeLayoutGuide(*guide);
    guide->owner_ = this;
    guides_.push_back(guide);
    LayoutEngine::noteInputsChanged();
}

void UIView::removeLayoutGuide(const UILayoutGuide& guide) {
    auto it = std::find_if(guides_.begin(), guides_.end(), [&](const auto& g) { return g.get() == &guide; });
    if (it == guides_.end()) return;
    (*it)->owner_ = nullptr;
    guides_.erase(it);
    LayoutEngine::noteInputsChanged();
}

// Made on first use and then kept, so repeated calls return the same guide and constraints made
// with it stay attached to one object. The other two standard guides work the same way.
UILayoutGuide& UIView::layoutMarginsGuide() {
    if (!marginsGuide_) {
        marginsGuide_ = std::make_shared<UILayoutGuide>(UILayoutGuide::Kind::layoutMargins);
        marginsGuide_->identifier = "UIViewLayoutMarginsGuide";
        addLayoutGuide(marginsGuide_);
    }
    return *marginsGuide_;
}

UILayoutGuide& UIView::safeAreaLayoutGuide() {
    if (!safeAreaGuide_) {
        safeAreaGuide_ = std::make_shared<UILayoutGuide>(UILayoutGuide::Kind::safeArea);
        safeAreaGuide_->identifier = "UIViewSafeAreaLayoutGuide";
        addLayoutGuide(safeAreaGuide_);
    }
    return *safeAreaGuide_;
}

UILayoutGuide& UIView::keyboardLayoutGuide() {
    if (!keyboardGuide_) {
        keyboardGuide_ = std::make_shared<UILayoutGuide>(UILayoutGuide::Kind::keyboard);
        keyboardGuide_->identifier = "UIViewKeyboardLayoutGuide";
        addLayoutGuide(keyboardGuide_);
    }
    return *keyboardGuide_;
}

// Layout is asked for as well, since the layout pass is what brings updateConstraints about.
void UIView::setNeedsUpdateConstraints() {
    needsUpdateConstraints_ = true;
    noteSubtreeNeedsUpdateConstraints();
    setNeedsLayout();
}

void UIView::noteSubtreeNeedsUpdateConstraints() {
    for (UIView* v = this; v && !v->subtreeNeedsUpdateConstraints_; v = v->parent_)
        v->subtreeNeedsUpdateConstraints_ = true;
    // An ancestor already marked has its own ancestors marked, up to the pass that clears them.
}

void UIView::noteSubtreeInLayoutEngine() {
    for (UIView* v = this; v && !v->subtreeInLayoutEngine_; v = v->parent_) v->subtreeInLayoutEngine_ = true;
}

void UIView::updateConstraintsIfNeeded() {
    if (!subtreeNeedsUpdateConstraints_) return;
    // Both flags are cleared before the work they stand for, so a request made from inside
    // updateConstraints is kept for the next round.
    subtreeNeedsUpdateConstraints_ = false;
    // Children first, as the platform does.
    const auto children = subviews_;
    for (auto& s : children) s->updateConstraintsIfNeeded();
    if (!needsUpdateConstraints_) return;
    needsUpdateConstraints_ = false;
    updateConstraints();
}

CGSize UIView::systemLayoutSizeFittingSize(CGSize target, UILayoutPriority horizontal,
                                           UILayoutPriority vertical) const {
    // Measuring is const to the caller, but pending constraint updates have to run first or the
    // size would come from old constraints.
    auto* self = const_cast<UIView*>(this);
    self->updateConstraintsIfNeeded();
    return LayoutEngine::fittingSize(*self, target, horizontal, vertical);
}

void UIView::layoutSubtree() {
    ++layoutDepth;
    if (needsLayout_) {
        // Cleared before layoutSubviews runs, so a view that asks for layout again from inside it
        // keeps the mark for a later pass.
        needsLayout_ = false;
        if (viewController_) viewController_->viewWillLayoutSubviews();
        layoutSubviews();
        if (viewController_) viewController_->viewDidLayoutSubviews();
    }
    // Subtrees where nothing needs layout are left alone; the subviews from the first that needs it
    // on are visited in order, so that one laid out because of an earlier sibling is met too.
    if (descendantNeedsLayout_) {
        // Tested only after the view's own layout, which often resizes subviews and so marks them.
        // Cleared before they are visited, so marks they set anew are not lost.
        descendantNeedsLayout_ = false;
        std::size_t first = 0;
        while (first < subviews_.size() && !subviews_[first]->needsLayout_ &&
               !subviews_[first]->descendantNeedsLayout_)
            ++first;
        // Copy: layoutSubviews of a child may change the list.
        const std::vector<std::shared_ptr<UIView>> children(
            subviews_.begin() + static_cast<std::ptrdiff_t>(first), subviews_.end());
        // An unmarked child returns at once, so visiting the rest of the list costs little.
        for (auto& s : children) s->layoutSubtree();
    }
    --layoutDepth;
}

// The superview is asked too, as it may place the view by this size. The solver is told only if
// constraints place the view.
void UIView::invalidateIntrinsicContentSize() {
    if (parent_) parent_->setNeedsLayout();
    setNeedsLayout();
    if (!translatesAutoresizing_) LayoutEngine::noteConstraintsChanged();
}

// The default answer is the present size, so sizeToFit resizes only views that give another.
CGSize UIView::sizeThatFits(CGSize) const { return bounds_.size; }

void UIView::sizeToFit() {
    const CGSize s = sizeThatFits(bounds_.size);
    const CGRect f = frame();
    setFrame({f.origin, s});
}


void UIView::setTranslatesAutoresizingMaskIntoConstraints(bool v) {
    if (translatesAutoresizing_ != v) LayoutEngine::noteInputsChanged();
    translatesAutoresizing_ = v;
    // The superview is asked for layout because its layoutSubviews is what places subviews under
    // constraints.
    if (parent_) parent_->setNeedsLayout();
}

UILayoutPriority UIView::contentHuggingPriority(UILayoutConstraintAxis axis) const {
    // The comparison serves as index: 1 for vertical, 0 for horizontal. The setters and the
    // compression priorities use the same order.
    return hugging_[axis == UILayoutConstraintAxis::vertical];
}
void UIView::setContentHuggingPriority(UILayoutPriority p, UILayoutConstraintAxis axis) {
    hugging_[axis == UILayoutConstraintAxis::vertical] = p;
    invalidateIntrinsicContentSize();
}
UILayoutPriority UIView::contentCompressionResistancePriority(UILayoutConstraintAxis axis) const {
    return compression_[axis == UILayoutConstraintAxis::vertical];
}
void UIView::setContentCompressionResistancePriority(UILayoutPriority p, UILayoutConstraintAxis axis) {
    compression_[axis == UILayoutConstraintAxis::vertical] = p;
    invalidateIntrinsicContentSize();
}

// Worked out anew on each call by asking up the tree, so there is no stored value to go stale.
UIEdgeInsets UIView::safeAreaInsets() const {
    UIEdgeInsets insets;
    // A view keeps out what its superview keeps out where it overlaps it: the window's edges, and a
    // bar or extra insets that a view controller's view above gave itself.
    if (parent_) {
        const UIEdgeInsets p = parent_->safeAreaInsets();
        const CGRect mine = transformToSuperview().apply(bounds_);
        const CGRect pb = parent_->bounds();
        // Only the part that reaches into the view counts. With 44 kept out at the top of the
        // superview, a view starting at 30 keeps out 14, and one starting at 60 gets -16, which
        // becomes 0.
        insets.top = std::max(0.0, p.top - (mine.minY() - pb.minY()));
        insets.left = std::max(0.0, p.left - (mine.minX() - pb.minX()));
        insets.bottom = std::max(0.0, p.bottom - (pb.maxY() - mine.maxY()));
        insets.right = std::max(0.0, p.right - (pb.maxX() - mine.maxX()));
    }
    if (viewController_) {
        // The bar of a navigation controller covers the top of its children's views.
        if (auto* nav = dynamic_cast<UINavigationController*>(viewController_->parent()); nav && nav->isViewLoaded()) {
            const CGRect inNav = convertRectTo(bounds_, nav->viewIfLoaded().get());
            insets.top = std::max(insets.top, nav->barBottom() - inNav.minY());
        }
        // Added after the overlaps are settled, so it comes on top of them. Subviews get it
        // through their superview's insets.
        const auto extra = viewController_->additionalSafeAreaInsets();
        insets = {insets.top + extra.top, insets.left + extra.left, insets.bottom + extra.bottom,
                  insets.right + extra.right};
    }
    return insets;
}

UIEdgeInsets UIView::layoutMargins() const {
    UIEdgeInsets m = layoutMargins_;
    if (preservesSuperviewMargins_) {
        if (auto* p = parent_) {
            const UIEdgeInsets pm = p->layoutMargins();
            const CGRect mine = convertRectTo(bounds_, p);
            const CGRect pb = p->bounds();
            // The superview's margin counts as far as it reaches into this view, and the larger
            // wins. With 20 there, a view starting at 5 and an own margin of 8, the result is 15.
            m.top = std::max(m.top, pm.top - (mine.minY() - pb.minY()));
            m.left = std::max(m.left, pm.left - (mine.minX() - pb.minX()));
            m.bottom = std::max(m.bottom, pm.bottom - (pb.maxY() - mine.maxY()));
            m.right = std::max(m.right, pm.right - (pb.maxX() - mine.maxX()));
        }
    }
    // The hook comes last, so its answer replaces the margins worked out above.
    if (auto& hook = UIKitHooks::shared().viewLayoutMargins) return hook(*this, m);
    return m;
}

void UIView::setLayoutMargins(const UIEdgeInsets& margins) {
    layoutMargins_ = margins;
    LayoutEngine::noteInputsChanged();
    setNeedsLayout();
    layoutMarginsDidChange();
}

void UIView::setInsetsLayoutMarginsFromSafeArea(bool insets) {
    if (insets == insetsMarginsFromSafeArea_) return;
    insetsMarginsFromSafeArea_ = insets;
    notePlaceChange();
    setNeedsLayout();
    layoutMarginsDidChange();
}

void UIView::setPreservesSuperviewLayoutMargins(bool preserves) {
    if (preserves == preservesSuperviewMargins_) return;
    preservesSuperviewMargins_ = preserves;
    notePlaceChange();
    setNeedsLayout();
    layoutMarginsDidChange();
}

NSDirectionalEdgeInsets UIView::directionalLayoutMargins() const {
    // Starts from the stored margins; what layoutMargins takes over from the superview is not
    // included.
    UIEdgeInsets m = layoutMargins_;
    if (auto& hook = UIKitHooks::shared().viewLayoutMargins) m = hook(*this, m);
    const NSDirectionalEdgeInsets d = toDirectional(m);
    if (auto& hook = UIKitHooks::shared().viewDirectionalLayoutMargins) return hook(*this, d);
    return d;
}

void UIView::setDirectionalLayoutMargins(const NSDirectionalEdgeInsets& margins) {
    setLayoutMargins(toEdgeInsets(margins));
}

CGRect UIView::safeAreaFrame() const { return inset(bounds_, safeAreaInsets()); }

CGRect UIView::layoutMarginsFrame() const {
    // The margins are applied inside the safe area when it counts: 20 kept out at the top and a
    // margin of 8 start the content at 28.
    const CGRect base = insetsMarginsFromSafeArea_ ? safeAreaFrame() : bounds_;
    return inset(base, layoutMargins());
}

// MARK: traits

UITraitCollection UIView::rootTraitCollection() const { return UIScreen::main().traitCollection(); }

// Built from the root down on each call and not read from lastTraits_, which only records what was
// last delivered.
UITraitCollection UIView::traitCollection() const {
    return traitCollectionUnder(parent_ ? parent_->traitCollection() : rootTraitCollection());
}

// Only the interface style can be set on a view; the other fields stay unspecified here and come
// from the base.
UITraitCollection UIView::traitCollectionUnder(const UITraitCollection& base) const {
    UITraitCollection own;
    own.userInterfaceStyle = overrideStyle_;
    if (viewController_) own.userInterfaceStyle = viewController_->effectiveOverrideStyle(overrideStyle_);
    return own.merged(base);
}

void UIView::setOverrideUserInterfaceStyle(UIUserInterfaceStyle style) {
    if (overrideStyle_ == style) return;
    overrideStyle_ = style;
    updateTraitsIfNeeded();
}

void UIView::updateTraitsIfNeeded() {
    UITraitCollection base;
    if (parent_) base = parent_->traitCollection();
    else base = rootTraitCollection();
    deliverTraitChanges(base);
}

// Takes the superview's collection ready-made, so one walk serves a whole subtree without each
// view asking up to the root.
void UIView::deliverTraitChanges(const UITraitCollection& parentTraits) {
    UITraitCollection own;
    own.userInterfaceStyle = overrideStyle_;
    if (viewController_) own.userInterfaceStyle = viewController_->effectiveOverrideStyle(overrideStyle_);
    const UITraitCollection mine = own.merged(parentTraits);
    // Views outside a window get their first collection when they join one.
    if (window_ || lastTraits_) {
        // A view is told only if it has had no collection yet or the new one differs, so repeated
        // walks are quiet.
        if (!lastTraits_ || *lastTraits_ != mine) {
            const auto previous = lastTraits_;
            // Stored before the callbacks, so a delivery started from inside one finds the same
            // collection and does not tell this view again.
            lastTraits_ = mine;
            noteShownChange();
            // Dynamic colours used in the callbacks resolve against the new traits; the former
            // current collection returns before the subviews are visited.
            UITraitCollectionScope scope(mine);
            if (viewController_) viewController_->deliverTraitCollectionDidChange(previous);
            traitCollectionDidChange(previous);
            if (auto& hook = UIKitHooks::shared().viewTraitCollectionDidChange) hook(*this, previous);
        }
    }
    // Subviews are visited even when this view had nothing new, as one that has just joined may
    // still lack its first collection. The copy keeps the walk valid if a callback changes the
    // list.
    const auto children = subviews_;
    for (auto& s : children) s->deliverTraitChanges(mine);
}

// MARK: gestures and responders

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recognizer belongs to one view at a time, so it leaves the old one first.
    if (auto old = recognizer->view()) old->removeGestureRecognizer(*recognizer);
    recognizers_.push_back(recognizer);
    recognizer->setView(this);
}

void UIView::removeGestureRecognizer(const UIGestureRecognizer& recognizer) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](const auto& r) { return r.get() == &recognizer; });
    if (it == recognizers_.end()) return;
    (*it)->setView(nullptr);
    recognizers_.erase(it);
}

void UIView::addInteraction(const std::shared_ptr<UIInteraction>& interaction) {
    if (!interaction || interaction->view_ == this) return;
    if (auto* old = interaction->view_) old->removeInteraction(*interaction);
    // Told while view_ still has its old value, and didMoveToView only once the list and the
    // pointer are both set.
    interaction->willMoveToView(this);
    interaction->view_ = this;
    interactions_.push_back(interaction);
    interaction->didMoveToView(this);
}

void UIView::removeInteraction(const UIInteraction& interaction) {
    auto it = std::find_if(interactions_.begin(), interactions_.end(), [&](const auto& i) { return i.get() == &interaction; });
    if (it == interactions_.end()) return;
    // The list may be the last owner, so this copy keeps the interaction alive until didMoveToView
    // has returned.
    auto held = *it;
    held->willMoveToView(nullptr);
    interactions_.erase(it);
    held->view_ = nullptr;
    held->didMoveToView(nullptr);
}

UIResponder* UIView::nextResponder() const {
    // A controller comes into the chain right after its own view and ahead of the superview.
    if (viewController_) return viewController_;
    return parent_;
}

void UIView::endEditing() {
    auto* fr = UIResponder::currentFirstResponder();
    // The cast also yields null when there is no first responder or it is not a view, and then
    // nothing happens. The view itself counts as well as those below it.
    if (auto* v = dynamic_cast<UIView*>(fr); v && v->isDescendant(*this)) v->resignFirstResponder();
}

}  // namespace UIKit
