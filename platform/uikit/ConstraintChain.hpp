#pragma once

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/uikit/ConstraintHandle.hpp"
#include "platform/uikit/NSLayoutAnchor.hpp"

namespace UIKit {

// What a chain relates its attributes to: the same attributes of another item, one given anchor,
// the superview of the constrained view, or constants (a length, a size).
class ConstraintTarget {
  public:
    ConstraintTarget(LayoutItem& item) : value_(&item) {}
    template <class Item>
    requires std::is_base_of_v<LayoutItem, Item> ConstraintTarget(const std::shared_ptr<Item>& item)
        : value_(static_cast<LayoutItem*>(item.get())) {}
    ConstraintTarget(const NSLayoutAnchor& anchor) : value_(anchor) {}
    ConstraintTarget(CGFloat constant) : value_(constant) {}
    ConstraintTarget(int constant) : value_(CGFloat(constant)) {}
    ConstraintTarget(CGSize size) : value_(size) {}
    static ConstraintTarget superview() { return ConstraintTarget(Superview{}); }

    struct Superview {};
    using Value = std::variant<LayoutItem*, NSLayoutAnchor, CGFloat, CGSize, Superview>;
    const Value& value() const { return value_; }

  private:
    explicit ConstraintTarget(Superview s) : value_(s) {}
    Value value_;
};

// One statement of the builder: attributes of the view, a relation to a target, then offset,
// insets, multiplier and priority in any order. The constraints are made when the builder's body
// returns; constraint() hands out their handle before that.
class ConstraintChain {
  public:
    explicit ConstraintChain(std::vector<NSLayoutAttribute> attributes)
        : attributes_(std::move(attributes)) {}

    ConstraintChain& equalTo(const ConstraintTarget& target);
    ConstraintChain& greaterThanOrEqualTo(const ConstraintTarget& target);
    ConstraintChain& lessThanOrEqualTo(const ConstraintTarget& target);
    ConstraintChain& equalToSuperview() { return equalTo(ConstraintTarget::superview()); }
    ConstraintChain& greaterThanOrEqualToSuperview() {
        return greaterThanOrEqualTo(ConstraintTarget::superview());
    }
    ConstraintChain& lessThanOrEqualToSuperview() { return lessThanOrEqualTo(ConstraintTarget::superview()); }

    ConstraintChain& offset(CGFloat offset);
    ConstraintChain& inset(CGFloat inset) { return insets(UIEdgeInsets::all(inset)); }
    ConstraintChain& insets(const UIEdgeInsets& insets);
    ConstraintChain& multipliedBy(CGFloat multiplier);
    ConstraintChain& priority(UILayoutPriority priority);

    const ConstraintHandle& constraint() const { return handle_; }

    // The constraints of the chain on the view (nothing, logged, when the target cannot be had).
    std::vector<ConstraintHandle::Part> makeParts(UIView& view) const;
    UILayoutPriority layoutPriority() const { return priority_; }

  private:
    ConstraintChain& relate(NSLayoutRelation relation, const ConstraintTarget& target);

    std::vector<NSLayoutAttribute> attributes_;
    NSLayoutRelation relation_ = NSLayoutRelation::equal;
    std::optional<ConstraintTarget> target_;
    CGFloat offset_ = 0;
    UIEdgeInsets insets_{};
    CGFloat multiplier_ = 1;
    UILayoutPriority priority_ = UILayoutPriorityRequired;
    ConstraintHandle handle_;
};

}  // namespace UIKit
