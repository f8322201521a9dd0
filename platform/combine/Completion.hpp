#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace Combine {

// The failure type of a publisher that never fails (Swift's Never): it has no values.
struct Never {
    Never() = delete;
    friend bool operator==(const Never&, const Never&) = default;
};

// The empty output of a publisher that only signals (Swift's Void): `PassthroughSubject<Void>`.
using Void = std::monostate;

// Subscribers.Completion: finished, or a failure carrying the error.
template <class Failure>
struct Completion {
    std::optional<Failure> error;  // absent: finished

    static Completion finished() { return Completion{}; }
    static Completion failure(Failure e) { return Completion{std::optional<Failure>(std::move(e))}; }
    bool isFinished() const { return !error.has_value(); }
    friend bool operator==(const Completion&, const Completion&) = default;
};

}  // namespace Combine
