/*
 * Compares the ratio of the two components with the tolerance, after zero components are handled
 * so that neither division has a zero divisor.
 */
#include "src/foundation/PanDirection.hpp"

#include <cmath>

std::optional<PanDirection> classifyPanDirection(double tolerance, double dx, double dy) {
    if (dy == 0) {
        if (dx > 0) return PanDirection::right;
        if (dx < 0) return PanDirection::left;
        return std::nullopt;
    }
    const PanDirection vertical = dy > 0 ? PanDirection::down : PanDirection::up;
    if (dx == 0) return vertical;
    // With tolerance 0.5, (10, 4) gives 0.4, so right; (10, 8) gives 0.8, then 1.25, so none.
    if (std::abs(dy / dx) < tolerance) return dx > 0 ? PanDirection::right : PanDirection::left;
    if (std::abs(dx / dy) < tolerance) return vertical;
    return std::nullopt;
}
