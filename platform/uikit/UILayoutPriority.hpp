#pragma once

namespace UIKit {

enum class UILayoutConstraintAxis { horizontal, vertical };

// Priorities of constraints, hugging and compression resistance (1...1000).
using UILayoutPriority = float;
inline constexpr UILayoutPriority UILayoutPriorityRequired = 1000;
inline constexpr UILayoutPriority UILayoutPriorityDefaultHigh = 750;
inline constexpr UILayoutPriority UILayoutPriorityDefaultLow = 250;
inline constexpr UILayoutPriority UILayoutPriorityFittingSizeLevel = 50;

}  // namespace UIKit
