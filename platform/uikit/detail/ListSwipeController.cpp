/*
 * Lets the rows of a collection view's list sections be swiped sideways to uncover action buttons.
 * One pan recognizer on the collection view drives it: the begin check asks whether a row has
 * actions on that side, the first pan event attaches a strip of buttons to the cell, later ones
 * move the reveal, and the end settles it open or shut. The strip lies just outside the cell's
 * edge and comes into view as the cell's bounds origin shifts. One row is held at a time, and its
 * state lasts until a reset puts the cell back.
 */
#include "platform/uikit/detail/ListSwipeController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/UICollectionView.hpp"
#include "platform/uikit/UICollectionViewCompositionalLayout.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"

namespace UIKit::detail {

namespace {
// A button is as wide as its title plus padding, but no narrower than this: a title 60 wide gives
// 90, one 30 wide gives 74.
constexpr CGFloat kMinimumButtonWidth = 74;
constexpr CGFloat kButtonPadding = 15;
// In points per second, along the row.
constexpr CGFloat kFlingSpeed = 300;
// A full swipe passes this share of the row's width.
constexpr CGFloat kFullSwipeShare = 0.6;
constexpr double kSettleDuration = 0.25;
}  // namespace

ListSwipeController::~ListSwipeController() = default;

// The controller must already be owned by a shared_ptr: otherwise the weak pointer is empty, and
// the pan has neither a working handler nor a delegate.
void ListSwipeController::install() {
    std::weak_ptr<ListSwipeController> weak = weak_from_this();
    pan_ = UIPanGestureRecognizer::make([weak](UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->handlePan();
    });
    pan_->delegate = weak;
    view_.addGestureRecognizer(pan_);
}

// The cell is held weakly, so an open row whose cell has been destroyed counts as not open.
std::optional<IndexPath> ListSwipeController::openIndexPath() const {
    if (!open_ || cell_.expired()) return std::nullopt;
    return path_;
}

// Runs the list's provider on each call and keeps no result. A swipe on a closed row asks once in
// claims() and again in beginRow(), so a provider should expect repeated calls. An empty action
// list counts as no configuration.
std::optional<UISwipeActionsConfiguration> ListSwipeController::configuration(IndexPath p, Edge edge) const {
    const auto* layout =
        dynamic_cast<const UICollectionViewCompositionalLayout*>(&view_.collectionViewLayout());
    if (!layout) return std::nullopt;
    const auto* section = layout->sectionAt(p.section);
    if (!section || !section->listConfiguration) return std::nullopt;
    const auto& provider = edge == Edge::trailing
                               ? section->listConfiguration->trailingSwipeActionsConfigurationProvider
                               : section->listConfiguration->leadingSwipeActionsConfigurationProvider;
    if (!provider) return std::nullopt;
    auto config = provider(p);
    if (!config || config->actions.empty()) return std::nullopt;
    return config;
}

// Takes only mostly horizontal movement; a tie is left to scrolling. While a row is open a
// horizontal swipe is claimed wherever it starts, so that one elsewhere can close that row.
// Otherwise the row under the point needs actions on the side being uncovered: a velocity of
// (-200, 50) asks for trailing ones.
bool ListSwipeController::claims(CGPoint velocity, CGPoint location) const {
    if (std::abs(velocity.x) <= std::abs(velocity.y)) return false;
    if (open_) return true;
    auto p = view_.indexPathForItemAtPoint(location);
    if (!p) return false;
    return configuration(*p, velocity.x < 0 ? Edge::trailing : Edge::leading).has_value();
}

bool ListSwipeController::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
    if (&recognizer != pan_.get()) return true;
    const CGPoint now = pan_->locationInView(&view_);
    const CGPoint t = pan_->translationInView(&view_);
    // The row is looked up where the finger went down, not where it is now: at x 180 after a move
    // of -20, the start was 200.
    return claims(pan_->velocityInView(&view_), {now.x - t.x, now.y - t.y});
}

CGFloat ListSwipeController::stripWidth() const {
    CGFloat total = 0;
    for (CGFloat w : buttonWidths_) total += w;
    return total;
}

