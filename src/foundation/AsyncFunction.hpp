#pragma once

#include "platform/concurrency/Task.hpp"

#include <concepts>
#include <expected>

// An asynchronous operation that returns a result value instead of throwing:
// a type with Input, Output and Failure and `Task<std::expected<Output, Failure>> exec(Input) const`.
// Implementations must be cheap to copy: the timed wrapper copies the operation into its work task.
template <class F>
concept AsyncFunction = requires(const F& f, typename F::Input input) {
    typename F::Output;
    typename F::Failure;
    { f.exec(input) } -> std::same_as<Concurrency::Task<std::expected<typename F::Output, typename F::Failure>>>;
};
