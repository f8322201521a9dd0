#pragma once

#include "src/foundation/CurrentValuePublished.hpp"

#include <memory>
#include <utility>

// The published variant of Ref: the value is read and assigned with the semantics of
// CurrentValuePublished, and its subject is that holder's projectedValue. Held through std::shared_ptr.
template <class T>
class PublishedRef {
public:
    explicit PublishedRef(T value) : _value(std::move(value)) {}

    T value() const { return _value.wrappedValue(); }
    void setValue(const T& value) const { _value.setWrappedValue(value); }
    const Combine::CurrentValueSubject<T>& projectedValue() const { return _value.projectedValue(); }

    CurrentValuePublished<T> _value;
};

template <class T>
std::shared_ptr<PublishedRef<T>> makePublishedRef(T value) {
    return std::make_shared<PublishedRef<T>>(std::move(value));
}
