/*
 * Carries a constraint from creation through activation, changes and removal, and describes it for
 * logs. Activating finds the nearest view above both items, stores a shared pointer in that view's
 * constraints_ and records the view in installedOn_; the two must change together, since
 * isActive() reads only installedOn_. Changes to an existing constraint go through markDirty(),
 * which asks the views concerned for layout and tells LayoutEngine.
 */
#include "platform/uikit/NSLayoutConstraint.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/LayoutEngine.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

LayoutItemRef::LayoutItemRef(LayoutItem* item) : raw_(item) {
    if (!item) return;
    weak_ = item->weakLayoutItem();
    // A weak pointer already expired here means that no shared pointer owns the item. That is
    // settled once: an item that gets a shared owner later stays untracked in this reference.
    tracked_ = !weak_.expired();
}

LayoutItem* LayoutItemRef::get() const {
    if (!raw_) return nullptr;
    // Expiry counts only for tracked items; without that test an item kept by value would always
    // read as gone.
    if (tracked_ && weak_.expired()) return nullptr;
    return raw_;
}

// Without a second item its attribute is dropped, whatever the caller passed.
NSLayoutConstraint::NSLayoutConstraint(LayoutItem* first, NSLayoutAttribute firstAttribute, NSLayoutRelation relation,
                                       LayoutItem* second, NSLayoutAttribute secondAttribute, CGFloat multiplier,
                                       CGFloat constant)
    : first_(first), second_(second), firstAttribute_(firstAttribute),
      secondAttribute_(second ? secondAttribute : NSLayoutAttribute::notAnAttribute), relation_(relation),
      multiplier_(multiplier), constant_(constant) {}

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::make(LayoutItem* first, NSLayoutAttribute firstAttribute,
                                                             NSLayoutRelation relation, LayoutItem* second,
                                                             NSLayoutAttribute secondAttribute, CGFloat multiplier,
                                                             CGFloat constant) {
    // The constraint has to be owned by a shared pointer, because setActive() and withPriority()
    // call shared_from_this(), which throws on an object without one.
    return std::make_shared<NSLayoutConstraint>(first, firstAttribute, relation, second, secondAttribute, multiplier,
                                                constant);
}

// Also runs for inactive constraints, where there is no host to notify but the first item and the
// engine are still told.
void NSLayoutConstraint::markDirty() const {
    if (installedOn_) installedOn_->setNeedsLayout();
    if (auto* item = first_.get()) {
        if (auto* v = item->asView()) v->setNeedsLayout();
        if (auto* c = item->layoutContainer()) c->setNeedsLayout();
    }
    LayoutEngine::noteConstraintsChanged();
}

void NSLayoutConstraint::setConstant(CGFloat constant) {
    // Setting the same value again asks for no layout, so callers may set it repeatedly at no
    // cost.
    if (constant_ == constant) return;
    constant_ = constant;
    markDirty();
}

void NSLayoutConstraint::setPriority(UILayoutPriority priority) {
    // Clamping comes first, so the test below sees the value that would be stored: 0 becomes 1,
    // and anything above required counts as required.
    priority = std::clamp(priority, 1.0f, UILayoutPriorityRequired);
    if (isActive() && (priority == UILayoutPriorityRequired) != (priority_ == UILayoutPriorityRequired)) {
        Foundation::log(Foundation::LogLevel::error,
                        "Mutating a priority from required to not on an installed constraint (or vice-versa) is "
                        "not supported: " + description());
        return;
    }
    priority_ = priority;
    markDirty();
}

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::withPriority(UILayoutPriority priority) {
    setPriority(priority);
    // The constraint is returned even when setPriority() refused the change, and then has its old
    // priority.
    return shared_from_this();
}

namespace {

// A view stands for itself and any other item for the view that contains it, so guides can take
// part in the ancestor search.
UIView* anchorView(LayoutItem* item) {
    if (!item) return nullptr;
    if (auto* v = item->asView()) return v;
    return item->layoutContainer();
}

UIView* commonAncestor(UIView* a, UIView* b) {
    // With one side missing the other is the answer, which puts a constraint against a constant on
    // the first item's own view.
    if (!a) return b;
    if (!b) return a;
    std::vector<UIView*> chain;
    // The chain starts with `a` itself, so for a view and its superview the superview is found,
    // not something above it. Views in separate trees share no entry and give null.
    for (UIView* v = a; v; v = v->superviewPointer()) chain.push_back(v);
    for (UIView* v = b; v; v = v->superviewPointer())
        if (std::find(chain.begin(), chain.end(), v) != chain.end()) return v;
    return nullptr;
}

const char* attributeName(NSLayoutAttribute a) {
    switch (a) {
        case NSLayoutAttribute::left: return "left";
        case NSLayoutAttribute::right: return "right";
        case NSLayoutAttribute::top: return "top";
        case NSLayoutAttribute::bottom: return "bottom";
        case NSLayoutAttribute::leading: return "leading";
        case NSLayoutAttribute::trailing: return "trailing";
        case NSLayoutAttribute::width: return "width";
        case NSLayoutAttribute::height: return "height";
        case NSLayoutAttribute::centerX: return "centerX";
        case NSLayoutAttribute::centerY: return "centerY";
        case NSLayoutAttribute::lastBaseline: return "lastBaseline";
        case NSLayoutAttribute::firstBaseline: return "firstBaseline";
        case NSLayoutAttribute::notAnAttribute: break;
    }
    return "notAnAttribute";
}

}  // namespace

