/*
 * Gives checked access to the steps of a path and moves positions under a limit.
 */
#include "src/Markdown/TypedChildIndexPath.hpp"

#include "src/Markdown/MarkupStop.hpp"

const TypedChildIndexPath::Element& TypedChildIndexPath::operator[](int64_t position) const {
    if (position < 0 || position >= count()) markupStop("Markdown/TypedChildIndexPath", "Index out of range");
    return elements[static_cast<std::size_t>(position)];
}

std::optional<int64_t> TypedChildIndexPath::indexOffsetBy(int64_t position, int64_t distance,
                                                          int64_t limit) const {
    // A limit behind the start does not bind, and landing on it is allowed: from 2 by 3, limit 4
    // gives none, while limits 5 and 1 both give 5.
    int64_t target = position + distance;
    if (distance > 0 && limit >= position && limit < target) return std::nullopt;
    if (distance < 0 && limit <= position && limit > target) return std::nullopt;
    return target;
}
