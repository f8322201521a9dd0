#pragma once
// The shared state of a subject: its subscribers, its completion and (for a current-value subject)
// its value. Used by PassthroughSubject and CurrentValueSubject.

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/Completion.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Combine {

template <class Output, class Failure>
struct Subscriber;

namespace detail {

template <class Output, class Failure>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<Output, Failure>> {
public:
    using Sub = Subscriber<Output, Failure>;

    SubjectCore() = default;
    explicit SubjectCore(Output initial) : value_(std::move(initial)) {}

    // Delivery is synchronous on the sending thread, to the subscribers attached when the send began,
    // in attachment order; a subscriber cancelled meanwhile (even by an earlier subscriber's callback)
    // gets nothing more. No lock is held while a callback runs, so callbacks may send, subscribe and
    // cancel freely.
    void send(const Output& value) {
        std::vector<std::shared_ptr<Node>> nodes;
        {
            std::lock_guard lock(mutex_);
            if (completion_) return;
            if (value_) *value_ = value;
            nodes = nodes_;
        }
        for (const auto& node : nodes) {
            if (node->active.load() && node->subscriber.receiveValue) node->subscriber.receiveValue(value);
        }
    }

    void sendCompletion(const Completion<Failure>& completion) {
        std::vector<std::shared_ptr<Node>> nodes;
        {
            std::lock_guard lock(mutex_);
            if (completion_) return;
            completion_ = completion;
            nodes.swap(nodes_);
        }
        for (const auto& node : nodes) {
            if (node->active.exchange(false) && node->subscriber.receiveCompletion) {
                node->subscriber.receiveCompletion(completion);
            }
        }
    }

    // Attaches a subscriber. A current-value subject gives it the current value at once; a completed
    // subject gives it the completion at once.
    AnyCancellable attach(Sub subscriber) {
        auto node = std::make_shared<Node>(std::move(subscriber));
        std::optional<Output> initial;
        std::optional<Completion<Failure>> completed;
        {
            std::lock_guard lock(mutex_);
            if (completion_) {
                completed = completion_;
            } else {
                nodes_.push_back(node);
                initial = value_;
            }
        }
        if (completed) {
            if (node->subscriber.receiveCompletion) node->subscriber.receiveCompletion(*completed);
            return AnyCancellable();
        }
        if (initial && node->active.load() && node->subscriber.receiveValue) node->subscriber.receiveValue(*initial);
        const std::weak_ptr<SubjectCore> weakCore = this->shared_from_this();
        const std::weak_ptr<Node> weakNode = node;
        return AnyCancellable([weakCore, weakNode] {
            auto node = weakNode.lock();
            if (!node) return;
            node->active.store(false);
            if (auto core = weakCore.lock()) core->detach(node);
        });
    }

    Output value() const {
        std::lock_guard lock(mutex_);
        return *value_;
    }

    bool isCompleted() const {
        std::lock_guard lock(mutex_);
        return completion_.has_value();
    }

    std::size_t subscriberCount() const {
        std::lock_guard lock(mutex_);
        return nodes_.size();
    }

private:
    struct Node {
        explicit Node(Sub s) : subscriber(std::move(s)) {}
        Sub subscriber;
        std::atomic<bool> active{true};
    };

    void detach(const std::shared_ptr<Node>& node) {
        std::shared_ptr<Node> removed;  // released outside the lock
        std::lock_guard lock(mutex_);
        for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
            if (*it == node) {
                removed = std::move(*it);
                nodes_.erase(it);
                break;
            }
        }
    }

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Node>> nodes_;
    std::optional<Completion<Failure>> completion_;
    std::optional<Output> value_;  // present in a current-value subject
};

}  // namespace detail
}  // namespace Combine
