#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UILayoutPriority.hpp"

namespace UIKit {

class LayoutItem;
class UIView;

enum class NSLayoutAttribute {
    notAnAttribute,
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY,
    lastBaseline,
    firstBaseline,
};

enum class NSLayoutRelation { lessThanOrEqual = -1, equal = 0, greaterThanOrEqual = 1 };

// A weak reference to a view or layout guide. Items not owned by a shared pointer (a window kept
// by value) are referred to directly and must outlive the constraint's activity.
class LayoutItemRef {
public:
    LayoutItemRef() = default;
    explicit LayoutItemRef(LayoutItem* item);
    LayoutItem* get() const;
    explicit operator bool() const { return get() != nullptr; }

private:
    std::weak_ptr<LayoutItem> weak_;
    LayoutItem* raw_ = nullptr;
    bool tracked_ = false;
};

// How logs name an item: its class and address, and its identifier when it has one.
std::string layoutItemName(const LayoutItem* item);

// firstItem.firstAttribute relation multiplier × secondItem.secondAttribute + constant, at a
// priority. Active constraints are held by the nearest common ancestor of their items and solved
// by the engine at the root of the tree; they hold their items weakly.
class NSLayoutConstraint : public std::enable_shared_from_this<NSLayoutConstraint> {
public:
    NSLayoutConstraint(LayoutItem* first, NSLayoutAttribute firstAttribute, NSLayoutRelation relation,
                       LayoutItem* second, NSLayoutAttribute secondAttribute, CGFloat multiplier, CGFloat constant);

    static std::shared_ptr<NSLayoutConstraint> make(LayoutItem* first, NSLayoutAttribute firstAttribute,
                                                    NSLayoutRelation relation, LayoutItem* second,
                                                    NSLayoutAttribute secondAttribute, CGFloat multiplier = 1,
                                                    CGFloat constant = 0);

    LayoutItem* firstItem() const { return first_.get(); }
    LayoutItem* secondItem() const { return second_.get(); }
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    NSLayoutRelation relation() const { return relation_; }
    CGFloat multiplier() const { return multiplier_; }

    CGFloat constant() const { return constant_; }
    void setConstant(CGFloat constant);
    UILayoutPriority priority() const { return priority_; }
    // An active constraint cannot move between required and optional (logged and ignored).
    void setPriority(UILayoutPriority priority);
    std::string identifier;

    bool isActive() const { return installedOn_ != nullptr; }
    // Installs on the nearest common ancestor; items without one are logged and left inactive.
    void setActive(bool active);
    static void activate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    // Builder style: sets the priority and returns the constraint.
    std::shared_ptr<NSLayoutConstraint> withPriority(UILayoutPriority priority);

    std::string description() const;

private:
    friend class UIView;
    friend class LayoutEngine;
    void markDirty() const;

    LayoutItemRef first_, second_;
    NSLayoutAttribute firstAttribute_, secondAttribute_;
    NSLayoutRelation relation_;
    CGFloat multiplier_;
    CGFloat constant_;
    UILayoutPriority priority_ = UILayoutPriorityRequired;
    UIView* installedOn_ = nullptr;
};

using NSLayoutConstraintPtr = std::shared_ptr<NSLayoutConstraint>;

}  // namespace UIKit