// Attaches the strip to a row, still at zero reveal. Configuration and cell are fetched before
// anything changes, so on false the row that was open is untouched and the caller decides what
// happens to it.
bool ListSwipeController::beginRow(IndexPath p, Edge edge) {
    auto config = configuration(p, edge);
    auto cell = view_.cellForItemAt(p);
    if (!config || !cell) return false;
    // Not animated, so that the reset happens here, before the fields below are overwritten, and
    // the old cell has its own clipping back before the new one's is read.
    close(false);
    cell_ = cell;
    path_ = p;
    edge_ = edge;
    config_ = std::move(*config);
    // Remembered for reset(). Clipping is needed while open, as the shifted content would
    // otherwise show beyond the row.
    cellClipped_ = cell->clipsToBounds();
    cell->setClipsToBounds(true);
    strip_ = UIView::make();
    buttons_.clear();
    buttonWidths_.clear();
    for (const auto& action : config_.actions) {
        auto button = UIView::make();
        button->setBackgroundColor(action->resolvedBackgroundColor());
        button->setClipsToBounds(true);
        button->accessibilityLabel = action->title;
        auto label = std::make_shared<UILabel>();
        label->setText(action->title);
        label->setFont(UIFont::systemFont(15, UIFontWeightMedium));
        label->setTextColor(UIColor::white());
        label->setTextAlignment(NSTextAlignment::center);
        label->sizeToFit();
        button->addSubview(label);
        if (action->image) {
            auto image = UIImageView::make(action->image->withTintColor(UIColor::white()));
            image->setFrame({{0, 0}, action->image->size()});
            button->addSubview(image);
        }
        // Pushed in step with buttons_ and config_.actions: one index serves all three.
        buttonWidths_.push_back(
            std::max(kMinimumButtonWidth, label->bounds().size.width + 2 * kButtonPadding));
        buttons_.push_back(button);
        strip_->addSubview(button);
    }
    cell->addSubview(strip_);
    std::weak_ptr<ListSwipeController> weak = weak_from_this();
    tap_ = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer& r) {
        if (r.state() != UIGestureRecognizerState::ended) return;
        if (auto self = weak.lock()) self->handleTap();
    });
    strip_->addGestureRecognizer(tap_);
    reveal_ = 0;
    layoutStrip(0);
    return true;
}

// Places the strip and its buttons for a given reveal, in the cell's own coordinates: a trailing
// strip starts at the cell's width, a leading one ends at 0.
void ListSwipeController::layoutStrip(CGFloat reveal) {
    auto cell = cell_.lock();
    if (!cell || !strip_) return;
    const CGSize size = cell->bounds().size;
    const CGFloat total = stripWidth();
    strip_->setFrame(edge_ == Edge::trailing ? CGRect{size.width, 0, reveal, size.height}
                                             : CGRect{-reveal, 0, reveal, size.height});
    // Narrower than the strip the buttons share the space; wider, the first one takes the rest.
    std::vector<CGFloat> widths = buttonWidths_;
    // For natural widths 74 and 90 (164 in all), a reveal of 82 halves them to 37 and 45, and a
    // reveal of 200 gives 110 and 90.
    if (total > 0 && reveal <= total) {
        for (auto& w : widths) w *= reveal / total;
    } else if (!widths.empty()) {
        widths[0] += reveal - total;
    }
    // Trailing buttons are laid from the right end inwards, leading ones from the left end, so the
    // first action is at the row's outer edge on both sides.
    CGFloat x = edge_ == Edge::trailing ? reveal : 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const CGFloat w = widths[i];
        CGRect f = edge_ == Edge::trailing ? CGRect{x - w, 0, w, size.height} : CGRect{x, 0, w, size.height};
        x = edge_ == Edge::trailing ? x - w : x + w;
        buttons_[i]->setFrame(f);
        const auto& subs = buttons_[i]->subviews();
        CGFloat contentHeight = 0;
        for (const auto& sub : subs) contentHeight += sub->bounds().size.height;
        // Centres image and title as one block: heights 24 and 18 in a row 60 high start at 9.
        CGFloat y = (size.height - contentHeight) / 2;
        // The image (added last) above the title.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
            const CGSize s = (*it)->bounds().size;
            (*it)->setFrame({(f.size.width - s.width) / 2, y, s.width, s.height});
            y += s.height;
        }
    }
}

// Shifts the bounds origin rather than the frame, so content and strip slide together while the
// cell keeps the place the layout gave it. A positive origin moves the content left, which
// uncovers the trailing side.
void ListSwipeController::setReveal(CGFloat reveal) {
    auto cell = cell_.lock();
    if (!cell) return;
    reveal_ = std::max<CGFloat>(0, reveal);
    CGRect b = cell->bounds();
    b.origin.x = edge_ == Edge::trailing ? reveal_ : -reveal_;
    cell->setBounds(b);
    layoutStrip(reveal_);
}

void ListSwipeController::settle(CGFloat reveal, bool animated) {
    // Set before the animation, so it tells where the row is heading, not where it is.
    open_ = reveal > 0;
    std::weak_ptr<ListSwipeController> weak = weak_from_this();
    auto cell = cell_.lock();
    // Cleans up after a close. It does nothing if a row has been settled open since, or if cell_
    // now points at another cell.
    const auto after = [weak, cell = std::weak_ptr<UICollectionViewCell>(cell)](bool) {
        auto self = weak.lock();
        if (!self || self->open_ || self->cell_.lock() != cell.lock()) return;
        self->reset();
    };
    if (!animated) {
        setReveal(reveal);
        // Called directly, so an unanimated close has reset everything by the time it returns.
        after(true);
        return;
    }
    UIView::animate(
        kSettleDuration, [&] { setReveal(reveal); }, after);
}

