#pragma once

#include "platform/combine/CurrentValueSubject.hpp"

#include <memory>
#include <utility>

// The published property holder: a reference type over a current-value subject that never
// fails. Reading gives the subject's current value; every assignment sends through the subject, which
// delivers synchronously on the assigning thread, also a value equal to the current one; a new
// subscriber of projectedValue() gets the current value at once. Copies share one holder.
template <class T>
class CurrentValuePublished {
public:
    using Subject = Combine::CurrentValueSubject<T>;

    explicit CurrentValuePublished(T wrappedValue) : box_(std::make_shared<Box>(Subject(std::move(wrappedValue)))) {}

    T wrappedValue() const { return box_->subject.value(); }
    void setWrappedValue(const T& value) const { box_->subject.send(value); }
    CurrentValuePublished& operator=(const T& value) {
        setWrappedValue(value);
        return *this;
    }

    // An in-place mutation: reads the value, lets fn change the copy, then sends the result once.
    template <class Fn>
    void mutate(Fn&& fn) const {
        T copy = wrappedValue();
        std::forward<Fn>(fn)(copy);
        setWrappedValue(copy);
    }

    const Subject& projectedValue() const { return box_->subject; }
    // The holder uses the new subject for later reads and assignments; the old subject's subscribers
    // receive nothing more from it.
    void setProjectedValue(Subject subject) const { box_->subject = std::move(subject); }

    // projectedValue().sink(...)
    template <class OnValue>
    Combine::AnyCancellable sink(OnValue onValue) const {
        return box_->subject.sink(std::move(onValue));
    }
    Combine::Publisher<T, Combine::Never> publisher() const { return box_->subject; }

private:
    struct Box {
        explicit Box(Subject s) : subject(std::move(s)) {}
        Subject subject;
    };
    std::shared_ptr<Box> box_;
};
