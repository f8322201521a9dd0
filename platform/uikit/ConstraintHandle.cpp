/*
 * Changes a chain's constraints after they are made, through a shared list of parts that starts
 * empty. A handle copied inside the builder's body therefore sees the parts once the builder fills
 * them in, and until then its updates do nothing.
 */
#include "platform/uikit/ConstraintHandle.hpp"

namespace UIKit {

// Positive insets shrink the view: bottom and trailing move back, so they are negative, and a size
// loses both sides, 16 and 16 making -32. Centres and baselines are unaffected.
CGFloat ConstraintHandle::insetShare(NSLayoutAttribute attribute, const UIEdgeInsets& insets) {
    switch (attribute) {
        case NSLayoutAttribute::top:
            return insets.top;
        case NSLayoutAttribute::left:
        case NSLayoutAttribute::leading:
            return insets.left;
        case NSLayoutAttribute::bottom:
            return -insets.bottom;
        case NSLayoutAttribute::right:
        case NSLayoutAttribute::trailing:
            return -insets.right;
        case NSLayoutAttribute::width:
            return -(insets.left + insets.right);
        case NSLayoutAttribute::height:
            return -(insets.top + insets.bottom);
        default:
            return 0;
    }
}

ConstraintHandle::ConstraintHandle() : parts_(std::make_shared<std::vector<Part>>()) {}

// Writes into the shared list instead of replacing the pointer, which would cut off the copies.
void ConstraintHandle::setParts(std::vector<Part> parts) const {
    *parts_ = std::move(parts);
}

void ConstraintHandle::updateOffset(CGFloat offset) const {
    // Starts from the base, so calls do not add up: with a base of 100, offsets of 10 and then 20
    // end at 120. Any inset in the old constant drops out.
    for (const auto& part : *parts_) part.constraint->setConstant(part.base + offset);
}

void ConstraintHandle::updateInset(CGFloat inset) const {
    updateInsets(UIEdgeInsets::all(inset));
}

void ConstraintHandle::updateInsets(const UIEdgeInsets& insets) const {
    for (const auto& part : *parts_)
        part.constraint->setConstant(part.base + insetShare(part.constraint->firstAttribute(), insets));
}

void ConstraintHandle::updatePriority(UILayoutPriority priority) const {
    for (const auto& part : *parts_) part.constraint->setPriority(priority);
}

void ConstraintHandle::activate() const {
    NSLayoutConstraint::activate(layoutConstraints());
}

void ConstraintHandle::deactivate() const {
    NSLayoutConstraint::deactivate(layoutConstraints());
}

bool ConstraintHandle::isActive() const {
    // Without this check the loop would report an empty handle as active.
    if (parts_->empty()) return false;
    for (const auto& part : *parts_)
        if (!part.constraint->isActive()) return false;
    return true;
}

std::vector<NSLayoutConstraintPtr> ConstraintHandle::layoutConstraints() const {
    std::vector<NSLayoutConstraintPtr> all;
    all.reserve(parts_->size());
    for (const auto& part : *parts_) all.push_back(part.constraint);
    return all;
}

}  // namespace UIKit
