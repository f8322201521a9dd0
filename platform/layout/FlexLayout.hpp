#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/layout/FlexNode.hpp"

namespace Layout {

// The flexbox algorithm over a tree of `FlexNode`s (internal to the layout module).
class FlexLayout {
public:
    // NaN for a side left to the content.
    static void layoutRoot(FlexNode& root, double width, double height, FlexLayoutDirection direction);
    static Size measureRoot(FlexNode& root, double width, double height, FlexLayoutDirection direction);

    enum class Mode { undefined, exact, atMost };
    struct Limit {
        Mode mode = Mode::undefined;
        double value = 0;
    };

    // Layouts so far (each places a root's tree).
    static std::uint64_t passes() { return layoutPasses; }

  private:
    static std::uint64_t layoutPasses;
    // Notes that a layout placed the node's children from `first` on.
    static void placedChildren(FlexNode& node, std::size_t first);
    static Size compute(FlexNode& node, Limit width, Limit height, bool parentRightToLeft, bool perform);
    static Size measureLeaf(FlexNode& node, Limit width, Limit height, bool rightToLeft);
    static Size layoutChildren(FlexNode& node, Limit width, Limit height, bool rightToLeft, bool perform);
    static void zeroSubtree(FlexNode& node);
};

}  // namespace Layout
