#pragma once

namespace Layout {

// Priorities run from 1 to 1000, as in UIKit. 1000 is required: it must hold or the constraint is refused.
// Below that, priorities are strict levels: one constraint of a higher priority outweighs any number of
// lower ones; constraints of one priority share their level and their errors add up.
using Priority = double;

inline constexpr Priority requiredPriority = 1000;
inline constexpr Priority defaultHighPriority = 750;
inline constexpr Priority defaultLowPriority = 250;
inline constexpr Priority fittingSizeLevelPriority = 50;

// Maps any value into 1...1000 (NaN and values below 1 become 1).
Priority clampedPriority(Priority priority);

}  // namespace Layout
