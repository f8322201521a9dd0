#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/layout/Solver.hpp"
#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UILayoutPriority.hpp"

namespace UIKit {

class UIView;
class UILayoutGuide;
class LayoutItem;
class NSLayoutConstraint;

// Solves the constraints of one view tree. Each pass collects what the tree asks for (active
// constraints, intrinsic sizes, fixed frames of views that translate their autoresizing mask,
// margin and safe-area guides) and brings the incremental solver in line with it: unchanged
// constraints stay, changed constants are updated in place, the rest is removed or added. A
// required constraint that cannot hold is left out, tried again when the solver changes, and logged
// once if it is still out when the pass ends.
class LayoutEngine {
public:
    explicit LayoutEngine(UIView& root) : root_(root) {}

    // One round of a layout pass; returns whether any solved frame changed.
    bool update();
    // Logs the required constraints that are still refused once a layout pass has settled, each once.
    // Refusals on the way there are not faults: a round can meet a view its controller has not
    // sized yet (a frame set in viewWillLayoutSubviews), and the constraint gets in at a later round.
    void reportRefused();

    // The size of view's subtree when its size is pulled toward target at the given priorities.
    static CGSize fittingSize(UIView& view, CGSize target, UILayoutPriority horizontal, UILayoutPriority vertical);

    // Constraints anywhere changed (cheap global flag read by layout passes).
    static void noteConstraintsChanged();
    static bool anyActiveConstraints();
    static int generation();
    // Something a pass reads changed that the pass does not compare itself: a constraint, an
    // intrinsic size, the tree.
    static void noteInputsChanged();
    // The same for a change to the view's tree, which matters only where the solver reads it (a
    // view in its care or above one).
    static void noteInputsOf(const UIView& view);
    static std::uint64_t inputGeneration();
    // Passes that collected and solved a tree, since launch.
    static std::uint64_t solveCount();
    // Subtrees solved for their fitting size, since launch.
    static std::uint64_t fittingCount();
    // Passes that only moved the constants of frames and bounds origins that moved, since launch.
    static std::uint64_t movedSolveCount();
    // The views settled passes looked at again to know that what they read still holds, since launch.
    static std::uint64_t viewsCheckedCount();

    // Whether nothing the last pass read has changed since: no noted input, and the same fixed
    // frames, bounds origins and guide insets of the views it solved.
    bool settled() const;
    // A settled pass's views moved by hand since are laid out again at their solved frames.
    void placeMovedViews();
    // Keeps what the last pass read, when no input was noted since `since` (taken when it began).
    void noteSettled(std::uint64_t since);

    struct Term {
        std::uint64_t variable;
        double coefficient;
        friend bool operator==(const Term&, const Term&) = default;
    };
    struct Wanted {
        std::vector<Layout::Expression::Term> terms;
        double constant = 0;
        Layout::Relation relation = Layout::Relation::equal;
        double priority = 1000;
        // What a refusal names: the user's constraint, or the engine's own kind of constraint. The
        // text is made only when a refusal is reported; the constraint lives through the pass.
        const NSLayoutConstraint* constraint = nullptr;
        const LayoutItem* item = nullptr;
        const char* what = "";
        // The pass that last asked for it, and whether it differs from what the solver was last given.
        unsigned pass = 0;
        bool changed = true;
        std::string description() const;
        bool sameShape(const Wanted& o) const;
    };
    using Key = std::pair<const void*, int>;

private:
    class Collector;
    template <class Sync, class WidthOf>
    static void measureWidthDependentViews(Collector& collector, Sync sync, WidthOf widthOf);

    struct Held {
        Wanted wanted;
        std::optional<Layout::Constraint> constraint;  // empty when refused
    };
    // Brings the solver in line with `desired`: entries the pass did not ask for are dropped, and only
    // those that changed since the last sync are looked at; when anything changed, what was refused
    // is tried again. Returns whether the solver was changed.
    bool sync(std::map<Key, Wanted>& desired, unsigned pass);
    // A pass that changes only the constants of moved frames and origins; empty when it cannot.
    std::optional<bool> updateMoved();
    // Gives the solved items their frames; whether any changed. Same: the solver did not change.
    bool writeSolvedFrames(bool same);
    // Holds the constraint, or notes it as refused when it conflicts with the required ones held.
    bool add(const Key& key, const Wanted& wanted);
    void removeHeld(std::map<Key, Held>::iterator found);
    static bool clearSolvedFrames(UIView& view, const std::set<UIView*>& solved);

    UIView& root_;
    Layout::Solver solver_;
    std::map<Key, Held> held_;
    // Held entries the solver refused, and those of them already logged.
    std::set<Key> refused_;
    std::set<Key> reported_;
    // What the last pass asked for, kept so that a pass that asks for the same finds nothing to do.
    std::map<Key, Wanted> desired_;
    unsigned pass_ = 0;
    // The input generation the last pass saw (0 when one was noted while it ran), and the geometry
    // it read.
    std::uint64_t settledAt_ = 0;
    struct Seen {
        UIView* view;
        CGRect frame, bounds;
        bool origin;  // whether the bounds origin was read
        std::vector<UIEdgeInsets> guides;
    };
    std::vector<Seen> seen_;
    // What the views' places and guides were read from when seen_ was last found to hold (settled)
    // and its views last found where the solver put them (placed): until it changes, they still do.
    struct Quiet {
        std::uint64_t places = 0;
        CGSize screen;
        UIEdgeInsets screenSafeArea;
        friend bool operator==(const Quiet&, const Quiet&) = default;
    };
    static Quiet quietNow();
    mutable std::optional<Quiet> settledQuiet_, placedQuiet_;
    static std::vector<UIEdgeInsets> guideInsets(const UIView& view);
    // The items the last pass solved.
    std::set<UIView*> lastViews_;
    std::set<UILayoutGuide*> lastGuides_;
    std::set<UIView*> lastOrigins_;
    // The constraints that read each origin, and the views whose text wraps at their solved width.
    std::map<UIView*, std::vector<Key>> originReaders_;
    std::vector<UIView*> lastWidthDependent_;
    // A pass of moved frames changed the solver and then left the rest to a whole pass.
    bool solverMoved_ = false;
};

}  // namespace UIKit
