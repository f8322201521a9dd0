/*
 * Gives access to edge values by name and works out the length of a physical side from whichever
 * of them are set. Only the four physical sides resolve; the other names give 0.
 */
#include "platform/layout/FlexEdges.hpp"

namespace Layout {

std::optional<double>& FlexEdges::operator[](FlexEdge edge) {
    switch (edge) {
        case FlexEdge::left: return left;
        case FlexEdge::top: return top;
        case FlexEdge::right: return right;
        case FlexEdge::bottom: return bottom;
        case FlexEdge::start: return start;
        case FlexEdge::end: return end;
        case FlexEdge::horizontal: return horizontal;
        case FlexEdge::vertical: return vertical;
        case FlexEdge::all: break;
    }
    return all;
}

double FlexEdges::resolved(FlexEdge side, bool rightToLeft) const {
    const auto pick = [this](std::optional<double> logical, std::optional<double> physical,
                             std::optional<double> axis) {
        // A value set to 0 still counts as set and ends the search. With left 5, horizontal 8 and
        // all 2, the left side gives 5, the right 8 and the top 2.
        if (logical) return *logical;
        if (physical) return *physical;
        if (axis) return *axis;
        return all.value_or(0.0);
    };
    switch (side) {
        case FlexEdge::left: return pick(rightToLeft ? end : start, left, horizontal);
        case FlexEdge::right: return pick(rightToLeft ? start : end, right, horizontal);
        case FlexEdge::top: return pick(std::nullopt, top, vertical);
        case FlexEdge::bottom: return pick(std::nullopt, bottom, vertical);
        default: return 0;
    }
}

}  // namespace Layout
