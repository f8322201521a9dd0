#pragma once

namespace Layout {

// The small value types of the flexbox style. Defaults are the style's: column, no wrap, start, stretch.

enum class FlexDirection { column, columnReverse, row, rowReverse };

enum class FlexWrap { noWrap, wrap, wrapReverse };

// Along the main axis, within a line.
enum class FlexJustify { start, end, center, spaceBetween, spaceAround, spaceEvenly };

// Across the cross axis: items within a line (align-items, align-self), or lines (align-content).
// `automatic` is for align-self only (take the parent's align-items); the space-* values are for
// align-content only.
enum class FlexAlign { automatic, start, end, center, stretch, spaceBetween, spaceAround, spaceEvenly };

enum class FlexDisplay { flex, none };

// Which physical side start and end name, and which way rows run.
enum class FlexLayoutDirection { inherit, leftToRight, rightToLeft };

// The side of a margin or padding; start and end follow the layout direction.
enum class FlexEdge { left, top, right, bottom, start, end, horizontal, vertical, all };

// How `FlexNode::layout` sizes the root from the container size it is given.
enum class FlexLayoutMode {
    fitContainer,  // the root takes the container's width and height (unless its style sets them)
    adjustWidth,   // the height is the container's, the width follows the content
    adjustHeight,  // the width is the container's, the height follows the content
};

}  // namespace Layout
