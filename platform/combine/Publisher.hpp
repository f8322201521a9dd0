#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/Completion.hpp"
#include "platform/concurrency/Executor.hpp"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Combine {

// What a subscriber is given: each value, then at most one completion. Either callback may be empty.
// Demand is always unlimited (the only demand the app asks for).
template <class Output, class Failure = Never>
struct Subscriber {
    std::function<void(const Output&)> receiveValue;
    std::function<void(const Completion<Failure>&)> receiveCompletion;
};

template <class Output, class Failure = Never>
class Publisher;

template <class T>
struct IsPublisher : std::false_type {};
template <class O, class F>
struct IsPublisher<Publisher<O, F>> : std::true_type {};

// A publisher (Swift's AnyPublisher, and the base of the subjects). Copies refer to the same source.
// Delivery is synchronous, on the thread that sends, unless receiveOn() moves it.
// Every operator returns a new publisher; subscribing to it subscribes to the upstream once per
// subscriber, and cancelling the returned AnyCancellable ends the whole chain at once.
template <class Output, class Failure>
class Publisher {
public:
    using OutputType = Output;
    using FailureType = Failure;
    using SubscriberType = Subscriber<Output, Failure>;
    using SubscribeFunction = std::function<AnyCancellable(SubscriberType)>;

    explicit Publisher(SubscribeFunction subscribe)
        : subscribe_(std::make_shared<const SubscribeFunction>(std::move(subscribe))) {}

    AnyCancellable subscribe(SubscriberType subscriber) const { return (*subscribe_)(std::move(subscriber)); }

    // sink(receiveValue:)
    template <class OnValue>
    AnyCancellable sink(OnValue onValue) const {
        return subscribe(SubscriberType{std::function<void(const Output&)>(std::move(onValue)), {}});
    }
    // sink(receiveCompletion:receiveValue:)
    template <class OnCompletion, class OnValue>
    AnyCancellable sink(OnCompletion onCompletion, OnValue onValue) const {
        return subscribe(SubscriberType{std::function<void(const Output&)>(std::move(onValue)),
                                        std::function<void(const Completion<Failure>&)>(std::move(onCompletion))});
    }

    Publisher eraseToAnyPublisher() const { return *this; }

    template <class Fn>
    auto map(Fn fn) const -> Publisher<std::decay_t<std::invoke_result_t<Fn&, const Output&>>, Failure>;
    template <class Fn>
    auto compactMap(Fn fn) const
        -> Publisher<typename std::decay_t<std::invoke_result_t<Fn&, const Output&>>::value_type, Failure>;
    template <class Pred>
    Publisher filter(Pred pred) const;
    // removeDuplicates(): drops a value equal (==) to the one before it.
    Publisher removeDuplicates() const;
    // removeDuplicates(by:): drops a value when isDuplicate(previous, value) holds.
    template <class Pred>
    Publisher removeDuplicates(Pred isDuplicate) const;
    Publisher dropFirst(std::size_t count = 1) const;
    // prefix(n): the first n values, then finished (and the upstream is cancelled).
    Publisher prefix(std::size_t count) const;
    Publisher first() const { return prefix(1); }
    // receive(on:): delivers values and the completion as jobs on executor, in order.
    // Cancelling stops delivery at once, also of jobs already queued.
    Publisher receiveOn(Concurrency::ExecutorRef executor) const;
    // flatMap(maxPublishers: .unlimited): subscribes to fn(value) for every value and merges them all.
    template <class Fn>
    auto flatMap(Fn fn) const
        -> Publisher<typename std::decay_t<std::invoke_result_t<Fn&, const Output&>>::OutputType, Failure>;
    // switchToLatest(), for a publisher of publishers: follows only the newest inner publisher.
    template <class Inner = Output>
    auto switchToLatest() const -> Publisher<typename Inner::OutputType, Failure>;
    // combineLatest(_:): pairs of the latest values, once both have sent one.
    template <class Other>
    auto combineLatest(const Publisher<Other, Failure>& other) const -> Publisher<std::pair<Output, Other>, Failure>;
    // handleEvents(receiveOutput:): runs fn on each value before passing it on.
    template <class Fn>
    Publisher handleOutput(Fn fn) const;

private:
    std::shared_ptr<const SubscribeFunction> subscribe_;
};

template <class Output, class Failure = Never>
using AnyPublisher = Publisher<Output, Failure>;

// Just(value): sends the value, then finished, to each subscriber.
template <class Output>
Publisher<Output, Never> Just(Output value) {
    return Publisher<Output, Never>([value = std::move(value)](Subscriber<Output, Never> s) {
        if (s.receiveValue) s.receiveValue(value);
        if (s.receiveCompletion) s.receiveCompletion(Completion<Never>::finished());
        return AnyCancellable();
    });
}

// Empty(): finishes at once.
template <class Output, class Failure = Never>
Publisher<Output, Failure> Empty() {
    return Publisher<Output, Failure>([](Subscriber<Output, Failure> s) {
        if (s.receiveCompletion) s.receiveCompletion(Completion<Failure>::finished());
        return AnyCancellable();
    });
}

// Fail(error): fails at once.
template <class Output, class Failure>
Publisher<Output, Failure> Fail(Failure error) {
    return Publisher<Output, Failure>([error = std::move(error)](Subscriber<Output, Failure> s) {
        if (s.receiveCompletion) s.receiveCompletion(Completion<Failure>::failure(error));
        return AnyCancellable();
    });
}

// CombineLatest3: triples of the latest values, once all three have sent one.
template <class A, class B, class C, class F>
Publisher<std::tuple<A, B, C>, F> combineLatest(const Publisher<A, F>& a, const Publisher<B, F>& b,
                                                const Publisher<C, F>& c) {
    return a.combineLatest(b).combineLatest(c).map([](const std::pair<std::pair<A, B>, C>& v) {
        return std::tuple<A, B, C>(v.first.first, v.first.second, v.second);
    });
}

}  // namespace Combine

#include "platform/combine/detail/Operators.hpp"
