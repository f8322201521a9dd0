#pragma once

#include <cstdint>

namespace UIKit {

// What an accessibility element is, for the screen reader; combined as flags.
enum class UIAccessibilityTraits : std::uint32_t {
    none = 0,
    button = 1,
    link = 2,
    staticText = 4,
    header = 8
};

inline UIAccessibilityTraits operator|(UIAccessibilityTraits a, UIAccessibilityTraits b) {
    return static_cast<UIAccessibilityTraits>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
inline bool contains(UIAccessibilityTraits set, UIAccessibilityTraits trait) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(trait)) != 0;
}

}  // namespace UIKit
