/*
 * Carries one choice between two refresh modes as a variant, each with its own flags, so a reader
 * must find out which mode is held before reading them. The factories fill the flags by position,
 * so field order and argument order must stay the same.
 */
#pragma once

#include <string>
#include <variant>

namespace AppModels {

// How the message list applies a new path: as a difference, or by rebuilding every row.
struct SessionPathRefreshType {
    struct Normal {
        bool animate = false;
        bool animateBackToBottomButton = false;
        bool scrollToBottom = false;
        friend bool operator==(const Normal&, const Normal&) = default;
    };
    struct Reload {
        bool animateBackToBottomButton = false;
        bool scrollToBottom = false;
        friend bool operator==(const Reload&, const Reload&) = default;
    };

    // Default construction holds Normal with every flag false. Equality compares the mode first,
    // so a Normal never equals a Reload with the same flags.
    std::variant<Normal, Reload> value;

    static SessionPathRefreshType normal(bool animate, bool animateBackToBottomButton, bool scrollToBottom) {
        return {Normal{animate, animateBackToBottomButton, scrollToBottom}};
    }
    static SessionPathRefreshType reload(bool animateBackToBottomButton, bool scrollToBottom) {
        return {Reload{animateBackToBottomButton, scrollToBottom}};
    }
    friend bool operator==(const SessionPathRefreshType&, const SessionPathRefreshType&) = default;
};

std::string toString(const SessionPathRefreshType& type);

}  // namespace AppModels
