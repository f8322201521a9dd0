/*
 * Runs a caller's body to collect chains, turns them into layout constraints and remembers these
 * per view in one static table. Making adds to a view's record, updating first looks for a match
 * in it, and remaking empties it before the body runs. Records of released views are swept out at
 * the start of each run or removal, so the table does not grow with views long gone.
 */
#include "platform/uikit/ConstraintBuilder.hpp"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/uikit/UIView.hpp"

namespace UIKit {

namespace {

// What the builder made for one view. The view is held weakly, so that a new view at the address
// of a released one starts with nothing.
struct Record {
    std::weak_ptr<UIView> owner;
    // True when a shared_ptr owned the view as the record was made. Without one the weak owner is
    // expired from the start, so expiry says nothing and the sweep leaves the record alone.
    bool tracked = false;
    std::vector<NSLayoutConstraintPtr> constraints;
};

std::unordered_map<const UIView*, Record>& records() {
    static std::unordered_map<const UIView*, Record> table;
    return table;
}

void dropReleasedConstraintViews() {
    std::erase_if(records(),
                  [](const auto& entry) { return entry.second.tracked && entry.second.owner.expired(); });
}

Record& recordOf(UIView& view) {
    auto& record = records()[&view];
    auto owner = view.weak_from_this();
    const bool tracked = !owner.expired();
    // The table is keyed by address, so a record found here may belong to an earlier view. It is
    // started afresh unless its owner is this very view.
    if (record.tracked != tracked || (tracked && record.owner.lock().get() != &view)) {
        record = Record{owner, tracked, {}};
    }
    return record;
}

// The constant is left out of the comparison, since it is the value an update changes.
bool sameConstraint(const NSLayoutConstraint& a, const NSLayoutConstraint& b) {
    return a.firstItem() == b.firstItem() && a.firstAttribute() == b.firstAttribute() &&
           a.relation() == b.relation() && a.secondItem() == b.secondItem() &&
           a.secondAttribute() == b.secondAttribute() && a.multiplier() == b.multiplier() &&
           a.priority() == b.priority();
}

}  // namespace

ConstraintChain& ConstraintBuilder::edges() {
    return chain({NSLayoutAttribute::top, NSLayoutAttribute::leading, NSLayoutAttribute::bottom,
                  NSLayoutAttribute::trailing});
}

ConstraintChain& ConstraintBuilder::chain(std::vector<NSLayoutAttribute> attributes) {
    // The returned reference must stay valid while the body adds more chains. A deque keeps it so
    // when growing at the end; a vector could move its elements.
    return chains_.emplace_back(std::move(attributes));
}

void ConstraintBuilder::make(UIView& view, const Body& body) {
    run(view, body, Mode::make);
}

void ConstraintBuilder::update(UIView& view, const Body& body) {
    run(view, body, Mode::update);
}

void ConstraintBuilder::remake(UIView& view, const Body& body) {
    run(view, body, Mode::remake);
}

void ConstraintBuilder::remove(UIView& view) {
    dropReleasedConstraintViews();
    auto found = records().find(&view);
    if (found == records().end()) return;
    NSLayoutConstraint::deactivate(found->second.constraints);
    records().erase(found);
}

std::vector<NSLayoutConstraintPtr> ConstraintBuilder::constraintsOf(const UIView& view) {
    auto found = records().find(&view);
    if (found == records().end()) return {};
    const auto& record = found->second;
    if (record.tracked && record.owner.lock().get() != &view) return {};
    return record.constraints;
}

void ConstraintBuilder::run(UIView& view, const Body& body, Mode mode) {
    if (!body) return;
    dropReleasedConstraintViews();
    if (mode == Mode::remake) remove(view);
    ConstraintBuilder builder(view);
    body(builder);
    view.setTranslatesAutoresizingMaskIntoConstraints(false);

    // Looked up after the body, because a body that itself removes or remakes this view's
    // constraints would erase a record fetched earlier.
    auto& record = recordOf(view);
    std::vector<NSLayoutConstraintPtr> made;
    for (const auto& chain : builder.chains_) {
        auto parts = chain.makeParts(view);
        for (auto& part : parts) {
            if (mode != Mode::update) {
                made.push_back(part.constraint);
                continue;
            }
            // With a height of 44 on record, an update to 60 at the same priority finds it and
            // changes its constant. The freshly built constraint is dropped and never activated.
            const auto existing =
                std::find_if(record.constraints.begin(), record.constraints.end(),
                             [&](const auto& c) { return sameConstraint(*c, *part.constraint); });
            if (existing == record.constraints.end()) {
                made.push_back(part.constraint);
                continue;
            }
            (*existing)->setConstant(part.constraint->constant());
            part.constraint = *existing;
        }
        // Fills the handle the body may already have copied, with the constraints really in use,
        // including those matched by an update.
        chain.constraint().setParts(std::move(parts));
    }
    NSLayoutConstraint::activate(made);
    record.constraints.insert(record.constraints.end(), made.begin(), made.end());
}

}  // namespace UIKit
