/*
 * Builds a live constraint from a stored pair of edges, reading the weak target anew at each call.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/StickyConstraintInfo.hpp"

UIKit::NSLayoutConstraintPtr StickyConstraintInfo::makeConstraint(UIKit::UIView& view) const {
    const auto other = target.lock();
    if (!other) return nullptr;
    const auto own = selfAnchor == Anchor::bottom ? view.bottomAnchor() : view.topAnchor();
    const auto theirs = targetAnchor == Anchor::bottom ? other->bottomAnchor() : other->topAnchor();
    // With both anchors at the bottom, lessThanOrEqual and offset -7, the view's bottom stays at
    // least 7 points above the target's.
    auto constraint = relation == Relation::greaterThanOrEqual ? own.constraintGreaterThanOrEqualTo(theirs, offset)
                                                                : own.constraintLessThanOrEqualTo(theirs, offset);
    constraint->setPriority(priority);
    return constraint;
}
