/*
 * Turns pairs of item and attribute into constraints, with types that let the compiler refuse
 * meaningless pairs such as a width against a top edge. LayoutAnchors gives out the anchors by
 * value, and their constraint methods all end in make(), which builds the constraint. A constraint
 * made here is inactive until setActive(true) or activate() installs it.
 */
#pragma once

#include <memory>

#include "platform/uikit/NSLayoutConstraint.hpp"

namespace UIKit {

// One attribute of one item, from which constraints are made.
class NSLayoutAnchor {
public:
    NSLayoutAnchor(LayoutItem* item, NSLayoutAttribute attribute) : item_(item), attribute_(attribute) {}
    LayoutItem* item() const { return item_; }
    NSLayoutAttribute attribute() const { return attribute_; }

protected:
    // Reads as this == multiplier × other + constant, with the relation in place of ==. A null
    // `other` gives a constraint against the constant alone.
    NSLayoutConstraintPtr make(NSLayoutRelation relation, const NSLayoutAnchor* other, CGFloat multiplier,
                               CGFloat constant) const;

private:
    // Not owned and not tracked: an anchor is meant to be used while its item lives. The
    // constraint made from it keeps its own weak reference.
    LayoutItem* item_;
    NSLayoutAttribute attribute_;
};

// Positions along one axis relate only to positions along the same axis.
template <int Axis>
class NSLayoutAxisAnchor : public NSLayoutAnchor {
public:
    using NSLayoutAnchor::NSLayoutAnchor;
    // The constant is added to the other anchor's side: with 8, this position is the other's plus
    // 8, and a negative constant puts it before the other.
    NSLayoutConstraintPtr constraintEqualTo(const NSLayoutAxisAnchor& other, CGFloat constant = 0) const {
        return make(NSLayoutRelation::equal, &other, 1, constant);
    }
    NSLayoutConstraintPtr constraintGreaterThanOrEqualTo(const NSLayoutAxisAnchor& other, CGFloat constant = 0) const {
        return make(NSLayoutRelation::greaterThanOrEqual, &other, 1, constant);
    }
    NSLayoutConstraintPtr constraintLessThanOrEqualTo(const NSLayoutAxisAnchor& other, CGFloat constant = 0) const {
        return make(NSLayoutRelation::lessThanOrEqual, &other, 1, constant);
    }
};

using NSLayoutXAxisAnchor = NSLayoutAxisAnchor<0>;
using NSLayoutYAxisAnchor = NSLayoutAxisAnchor<1>;

// Widths and heights: against another dimension (with a multiplier) or a constant.
class NSLayoutDimension : public NSLayoutAnchor {
public:
    using NSLayoutAnchor::NSLayoutAnchor;
    NSLayoutConstraintPtr constraintEqualTo(const NSLayoutDimension& other, CGFloat constant = 0) const {
        return make(NSLayoutRelation::equal, &other, 1, constant);
    }
    NSLayoutConstraintPtr constraintGreaterThanOrEqualTo(const NSLayoutDimension& other, CGFloat constant = 0) const {
        return make(NSLayoutRelation::greaterThanOrEqual, &other, 1, constant);
    }
    NSLayoutConstraintPtr constraintLessThanOrEqualTo(const NSLayoutDimension& other, CGFloat constant = 0) const {
        return make(NSLayoutRelation::lessThanOrEqual, &other, 1, constant);
    }
    // The multiplier applies before the constant: 0.5 and 10 against a dimension of 200 give 110.
    // The separate name is needed because a two-argument constraintEqualTo() already reads its
    // number as the constant.
    NSLayoutConstraintPtr constraintEqualToMultiplier(const NSLayoutDimension& other, CGFloat multiplier,
                                                      CGFloat constant = 0) const {
        return make(NSLayoutRelation::equal, &other, multiplier, constant);
    }
    NSLayoutConstraintPtr constraintGreaterThanOrEqualToMultiplier(const NSLayoutDimension& other, CGFloat multiplier,
                                                                   CGFloat constant = 0) const {
        return make(NSLayoutRelation::greaterThanOrEqual, &other, multiplier, constant);
    }
    NSLayoutConstraintPtr constraintLessThanOrEqualToMultiplier(const NSLayoutDimension& other, CGFloat multiplier,
                                                                CGFloat constant = 0) const {
        return make(NSLayoutRelation::lessThanOrEqual, &other, multiplier, constant);
    }
    // With no second item the multiplier has nothing to scale, so 1 is passed as a neutral value.
    NSLayoutConstraintPtr constraintEqualToConstant(CGFloat constant) const {
        return make(NSLayoutRelation::equal, nullptr, 1, constant);
    }
    NSLayoutConstraintPtr constraintGreaterThanOrEqualToConstant(CGFloat constant) const {
        return make(NSLayoutRelation::greaterThanOrEqual, nullptr, 1, constant);
    }
    NSLayoutConstraintPtr constraintLessThanOrEqualToConstant(CGFloat constant) const {
        return make(NSLayoutRelation::lessThanOrEqual, nullptr, 1, constant);
    }
};

// The anchors of any layout item.
struct LayoutAnchors {
    // The return type decides what an anchor can be related to. Leading, trailing, left, right and
    // centerX share one type, so leading against left compiles, while leading against top does
    // not.
    static NSLayoutXAxisAnchor leading(LayoutItem* i) { return {i, NSLayoutAttribute::leading}; }
    static NSLayoutXAxisAnchor trailing(LayoutItem* i) { return {i, NSLayoutAttribute::trailing}; }
    static NSLayoutXAxisAnchor left(LayoutItem* i) { return {i, NSLayoutAttribute::left}; }
    static NSLayoutXAxisAnchor right(LayoutItem* i) { return {i, NSLayoutAttribute::right}; }
    static NSLayoutXAxisAnchor centerX(LayoutItem* i) { return {i, NSLayoutAttribute::centerX}; }
    static NSLayoutYAxisAnchor top(LayoutItem* i) { return {i, NSLayoutAttribute::top}; }
    static NSLayoutYAxisAnchor bottom(LayoutItem* i) { return {i, NSLayoutAttribute::bottom}; }
    static NSLayoutYAxisAnchor centerY(LayoutItem* i) { return {i, NSLayoutAttribute::centerY}; }
    static NSLayoutYAxisAnchor firstBaseline(LayoutItem* i) { return {i, NSLayoutAttribute::firstBaseline}; }
    static NSLayoutYAxisAnchor lastBaseline(LayoutItem* i) { return {i, NSLayoutAttribute::lastBaseline}; }
    // Sizes are the anchors that offer multipliers and plain constants; the position types have
    // neither.
    static NSLayoutDimension width(LayoutItem* i) { return {i, NSLayoutAttribute::width}; }
    static NSLayoutDimension height(LayoutItem* i) { return {i, NSLayoutAttribute::height}; }
};

}  // namespace UIKit
