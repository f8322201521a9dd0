#pragma once

#include "src/network/BizResponseError.hpp"

#include <variant>

// Why no signed-in proof-of-work answer came: the challenge request failed (with its error and trace
// ids), or the asking task was cancelled. The account context gives it as its own error type.
struct PowError {
    struct Cancel {
        friend bool operator==(Cancel, Cancel) = default;
    };
    using Case = std::variant<Http::BizResponseError, Cancel>;

    Case value;

    PowError(Http::BizResponseError error) : value(std::move(error)) {}
    PowError(Cancel cancel) : value(cancel) {}

    bool isCancel() const { return std::holds_alternative<Cancel>(value); }
    // The challenge request's error; nothing for a cancellation.
    const Http::BizResponseError* requestError() const { return std::get_if<Http::BizResponseError>(&value); }
};
