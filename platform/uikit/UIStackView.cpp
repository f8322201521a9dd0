/*
 * Turns the arranged views and the stack's settings into layout constraints. Setters and changes
 * of the list do not build anything themselves; they request a constraint update, and that update
 * runs rebuild, which drops the earlier constraints and spacer guides and makes a full new set.
 * The hidden state of the arranged views is recorded with each build, so that layoutSubviews can
 * tell when the set has gone stale.
 */
#include "platform/uikit/UIStackView.hpp"

#include <algorithm>

#include "platform/uikit/NSLayoutAnchor.hpp"
#include "platform/uikit/UILayoutGuide.hpp"

namespace UIKit {

// Views go in one at a time, so null entries are skipped, and a view given twice ends up in the
// list once, at its last place.
UIStackView::UIStackView(std::vector<std::shared_ptr<UIView>> arranged) {
    for (auto& v : arranged) addArrangedSubview(v);
}

// For a view already in the list this index is one past the end once the view has been taken out;
// insertArrangedSubview clamps it.
void UIStackView::addArrangedSubview(const std::shared_ptr<UIView>& view) { insertArrangedSubview(view, arranged_.size()); }

// A view already arranged is moved, not added twice, and the index counts places after it has been
// taken out: moving A to 2 in [A, B, C] leaves [B, C], then gives [B, C, A].
void UIStackView::insertArrangedSubview(const std::shared_ptr<UIView>& view, std::size_t index) {
    if (!view) return;
    std::erase(arranged_, view);
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
    // Constraints derived from the view's frame would compete with the ones the stack makes for
    // it.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A view that is already a subview keeps its place among the subviews, so a new arrangement
    // does not change which view is drawn on top.
    if (view->superviewPointer() != this) addSubview(view);
    setNeedsUpdateConstraints();
}

void UIStackView::removeArrangedSubview(const UIView& view) {
    std::erase_if(arranged_, [&](const auto& v) { return v.get() == &view; });
    // Custom spacing is keyed by the view's address, so it must go with the view; otherwise
    // another view later created at that address would inherit it.
    customSpacing_.erase(&view);
    setNeedsUpdateConstraints();
}

void UIStackView::setAxis(UILayoutConstraintAxis axis) { axis_ = axis; setNeedsUpdateConstraints(); }
void UIStackView::setDistribution(UIStackViewDistribution d) { distribution_ = d; setNeedsUpdateConstraints(); }
void UIStackView::setAlignment(UIStackViewAlignment a) { alignment_ = a; setNeedsUpdateConstraints(); }
void UIStackView::setSpacing(CGFloat s) { spacing_ = s; setNeedsUpdateConstraints(); }
void UIStackView::setCustomSpacing(CGFloat s, const UIView& after) { customSpacing_[&after] = s; setNeedsUpdateConstraints(); }
void UIStackView::setLayoutMarginsRelativeArrangement(bool r) { marginsRelative_ = r; setNeedsUpdateConstraints(); }

void UIStackView::layoutSubviews() {
    // Showing or hiding an arranged view changes the arrangement.
    std::vector<bool> hidden;
    for (auto& v : arranged_) hidden.push_back(v->isHidden());
    if (hidden != hiddenWhenBuilt_) {
        setNeedsUpdateConstraints();
        // Rebuilt before the base class lays out, so that its pass starts from constraints that
        // match what is shown.
        updateConstraintsIfNeeded();
    }
    UIView::layoutSubviews();
}

// Arranged again before the constraints are next solved, rather than found out by layoutSubviews after
// a solve that then has to be made again.
void UIStackView::subviewHiddenChanged(const UIView& subview) {
    // A subview that was added without being arranged has no part in the constraints, so its
    // change is ignored.
    if (std::any_of(arranged_.begin(), arranged_.end(), [&](const auto& v) { return v.get() == &subview; }))
        setNeedsUpdateConstraints();
}

void UIStackView::updateConstraints() { rebuild(); }

void UIStackView::rebuild() {
    // Constraints go before the guides, since those between spacers refer to them.
    NSLayoutConstraint::deactivate(own_);
    own_.clear();
    for (auto& g : spacers_) removeLayoutGuide(*g);
    spacers_.clear();
    hiddenWhenBuilt_.clear();
    // Taken over the whole list, not just the shown views, because layoutSubviews compares it
    // entry by entry with the whole list.
    for (auto& v : arranged_) hiddenWhenBuilt_.push_back(v->isHidden());
    std::vector<UIView*> shown;
    for (auto& v : arranged_)
        if (!v->isHidden() && v->superviewPointer() == this) shown.push_back(v.get());

    const bool horizontal = axis_ == UILayoutConstraintAxis::horizontal;
    LayoutItem* frame = marginsRelative_ ? static_cast<LayoutItem*>(&layoutMarginsGuide()) : this;
    // Collects each constraint in own_ without activating it; the full set is activated together
    // at the end, and the next rebuild finds there what it has to remove.
    auto make = [&](LayoutItem* a, NSLayoutAttribute aa, NSLayoutRelation rel, LayoutItem* b, NSLayoutAttribute ba,
                    CGFloat constant, UILayoutPriority priority = UILayoutPriorityRequired, CGFloat multiplier = 1) {
        auto c = NSLayoutConstraint::make(a, aa, rel, b, ba, multiplier, constant);
        c->setPriority(priority);
        c->identifier = "UISV";
        own_.push_back(c);
    };
    // The two axes are folded into names along and across the stack, so the rules below are
    // written once: in a vertical stack lead is top and crossLead is leading.
    const auto lead = horizontal ? NSLayoutAttribute::leading : NSLayoutAttribute::top;
    const auto trail = horizontal ? NSLayoutAttribute::trailing : NSLayoutAttribute::bottom;
    const auto length = horizontal ? NSLayoutAttribute::width : NSLayoutAttribute::height;
    const auto crossLead = horizontal ? NSLayoutAttribute::top : NSLayoutAttribute::leading;
    const auto crossTrail = horizontal ? NSLayoutAttribute::bottom : NSLayoutAttribute::trailing;
    const auto crossCenter = horizontal ? NSLayoutAttribute::centerY : NSLayoutAttribute::centerX;
    const auto crossLength = horizontal ? NSLayoutAttribute::height : NSLayoutAttribute::width;
    using R = NSLayoutRelation;

    // With nothing shown the stack shrinks to zero, but at a low priority, so a size set from
    // outside still wins.
    if (shown.empty()) {
        make(this, length, R::equal, nullptr, NSLayoutAttribute::notAnAttribute, 0, UILayoutPriorityFittingSizeLevel);
        make(this, crossLength, R::equal, nullptr, NSLayoutAttribute::notAnAttribute, 0, UILayoutPriorityFittingSizeLevel);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        UIView* v = shown[i];
        // The first and last shown views are tied to the ends, so the chain between them fixes the
        // stack's length: views of 50, 60 and 70 with a spacing of 10 need 200.
        if (i == 0) make(v, lead, R::equal, frame, lead, 0);
        if (i + 1 == shown.size()) make(v, trail, R::equal, frame, trail, 0);
        if (i > 0) {
            UIView* prev = shown[i - 1];
            // The gap belongs to the shown view before it. If B is hidden in [A, B, C], the gap
            // between A and C is A's, and B's custom spacing has no effect.
            const auto custom = customSpacing_.find(prev);
            const CGFloat gap = custom != customSpacing_.end() ? custom->second : spacing_;
            const bool flexible = distribution_ == UIStackViewDistribution::equalSpacing ||
                                  distribution_ == UIStackViewDistribution::equalCentering;
            // With equal gaps the spacing is only a minimum; the spacer guides below settle the
            // real length.
            make(v, lead, flexible ? R::greaterThanOrEqual : R::equal, prev, trail, gap);
            if (distribution_ == UIStackViewDistribution::fillEqually)
                make(v, length, R::equal, shown[0], length, 0);
        }
        switch (alignment_) {
            case UIStackViewAlignment::fill:
                make(v, crossLead, R::equal, frame, crossLead, 0);
                make(v, crossTrail, R::equal, frame, crossTrail, 0);
                break;
            // Pinned on one side and only bounded on the other, so a view may be shorter than the
            // stack but cannot stick out of it.
            case UIStackViewAlignment::leading:
            case UIStackViewAlignment::firstBaseline:
                make(v, crossLead, R::equal, frame, crossLead, 0);
                make(v, crossTrail, R::lessThanOrEqual, frame, crossTrail, 0);
                break;
            case UIStackViewAlignment::trailing:
            case UIStackViewAlignment::lastBaseline:
                make(v, crossTrail, R::equal, frame, crossTrail, 0);
                make(v, crossLead, R::greaterThanOrEqual, frame, crossLead, 0);
                break;
            // One bound is enough here: a centred view that does not cross the leading edge cannot
            // cross the trailing one either.
            case UIStackViewAlignment::center:
                make(v, crossCenter, R::equal, frame, crossCenter, 0);
                make(v, crossLead, R::greaterThanOrEqual, frame, crossLead, 0);
                break;
        }
    }
    // Sits one step below the fitting level, so it gives way to anything asked at that level.
    if (alignment_ != UIStackViewAlignment::fill && !shown.empty())
        // Hug the tallest (widest) arranged view across the axis.
        make(this, crossLength, R::equal, nullptr, NSLayoutAttribute::notAnAttribute, 0, UILayoutPriorityFittingSizeLevel - 1);
    if ((distribution_ == UIStackViewDistribution::equalSpacing || distribution_ == UIStackViewDistribution::equalCentering) &&
        shown.size() > 1) {
        // Equal gaps: a spacer guide in every gap, all as long as the first one.
        for (std::size_t i = 1; i < shown.size(); ++i) {
            // The guide spans from the end of one view to the start of the next, so its length is
            // the gap. Three views of 50 in a length of 300 leave two gaps of 75.
            auto guide = UILayoutGuide::make();
            guide->identifier = "UISV-spacing";
            addLayoutGuide(guide);
            spacers_.push_back(guide);
            make(guide.get(), lead, R::equal, shown[i - 1], trail, 0);
            make(guide.get(), trail, R::equal, shown[i], lead, 0);
            make(guide.get(), crossLead, R::equal, frame, crossLead, 0);
            // No extent across the axis, so the guide has a definite place there without affecting
            // the stack's size.
            make(guide.get(), crossLength, R::equal, nullptr, NSLayoutAttribute::notAnAttribute, 0);
            if (i > 1) make(guide.get(), length, R::equal, spacers_.front().get(), length, 0);
        }
    }
    NSLayoutConstraint::activate(own_);
}

}  // namespace UIKit
