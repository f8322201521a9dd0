#pragma once

#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/concurrency/Task.hpp"
#include "src/foundation/ExpirableResource.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// One slot of an ExpirableResourcePreFetcher: holds at most one resource, drops it at its
// expiry and fetches a replacement. Main actor only. Its tasks hold it weakly: once its pool is gone
// they change nothing.
template <ExpirableResource Resource, class Error>
class SingleExpirableResourceFetcher : public std::enable_shared_from_this<SingleExpirableResourceFetcher<Resource, Error>> {
public:
    using FetchAction = std::function<Concurrency::Task<std::expected<Resource, Error>>()>;

    struct Ready {
        Resource resource;
        Concurrency::TaskHandle<void> expirationTask;
    };
    struct Fetching {
        Concurrency::TaskHandle<std::optional<Resource>> task;
    };
    struct Idle {};
    using State = std::variant<Ready, Fetching, Idle>;

    SingleExpirableResourceFetcher(std::shared_ptr<const FetchAction> fetchAction, int id)
        : state(Idle{}), fetchAction(std::move(fetchAction)), id(id) {}

    bool isIdle() const { return std::holds_alternative<Idle>(state); }
    bool isFetching() const { return std::holds_alternative<Fetching>(state); }
    const Ready* ready() const { return std::get_if<Ready>(&state); }

    // Starts a fetch (a main-actor task) when idle; otherwise does nothing.
    void startFetchIfIdle() {
        if (!isIdle()) return;
        const std::weak_ptr<SingleExpirableResourceFetcher> weak = this->shared_from_this();
        auto action = fetchAction;
        auto slot = std::make_shared<std::optional<Concurrency::TaskHandle<std::optional<Resource>>>>();
        auto task = Concurrency::spawnOnMainActor([weak, action, slot]() -> Concurrency::Task<std::optional<Resource>> {
            // Cancelled before it started (cancelAll(), or the pool is gone): no request at all.
            if (Concurrency::isCancelled() || weak.expired()) co_return std::nullopt;
            auto result = co_await (*action)();
            // Cancelled while it ran (cancelAll(), a replaced account): the slot stays as cancel() left it.
            if (Concurrency::isCancelled()) co_return std::nullopt;
            auto self = weak.lock();
            if (!self) co_return std::nullopt;
            // A fetch replaced by a newer one (after cancelAll() and a restart) leaves the slot alone.
            if (!self->isIdle() && !self->isFetchingWith(**slot)) co_return std::nullopt;
            if (!result) {
                self->state = Idle{};
                co_return std::nullopt;
            }
            self->didFetch(*result);
            co_return std::move(*result);
        });
        *slot = task;
        state = Fetching{std::move(task)};
    }

    // Stores a fetched resource with its expiry handling, or, when it is already expired, goes idle
    // and fetches again at once.
    void didFetch(const Resource& resource) {
        if (MachTime::now() < resource.expiredAt) {
            const MachTime t = MachTime::now();
            if (t < resource.expiredAt) {
                const std::uint64_t wait = (resource.expiredAt - t).nano();
                const std::weak_ptr<SingleExpirableResourceFetcher> weak = this->shared_from_this();
                auto expiration = Concurrency::spawnOnMainActor([weak, wait]() -> Concurrency::Task<void> {
                    const auto slept = co_await Concurrency::sleepNanoseconds(wait);
                    if (!slept) co_return;  // taken or cancelled: no change
                    auto self = weak.lock();
                    if (!self || self->isFetching()) co_return;
                    self->state = Idle{};
                    self->startFetchIfIdle();
                });
                state = Ready{resource, std::move(expiration)};
                return;
            }
        }
        state = Idle{};
        startFetchIfIdle();
    }

    // Removes the held resource: when ready, cancels the expiration task, goes idle and returns the
    // resource if still valid. Otherwise returns nothing and changes nothing.
    std::optional<Resource> take() {
        auto* r = std::get_if<Ready>(&state);
        if (!r) return std::nullopt;
        r->expirationTask.cancel();
        Resource resource = std::move(r->resource);
        state = Idle{};
        if (MachTime::now() < resource.expiredAt) return resource;
        return std::nullopt;
    }

    // Cancels the pending task and drops what the slot holds.
    void cancel() {
        if (auto* r = std::get_if<Ready>(&state)) r->expirationTask.cancel();
        if (auto* f = std::get_if<Fetching>(&state)) f->task.cancel();
        state = Idle{};
    }

    State state;
    std::shared_ptr<const FetchAction> fetchAction;
    int id;

private:
    bool isFetchingWith(const Concurrency::TaskHandle<std::optional<Resource>>& task) const {
        const auto* f = std::get_if<Fetching>(&state);
        return f && f->task == task;
    }
};
