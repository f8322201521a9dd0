#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace UIKit {

enum class UIKeyModifierFlags : std::uint8_t { none = 0, shift = 1, control = 2, alternate = 4, command = 8 };

constexpr UIKeyModifierFlags operator|(UIKeyModifierFlags a, UIKeyModifierFlags b) {
    return static_cast<UIKeyModifierFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool contains(UIKeyModifierFlags set, UIKeyModifierFlags flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) == static_cast<std::uint8_t>(flag);
}

// The key inputs that are not characters, as the platform names them.
inline constexpr const char* UIKeyInputReturn = "\r";
inline constexpr const char* UIKeyInputEscape = "\x1b";

// A key with modifiers that runs an action of a responder. The host asks the responder chain, from
// the first responder up, before it edits text; the first command that matches the key and exactly
// its modifiers runs.
struct UIKeyCommand {
    std::string input;
    UIKeyModifierFlags modifierFlags = UIKeyModifierFlags::none;
    std::function<void()> action;
    // Runs before the text input's own handling of the key (Return's new line).
    bool wantsPriorityOverSystemBehavior = false;

    bool matches(std::string_view key, UIKeyModifierFlags modifiers) const {
        return input == key && modifierFlags == modifiers;
    }
};

}  // namespace UIKit