std::string layoutItemName(const LayoutItem* item) {
    if (!item) return "nil";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", static_cast<const void*>(item));
    if (const auto* v = const_cast<LayoutItem*>(item)->asView()) {
        std::string name = std::string(v->className()) + ":" + buffer;
        if (!v->accessibilityIdentifier.empty()) name += " '" + v->accessibilityIdentifier + "'";
        return name;
    }
    std::string name = std::string("UILayoutGuide:") + buffer;
    // The cast is unchecked: whatever is not a view is taken to be a UILayoutGuide. A further kind
    // of layout item would need its own branch before this line.
    const auto* guide = static_cast<const UILayoutGuide*>(item);
    if (!guide->identifier.empty()) name += " '" + guide->identifier + "'";
    if (const auto* owner = guide->owningView()) name += " of " + layoutItemName(owner);
    return name;
}

void NSLayoutConstraint::setActive(bool active) {
    if (active == isActive()) return;
    if (!active) {
        // The host's list may hold the last shared pointer to this constraint; without this one
        // the erase could destroy the object while the method still runs.
        auto keep = shared_from_this();
        auto* owner = installedOn_;
        installedOn_ = nullptr;
        std::erase_if(owner->constraints_, [this](const auto& c) { return c.get() == this; });
        markDirty();
        // installedOn_ is already null when markDirty() runs, so the former host has to be
        // notified here.
        owner->setNeedsLayout();
        return;
    }
    UIView* host = commonAncestor(anchorView(first_.get()), anchorView(second_.get()));
    // A host alone is not enough: when the first item is gone but the second is alive,
    // commonAncestor() returns the second's view.
    if (!host || !first_.get()) {
        Foundation::log(Foundation::LogLevel::error,
                        "Unable to activate constraint with anchors that have no common ancestor: " + description());
        return;
    }
    host->constraints_.push_back(shared_from_this());
    installedOn_ = host;
    host->noteSubtreeInLayoutEngine();
    markDirty();
}

// Null entries are skipped, and a constraint that cannot be installed does not stop those after
// it.
void NSLayoutConstraint::activate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(true);
}

void NSLayoutConstraint::deactivate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(false);
}

// For items named A and B the result looks like "A.width == 0.5*B.height +8 @750 'id'". A
// multiplier of 1, a constant of 0 beside a second item, a required priority and an empty
// identifier are left out.
std::string NSLayoutConstraint::description() const {
    const char* rel = relation_ == NSLayoutRelation::equal ? "==" : relation_ == NSLayoutRelation::lessThanOrEqual ? "<=" : ">=";
    std::string s = layoutItemName(first_.get()) + "." + attributeName(firstAttribute_) + " " + rel + " ";
    char buffer[64];
    if (second_.get()) {
        if (multiplier_ != 1) {
            std::snprintf(buffer, sizeof buffer, "%g*", multiplier_);
            s += buffer;
        }
        s += layoutItemName(second_.get()) + "." + attributeName(secondAttribute_);
        if (constant_ != 0) {
            std::snprintf(buffer, sizeof buffer, " %+g", constant_);
            s += buffer;
        }
    } else {
        // Here the constant is the whole right side, so it is printed even when it is 0.
        std::snprintf(buffer, sizeof buffer, "%g", constant_);
        s += buffer;
    }
    if (priority_ != UILayoutPriorityRequired) {
        std::snprintf(buffer, sizeof buffer, " @%g", static_cast<double>(priority_));
        s += buffer;
    }
    if (!identifier.empty()) s += " '" + identifier + "'";
    return s;
}

NSLayoutConstraintPtr NSLayoutAnchor::make(NSLayoutRelation relation, const NSLayoutAnchor* other, CGFloat multiplier,
                                           CGFloat constant) const {
    return NSLayoutConstraint::make(item_, attribute_, relation, other ? other->item_ : nullptr,
                                    other ? other->attribute_ : NSLayoutAttribute::notAnAttribute, multiplier, constant);
}

// A guide with no solved frame gives a default rectangle, which callers cannot tell from a solved
// one of the same value.
CGRect UILayoutGuide::layoutFrame() const { return solvedFrame().value_or(CGRect{}); }

}  // namespace UIKit
