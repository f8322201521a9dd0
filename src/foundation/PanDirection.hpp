#pragma once

#include <optional>

// Codes below 2 are vertical; callers rely on the order.
enum class PanDirection { up = 0, down = 1, left = 2, right = 3 };

// The direction of a pan velocity (points per second, x to the right, y downwards), or none
// when it leans to neither axis by the tolerance. Horizontal wins when both tests pass.
std::optional<PanDirection> classifyPanDirection(double tolerance, double dx, double dy);
