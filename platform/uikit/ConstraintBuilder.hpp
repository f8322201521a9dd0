#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/uikit/ConstraintChain.hpp"

namespace UIKit {

class UIView;

// Constraints of one view written as chains, for example
//   ConstraintBuilder::make(*card, [&](ConstraintBuilder& c) {
//       c.edges().equalToSuperview().inset(16);
//       height = c.height().equalTo(44).priority(UILayoutPriorityDefaultHigh).constraint();
//   });
// The builder keeps what it made for each view, so that a later update changes the constants of
// matching constraints in place and a remake replaces them all. The view stops translating its
// autoresizing mask. A chain whose target cannot be had is logged and makes nothing.
// Main thread only.
class ConstraintBuilder {
  public:
    using Body = std::function<void(ConstraintBuilder&)>;

    // Makes and activates the chains' constraints, beside those made before.
    static void make(UIView& view, const Body& body);
    // Constraints that match one made before (attribute, relation, target, multiplier, priority)
    // take its new constant; the others are made.
    static void update(UIView& view, const Body& body);
    // Deactivates everything made for the view before, then makes.
    static void remake(UIView& view, const Body& body);
    // Deactivates and forgets everything made for the view.
    static void remove(UIView& view);
    // What the builder made for the view and has not removed.
    static std::vector<NSLayoutConstraintPtr> constraintsOf(const UIView& view);

    ConstraintChain& top() { return chain({NSLayoutAttribute::top}); }
    ConstraintChain& bottom() { return chain({NSLayoutAttribute::bottom}); }
    ConstraintChain& leading() { return chain({NSLayoutAttribute::leading}); }
    ConstraintChain& trailing() { return chain({NSLayoutAttribute::trailing}); }
    ConstraintChain& left() { return chain({NSLayoutAttribute::left}); }
    ConstraintChain& right() { return chain({NSLayoutAttribute::right}); }
    ConstraintChain& width() { return chain({NSLayoutAttribute::width}); }
    ConstraintChain& height() { return chain({NSLayoutAttribute::height}); }
    ConstraintChain& centerX() { return chain({NSLayoutAttribute::centerX}); }
    ConstraintChain& centerY() { return chain({NSLayoutAttribute::centerY}); }
    ConstraintChain& firstBaseline() { return chain({NSLayoutAttribute::firstBaseline}); }
    ConstraintChain& lastBaseline() { return chain({NSLayoutAttribute::lastBaseline}); }
    // Top, leading, bottom and trailing.
    ConstraintChain& edges();
    ConstraintChain& horizontalEdges() {
        return chain({NSLayoutAttribute::leading, NSLayoutAttribute::trailing});
    }
    ConstraintChain& verticalEdges() { return chain({NSLayoutAttribute::top, NSLayoutAttribute::bottom}); }
    ConstraintChain& size() { return chain({NSLayoutAttribute::width, NSLayoutAttribute::height}); }
    ConstraintChain& center() { return chain({NSLayoutAttribute::centerX, NSLayoutAttribute::centerY}); }
    // Any set of attributes in one chain.
    ConstraintChain& chain(std::vector<NSLayoutAttribute> attributes);

  private:
    enum class Mode { make, update, remake };
    explicit ConstraintBuilder(UIView& view) : view_(view) {}
    static void run(UIView& view, const Body& body, Mode mode);

    UIView& view_;
    std::deque<ConstraintChain> chains_;
};

}  // namespace UIKit
