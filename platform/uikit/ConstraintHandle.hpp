#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"

namespace UIKit {

// The constraints one chain of the constraint builder made (one per attribute: four for the
// edges, two for a size), kept together so that their owner can change or switch them later.
class ConstraintHandle {
  public:
    ConstraintHandle();

    // Constant = the chain's base + the offset; insets are dropped.
    void updateOffset(CGFloat offset) const;
    // Constant = the chain's base + the inset towards the inside (edges in, sizes shrink).
    void updateInset(CGFloat inset) const;
    void updateInsets(const UIEdgeInsets& insets) const;
    void updatePriority(UILayoutPriority priority) const;

    void activate() const;
    void deactivate() const;
    bool isActive() const;

    std::vector<NSLayoutConstraintPtr> layoutConstraints() const;

    // One made constraint and the part of its constant that comes from the target, not the offsets.
    struct Part {
        NSLayoutConstraintPtr constraint;
        CGFloat base = 0;
    };
    // The builder fills the handle once the chain is complete.
    void setParts(std::vector<Part> parts) const;

    // The share of the insets a constraint on the attribute takes: + for top and leading, - for
    // bottom and trailing, minus both sides for a size, nothing for centres.
    static CGFloat insetShare(NSLayoutAttribute attribute, const UIEdgeInsets& insets);

  private:
    std::shared_ptr<std::vector<Part>> parts_;
};

}  // namespace UIKit
