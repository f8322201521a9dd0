#pragma once

#include "platform/layout/FlexEdges.hpp"
#include "platform/layout/FlexEnums.hpp"
#include "platform/layout/FlexLength.hpp"

namespace Layout {

// Everything a flexbox node is told about itself. Set through `FlexNode`'s setters, which mark it dirty.
struct FlexStyle {
    FlexDirection direction = FlexDirection::column;
    FlexWrap wrap = FlexWrap::noWrap;
    FlexJustify justifyContent = FlexJustify::start;
    FlexAlign alignItems = FlexAlign::stretch;
    FlexAlign alignSelf = FlexAlign::automatic;
    FlexAlign alignContent = FlexAlign::start;
    FlexDisplay display = FlexDisplay::flex;
    FlexLayoutDirection layoutDirection = FlexLayoutDirection::inherit;

    double grow = 0;
    double shrink = 0;
    FlexLength basis;

    FlexLength width, height;
    FlexLength minWidth, minHeight;
    FlexLength maxWidth, maxHeight;

    FlexEdges margin;
    FlexEdges padding;
    double rowGap = 0;     // between lines of a row, or items of a column
    double columnGap = 0;  // between items of a row, or lines of a column

    bool operator==(const FlexStyle&) const = default;
};

}  // namespace Layout
