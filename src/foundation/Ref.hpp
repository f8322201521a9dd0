#pragma once

#include <memory>
#include <utility>

// A shared mutable box. Held through std::shared_ptr<Ref<T>> (makeRef), so that every
// closure or task that captures the same box sees the others' assignments.
template <class T>
class Ref {
public:
    explicit Ref(T value) : value(std::move(value)) {}
    T value;
};

template <class T>
std::shared_ptr<Ref<T>> makeRef(T value) {
    return std::make_shared<Ref<T>>(std::move(value));
}
