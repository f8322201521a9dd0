#pragma once

#include <memory>

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UILayoutPriority.hpp"
#include "platform/uikit/UIView.hpp"

// How one edge of a sticky view is held against an edge of another view, kept so that the
// constraint can be made again later (cells move between windows and are reused).
struct StickyConstraintInfo {
    enum class Anchor { top, bottom };
    enum class Relation { lessThanOrEqual, greaterThanOrEqual };

    Anchor selfAnchor = Anchor::top;
    std::weak_ptr<UIKit::UIView> target;
    Anchor targetAnchor = Anchor::top;
    Relation relation = Relation::greaterThanOrEqual;
    UIKit::CGFloat offset = 0;
    UIKit::UILayoutPriority priority = UIKit::UILayoutPriorityRequired;

    // A new, inactive constraint of the view's edge to the target's edge plus the offset; null when
    // the target is gone.
    UIKit::NSLayoutConstraintPtr makeConstraint(UIKit::UIView& view) const;
};
