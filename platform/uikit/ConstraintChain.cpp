/*
 * Records what one chain of calls asks for and later turns it into constraints, one for each
 * attribute. The setters only store values, so their order does not matter and a repeated call
 * replaces the earlier value. makeParts first resolves the target for every attribute and builds
 * constraints only once all have succeeded, so a chain yields a full set or nothing. It does not
 * activate them; that is left to the builder.
 */
#include "platform/uikit/ConstraintChain.hpp"

#include <string>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

namespace {

bool isDimension(NSLayoutAttribute attribute) {
    return attribute == NSLayoutAttribute::width || attribute == NSLayoutAttribute::height;
}

void logUnmade(const UIView& view, const char* why) {
    Foundation::log(Foundation::LogLevel::error, std::string("Constraint builder: no constraint made for ") +
                                                     std::string(view.className()) + ": " + why);
}

}  // namespace

// The target is the one value without a default, so a chain that never comes through here makes no
// constraints.
ConstraintChain& ConstraintChain::relate(NSLayoutRelation relation, const ConstraintTarget& target) {
    relation_ = relation;
    target_ = target;
    return *this;
}

ConstraintChain& ConstraintChain::equalTo(const ConstraintTarget& target) {
    return relate(NSLayoutRelation::equal, target);
}

ConstraintChain& ConstraintChain::greaterThanOrEqualTo(const ConstraintTarget& target) {
    return relate(NSLayoutRelation::greaterThanOrEqual, target);
}

ConstraintChain& ConstraintChain::lessThanOrEqualTo(const ConstraintTarget& target) {
    return relate(NSLayoutRelation::lessThanOrEqual, target);
}

ConstraintChain& ConstraintChain::offset(CGFloat offset) {
    offset_ = offset;
    return *this;
}

ConstraintChain& ConstraintChain::insets(const UIEdgeInsets& insets) {
    insets_ = insets;
    return *this;
}

ConstraintChain& ConstraintChain::multipliedBy(CGFloat multiplier) {
    multiplier_ = multiplier;
    return *this;
}

ConstraintChain& ConstraintChain::priority(UILayoutPriority priority) {
    priority_ = priority;
    return *this;
}

std::vector<ConstraintHandle::Part> ConstraintChain::makeParts(UIView& view) const {
    if (!target_) {
        logUnmade(view, "the chain has no relation");
        return {};
    }
    struct Side {
        LayoutItem* item = nullptr;
        NSLayoutAttribute attribute = NSLayoutAttribute::notAnAttribute;
        CGFloat base = 0;
    };
    // Held for the whole call, because the sides below keep only a raw pointer to it.
    const auto superview = view.superview();
    std::vector<Side> sides;
    for (const auto attribute : attributes_) {
        Side side{nullptr, attribute, 0};
        const auto& value = target_->value();
        if (const auto* item = std::get_if<LayoutItem*>(&value)) {
            side.item = *item;
        } else if (const auto* anchor = std::get_if<NSLayoutAnchor>(&value)) {
            // So width().equalTo(other height anchor) relates width to height, while a chain of
            // top and bottom given one anchor relates top to top and bottom to bottom of the
            // anchor's item.
            side.item = anchor->item();
            // One attribute takes the anchor's; several keep their own on the anchor's item.
            if (attributes_.size() == 1) side.attribute = anchor->attribute();
        } else if (std::holds_alternative<ConstraintTarget::Superview>(value)) {
            side.item = superview.get();
            if (!side.item) {
                logUnmade(view, "the view has no superview");
                return {};
            }
        } else if (const auto* length = std::get_if<CGFloat>(&value)) {
            // A length fixes a size, or places an edge that far from the superview's.
            side.base = *length;
            // A width of 100 stands alone with no second item, whereas top().equalTo(20) becomes
            // the superview's top plus 20.
            if (!isDimension(attribute)) {
                side.item = superview.get();
                if (!side.item) {
                    logUnmade(view, "a position given as a number needs a superview");
                    return {};
                }
            }
        } else if (const auto* size = std::get_if<CGSize>(&value)) {
            if (!isDimension(attribute)) {
                logUnmade(view, "a size only fixes widths and heights");
                return {};
            }
            side.base = attribute == NSLayoutAttribute::width ? size->width : size->height;
        }
        // With no second item the constraint compares against a plain constant, so the second
        // attribute must not name a side.
        if (!side.item) side.attribute = NSLayoutAttribute::notAnAttribute;
        sides.push_back(side);
    }
    std::vector<ConstraintHandle::Part> parts;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const auto attribute = attributes_[i];
        // The three shares add up: width().equalTo(100).inset(8) gives 100 + 0 - 16 = 84. Edges
        // equal to the superview with an inset of 16 get 16 at top and leading and -16 at bottom
        // and trailing.
        const CGFloat constant = sides[i].base + offset_ + ConstraintHandle::insetShare(attribute, insets_);
        auto constraint = NSLayoutConstraint::make(&view, attribute, relation_, sides[i].item,
                                                   sides[i].attribute, multiplier_, constant);
        constraint->setPriority(priority_);
        // The base is stored without offset and insets, so the handle can later work out a new
        // constant from it rather than from the current one.
        parts.push_back({std::move(constraint), sides[i].base});
    }
    return parts;
}

}  // namespace UIKit
