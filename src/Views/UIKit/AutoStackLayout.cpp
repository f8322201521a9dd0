/*
 * Places views one after another along an axis with Auto Layout constraints, through chained calls
 * that share a little state. Padding adds up until the next view is added, and the setters, insets
 * and pin act on the view added last, so the order of the calls decides the layout. Each
 * constraint made here is recorded under its view, which lets removeAllStackSubviews() undo the
 * whole stack before a rebuild.
 */
#include "src/Views/UIKit/AutoStackLayout.hpp"

using namespace UIKit;

AutoStackLayout::AutoStackLayout(Direction direction) : currentDirection_(direction) {}

void AutoStackLayout::activate(const UIView* view, const NSLayoutConstraintPtr& constraint) {
    constraint->setActive(true);
    // The key is the bare address and owns nothing; removeAllStackSubviews() drops the record
    // together with the stack's reference to the view.
    made_[view].push_back(constraint);
}

AutoStackLayout& AutoStackLayout::addStackSubview(const std::shared_ptr<UIView>& view, Alignment alignment) {
    // Read before the push_back below; afterwards last() would be the new view, which would then
    // be constrained to itself.
    UIView* previous = last();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The view has to be in the tree first: a constraint between it and the stack can only be
    // activated once they share an ancestor.
    addSubview(view);
    stackSubviews_.push_back(view);
    const bool vertical = currentDirection_ == Direction::vertical;
    // Fixes the cross axis only. The end offset is not negated, so end(-16) lies 16 points inside
    // the trailing or bottom edge, and center ignores the offset.
    switch (alignment.kind) {
        case Alignment::Kind::start:
            activate(view.get(), vertical ? view->leadingAnchor().constraintEqualTo(leadingAnchor(), alignment.offset)
                                          : view->topAnchor().constraintEqualTo(topAnchor(), alignment.offset));
            break;
        case Alignment::Kind::end:
            activate(view.get(), vertical ? view->trailingAnchor().constraintEqualTo(trailingAnchor(), alignment.offset)
                                          : view->bottomAnchor().constraintEqualTo(bottomAnchor(), alignment.offset));
            break;
        case Alignment::Kind::center:
            activate(view.get(), vertical ? view->centerXAnchor().constraintEqualTo(centerXAnchor())
                                          : view->centerYAnchor().constraintEqualTo(centerYAnchor()));
            break;
    }
    // On the main axis the first view starts from the stack's own edge, later ones from the far
    // edge of the view before. addPadding(8).addPadding(4) puts the next view 12 points on.
    if (vertical)
        activate(view.get(), view->topAnchor().constraintEqualTo(previous ? previous->bottomAnchor() : topAnchor(), padding_));
    else
        activate(view.get(),
                 view->leadingAnchor().constraintEqualTo(previous ? previous->trailingAnchor() : leadingAnchor(), padding_));
    // The gap is used up by this view; the next one follows with no gap unless padding is added
    // again.
    padding_ = 0;
    return *this;
}

AutoStackLayout& AutoStackLayout::addPadding(CGFloat value) {
    padding_ += value;
    return *this;
}

AutoStackLayout& AutoStackLayout::setLastSubviewWidth(CGFloat width) {
    // Adds a constraint and replaces none, so two different widths for the same view would
    // conflict. On an empty stack the call does nothing; the height setters work the same way.
    if (auto* v = last()) activate(v, v->widthAnchor().constraintEqualToConstant(width));
    return *this;
}

AutoStackLayout& AutoStackLayout::setLastSubviewHeight(CGFloat height) {
    if (auto* v = last()) activate(v, v->heightAnchor().constraintEqualToConstant(height));
    return *this;
}

AutoStackLayout& AutoStackLayout::setLastSubviewMinHeight(CGFloat height) {
    if (auto* v = last()) activate(v, v->heightAnchor().constraintGreaterThanOrEqualToConstant(height));
    return *this;
}

AutoStackLayout& AutoStackLayout::setLastSubviewSize(CGSize size) {
    return setLastSubviewWidth(size.width).setLastSubviewHeight(size.height);
}