// Returns the cell to how beginRow() found it and forgets the row. The cell may be gone already;
// the rest is cleared all the same.
void ListSwipeController::reset() {
    if (auto cell = cell_.lock()) {
        CGRect b = cell->bounds();
        b.origin.x = 0;
        cell->setBounds(b);
        cell->setClipsToBounds(cellClipped_);
    }
    if (strip_) strip_->removeFromSuperview();
    strip_.reset();
    buttons_.clear();
    buttonWidths_.clear();
    tap_.reset();
    cell_.reset();
    path_.reset();
    config_ = {};
    reveal_ = 0;
    open_ = false;
}

void ListSwipeController::close(bool animated) {
    // With no cell left there is nothing to animate, only leftover state to drop. With no row held
    // this does nothing.
    if (cell_.expired()) {
        if (strip_ || path_) reset();
        return;
    }
    settle(0, animated);
}

// Resets at once, without animation: a reused cell would otherwise carry the strip and the shifted
// bounds to another item.
void ListSwipeController::viewWillBeRecycled(UICollectionReusableView& view) {
    if (auto cell = cell_.lock(); cell && cell.get() == &view) reset();
}

void ListSwipeController::handlePan() {
    const auto state = pan_->state();
    const CGFloat t = pan_->translationInView(&view_).x;
    if (state == UIGestureRecognizerState::began) {
        const CGPoint now = pan_->locationInView(&view_);
        const auto p = view_.indexPathForItemAtPoint({now.x - t, now.y - pan_->translationInView(&view_).y});
        // A pan on the open row carries on from its present reveal: from 164 on the trailing side,
        // a drag 64 to the right leaves 100. On another row it starts from zero, and where there
        // is nothing to uncover it closes the open row.
        if (open_ && p && path_ == p) {
            startReveal_ = reveal_;
        } else {
            const Edge edge = pan_->velocityInView(&view_).x < 0 ? Edge::trailing : Edge::leading;
            if (!p || !beginRow(*p, edge)) {
                close(true);
                return;
            }
            startReveal_ = 0;
        }
    }
    if (cell_.expired()) return;
    // Turned so that positive means further open on either edge; the velocity below gets the same
    // treatment.
    const CGFloat moved = edge_ == Edge::trailing ? -t : t;
    if (state == UIGestureRecognizerState::began || state == UIGestureRecognizerState::changed) {
        const auto cell = cell_.lock();
        const CGFloat width = cell->bounds().size.width;
        // Only a configuration with full swipe lets the row be dragged beyond its buttons.
        const CGFloat limit = config_.performsFirstActionWithFullSwipe ? width : stripWidth();
        setReveal(std::clamp<CGFloat>(startReveal_ + moved, 0, limit));
        return;
    }
    if (state != UIGestureRecognizerState::ended && state != UIGestureRecognizerState::cancelled) return;
    const auto cell = cell_.lock();
    const CGFloat width = cell->bounds().size.width;
    const CGFloat v = pan_->velocityInView(&view_).x * (edge_ == Edge::trailing ? -1 : 1);
    // On a row 390 wide the finger must let go beyond 234. A cancelled pan never runs the action.
    if (state == UIGestureRecognizerState::ended && config_.performsFirstActionWithFullSwipe &&
        reveal_ > width * kFullSwipeShare) {
        // Settled before the action runs, so that a handler that finishes at once has its close
        // come last.
        settle(width, true);
        perform(0);
        return;
    }
    // A fast opening fling opens from wherever it is and a fast closing one shuts; in between,
    // half the strip decides. With a strip of 164, a slow release at 90 opens, while one at 150
    // with a velocity of -400 closes.
    const bool opens = state == UIGestureRecognizerState::ended &&
                       (v > kFlingSpeed || (v >= -kFlingSpeed && reveal_ > stripWidth() / 2));
    settle(opens ? stripWidth() : 0, true);
}

void ListSwipeController::handleTap() {
    if (!strip_ || !tap_) return;
    // Measured in the strip, the same coordinates as the button frames.
    const CGPoint at = tap_->locationInView(strip_.get());
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->frame().contains(at)) {
            perform(i);
            return;
        }
}

void ListSwipeController::perform(std::size_t index) {
    if (index >= config_.actions.size() || index >= buttons_.size()) return;
    // Both are copied pointers: the handler may close the row, and reset() then empties the lists
    // they came from.
    const auto action = config_.actions[index];
    const auto button = buttons_[index];
    std::weak_ptr<ListSwipeController> weak = weak_from_this();
    if (!action->handler) {
        close(true);
        return;
    }
    // The row stays as it is until the handler calls its completion, whose flag is ignored: true
    // and false both close it. A call after the controller is gone does nothing.
    action->handler(*action, *button, [weak](bool) {
        if (auto self = weak.lock()) self->close(true);
    });
}

}  // namespace UIKit::detail
