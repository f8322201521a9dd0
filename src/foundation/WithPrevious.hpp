#pragma once

#include "platform/combine/Publisher.hpp"

#include <memory>
#include <optional>
#include <type_traits>

namespace detail_withPrevious {
template <class T>
struct Flatten {
    using Old = std::optional<T>;
    static Old wrap(const T& v) { return v; }
};
// For optional outputs the pair is (T?, T?): an absent old means no earlier output or an absent one.
template <class U>
struct Flatten<std::optional<U>> {
    using Old = std::optional<U>;
    static Old wrap(const std::optional<U>& v) { return v; }
};
}  // namespace detail_withPrevious

// One output of withPrevious(): the previous output (absent for the first) and the output.
template <class T>
struct WithPreviousPair {
    typename detail_withPrevious::Flatten<T>::Old old;
    T newValue;
    friend bool operator==(const WithPreviousPair&, const WithPreviousPair&) = default;
};

// Publisher.withPrevious(): pairs (old, new). The remembered value belongs to the
// returned publisher, not to a subscription: two subscribers share it, so each sees the other's last
// value as old.
template <class T, class F>
Combine::Publisher<WithPreviousPair<T>, F> withPrevious(const Combine::Publisher<T, F>& upstream) {
    using Flat = detail_withPrevious::Flatten<T>;
    auto box = std::make_shared<typename Flat::Old>();
    return upstream.map([box](const T& value) {
        WithPreviousPair<T> pair{*box, value};
        *box = Flat::wrap(value);
        return pair;
    });
}
