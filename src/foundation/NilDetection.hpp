#pragma once

#include <optional>
#include <type_traits>

// Whether a value of a type not known statically is an absent optional; nested optionals are
// seen through, a plain value is never nil.
template <class T>
bool isNil(const T&) {
    return false;
}
template <class T>
bool isNil(const std::optional<T>& value) {
    if (!value) return true;
    return isNil(*value);
}

inline bool logicalOr(bool a, bool b) { return a || b; }