AutoStackLayout& AutoStackLayout::insetLastSubviewAcrossAxis(CGFloat inset) {
    // Equal insets on both sides agree with centred alignment. A view added with start(8) and then
    // inset by 16 would have two conflicting leading constraints.
    if (currentDirection_ == Direction::vertical) return insetLastSubview(Edge::leading, inset).insetLastSubview(Edge::trailing, inset);
    return insetLastSubview(Edge::top, inset).insetLastSubview(Edge::bottom, inset);
}

AutoStackLayout& AutoStackLayout::insetLastSubview(Edge edge, CGFloat inset) {
    auto* v = last();
    if (v == nullptr) return *this;
    switch (edge) {
        case Edge::top: activate(v, v->topAnchor().constraintEqualTo(topAnchor(), inset)); break;
        case Edge::leading: activate(v, v->leadingAnchor().constraintEqualTo(leadingAnchor(), inset)); break;
        // Bottom and trailing are negated so that a positive inset moves inwards on every edge,
        // unlike the offset of Alignment: 12 puts the view's bottom 12 points above the stack's.
        case Edge::bottom: activate(v, v->bottomAnchor().constraintEqualTo(bottomAnchor(), -inset)); break;
        case Edge::trailing: activate(v, v->trailingAnchor().constraintEqualTo(trailingAnchor(), -inset)); break;
    }
    return *this;
}

AutoStackLayout& AutoStackLayout::insetLastSubviewBottom(CGFloat inset) { return insetLastSubview(Edge::bottom, inset); }

AutoStackLayout& AutoStackLayout::addSpacer(std::optional<CGFloat> maxLength, CGFloat gap) {
    auto spacer = UIView::make();
    const auto axis = currentDirection_ == Direction::vertical ? UILayoutConstraintAxis::vertical
                                                               : UILayoutConstraintAxis::horizontal;
    spacer->setContentHuggingPriority(50, axis);
    spacer->setContentCompressionResistancePriority(1000, axis);
    // Must come before the add, which consumes the padding. It joins any gap already pending:
    // addPadding(4) followed by a spacer with a gap of 8 starts the spacer 12 points after the
    // previous view.
    addPadding(gap);
    // From here on the spacer is the last subview, so a setter or pin chained after addSpacer()
    // applies to it.
    addStackSubview(spacer, Alignment::center());
    // The spacer resists compression below its empty content: a form too tall for its room grows
    // (and scrolls, in a scroll view) instead of sliding its last views over the ones above.
    activate(spacer.get(), (currentDirection_ == Direction::vertical
                                ? spacer->heightAnchor().constraintGreaterThanOrEqualToConstant(0)
                                : spacer->widthAnchor().constraintGreaterThanOrEqualToConstant(0))
                               ->withPriority(999));
    // With a maximum of 40 the spacer's length stays between 0 and 40; without one it has no upper
    // limit.
    if (maxLength) {
        activate(spacer.get(), currentDirection_ == Direction::vertical
                                   ? spacer->heightAnchor().constraintLessThanOrEqualToConstant(*maxLength)
                                   : spacer->widthAnchor().constraintLessThanOrEqualToConstant(*maxLength));
    }
    return *this;
}

AutoStackLayout& AutoStackLayout::pinLastSubviewToEnd() {
    auto* v = last();
    if (v == nullptr) return *this;
    // The pending padding becomes the gap at the end: after addPadding(16) the last view stops 16
    // points short of the edge. It is read here, not cleared.
    activate(v, currentDirection_ == Direction::vertical ? v->bottomAnchor().constraintEqualTo(bottomAnchor(), -padding_)
                                                         : v->trailingAnchor().constraintEqualTo(trailingAnchor(), -padding_));
    return *this;
}

AutoStackLayout& AutoStackLayout::removeAllStackSubviews() {
    padding_ = 0;
    for (const auto& view : stackSubviews_) {
        if (auto found = made_.find(view.get()); found != made_.end()) {
            // Leaving the superview would not be enough: width and height constraints involve the
            // view alone and would still hold if the same view were added again.
            NSLayoutConstraint::deactivate(found->second);
            made_.erase(found);
        }
        view->removeFromSuperview();
    }
    stackSubviews_.clear();
    return *this;
}
