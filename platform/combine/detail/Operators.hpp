/*
 * Wraps a publisher's subscribe function in a new one: nothing runs until a subscriber attaches,
 * and then callbacks around the subscriber's own are handed upstream. Values and completions
 * travel down through these nested callbacks, while cancelling the returned handle travels up. The
 * caller's function object sits in one shared_ptr, so a mutable one shares its state among
 * subscribers, whereas counters, latest values and inner subscriptions are made afresh for each.
 * Operators that join several sources guard this bookkeeping with a mutex and release it before
 * calling the subscriber or cancelling a subscription, since either may re-enter them.
 */
#pragma once
// The operators of Combine::Publisher (included by Publisher.hpp).

#include <algorithm>
#include <map>

namespace Combine {

namespace detail {

// The upstream subscription of one downstream subscriber, cancellable from inside a delivery (before
// the upstream's subscribe() has even returned).
class UpstreamLink {
public:
    // Takes the handle that subscribe() returned. If cancel() ran first, because a value delivered
    // during subscribe() already ended the chain, the late handle is cancelled here instead of
    // stored.
    void set(AnyCancellable upstream) {
        std::unique_lock lock(mutex_);
        if (cancelled_) {
            // Unlocks first because cancelling runs foreign code, which may call back into this
            // link.
            lock.unlock();
            upstream.cancel();
            return;
        }
        upstream_ = std::move(upstream);
    }
    // Leaves the flag set for good, so it works both before and after set(). A second call finds
    // an empty handle and does nothing.
    void cancel() {
        AnyCancellable upstream;
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            upstream = std::move(upstream_);
        }
        // Runs outside the lock: the upstream's cancel function may take locks of its own or reach
        // this link again.
        upstream.cancel();
    }
    bool isCancelled() const {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    AnyCancellable upstream_;
};

// The returned handle owns the link, so dropping the handle ends the upstream subscription just as
// cancelling it does.
inline AnyCancellable cancellableFor(std::shared_ptr<UpstreamLink> link) {
    return AnyCancellable([link = std::move(link)] { link->cancel(); });
}

}  // namespace detail

// fn runs for each value even when the subscriber gave no receiveValue, so its side effects don't
// depend on who listens. The completion callback is handed upstream unchanged.
template <class O, class F>
template <class Fn>
auto Publisher<O, F>::map(Fn fn) const -> Publisher<std::decay_t<std::invoke_result_t<Fn&, const O&>>, F> {
    using R = std::decay_t<std::invoke_result_t<Fn&, const O&>>;
    return Publisher<R, F>([up = *this, fn = std::make_shared<Fn>(std::move(fn))](Subscriber<R, F> down) {
        return up.subscribe(SubscriberType{[fn, onValue = std::move(down.receiveValue)](const O& v) {
                                               R r = (*fn)(v);
                                               if (onValue) onValue(r);
                                           },
                                           std::move(down.receiveCompletion)});
    });
}

// fn returns an optional: an empty one drops the value, a filled one is unwrapped. With a parser
// that yields 7 for "7" and nothing for "x", the inputs "x", "7" deliver just 7.
template <class O, class F>
template <class Fn>
auto Publisher<O, F>::compactMap(Fn fn) const
    -> Publisher<typename std::decay_t<std::invoke_result_t<Fn&, const O&>>::value_type, F> {
    using R = typename std::decay_t<std::invoke_result_t<Fn&, const O&>>::value_type;
    return Publisher<R, F>([up = *this, fn = std::make_shared<Fn>(std::move(fn))](Subscriber<R, F> down) {
        return up.subscribe(SubscriberType{[fn, onValue = std::move(down.receiveValue)](const O& v) {
                                               auto r = (*fn)(v);
                                               if (r && onValue) onValue(*r);
                                           },
                                           std::move(down.receiveCompletion)});
    });
}

template <class O, class F>
template <class Pred>
Publisher<O, F> Publisher<O, F>::filter(Pred pred) const {
    return Publisher([up = *this, pred = std::make_shared<Pred>(std::move(pred))](SubscriberType down) {
        return up.subscribe(SubscriberType{[pred, onValue = std::move(down.receiveValue)](const O& v) {
                                               if ((*pred)(v) && onValue) onValue(v);
                                           },
                                           std::move(down.receiveCompletion)});
    });
}

// Needs operator== on the output type, and just when this overload is instantiated.
template <class O, class F>
Publisher<O, F> Publisher<O, F>::removeDuplicates() const {
    return removeDuplicates([](const O& a, const O& b) { return a == b; });
}

// Compares each value with the last one passed on, because a dropped value doesn't replace it.
// With equality 1, 1, 2, 1 gives 1, 2, 1. With "differs by less than 2", the values 1, 2, 3 give
// 1, 3, as 3 is measured against 1 and not against the dropped 2.
template <class O, class F>
template <class Pred>
Publisher<O, F> Publisher<O, F>::removeDuplicates(Pred isDuplicate) const {
    return Publisher([up = *this, pred = std::make_shared<Pred>(std::move(isDuplicate))](SubscriberType down) {
        // Made per subscription, so a new subscriber gets its first value whatever others have
        // seen.
        auto last = std::make_shared<std::optional<O>>();
        return up.subscribe(SubscriberType{[pred, last, onValue = std::move(down.receiveValue)](const O& v) {
                                               if (*last && (*pred)(**last, v)) return;
                                               *last = v;
                                               // The value is remembered before it is delivered, so
                                               // a send made from inside the callback is compared
                                               // with this value and not the one before.
                                               if (onValue) onValue(v);
                                           },
                                           std::move(down.receiveCompletion)});
    });
}

// Counts down per subscriber: with count 2, the values 5, 6, 7 deliver just 7, and count 0 passes
// everything. On a current-value subject dropFirst() skips the value held at subscription. A
// completion passes even if fewer than count values came.
template <class O, class F>
Publisher<O, F> Publisher<O, F>::dropFirst(std::size_t count) const {
    return Publisher([up = *this, count](SubscriberType down) {
        auto seen = std::make_shared<std::size_t>(0);
        return up.subscribe(SubscriberType{[count, seen, onValue = std::move(down.receiveValue)](const O& v) {
                                               // The counter stops at count, so it can't overflow
                                               // on a long-lived stream.
                                               if (*seen < count) {
                                                   ++*seen;
                                                   return;
                                               }
                                               if (onValue) onValue(v);
                                           },
                                           std::move(down.receiveCompletion)});
    });
}

// Ends the stream itself, so it must be ready for the count to be reached while the upstream's
// subscribe() is still running, as with Just(value).first(). There the link is cancelled before it
// holds a handle, and set() then cancels the handle on arrival.
template <class O, class F>
Publisher<O, F> Publisher<O, F>::prefix(std::size_t count) const {
    return Publisher([up = *this, count](SubscriberType down) {
        // Finishes without subscribing upstream; the counter below could never equal 0, since it
        // is raised before it is compared.
        if (count == 0) {
            if (down.receiveCompletion) down.receiveCompletion(Completion<F>::finished());
            return AnyCancellable();
        }
        struct State {
            std::size_t seen = 0;
            bool done = false;
        };
        auto state = std::make_shared<State>();
        auto link = std::make_shared<detail::UpstreamLink>();
        // Shared because either callback below may have to send the completion; the done flag lets
        // just one of them do it.
        auto onCompletion = std::make_shared<std::function<void(const Completion<F>&)>>(std::move(down.receiveCompletion));
        link->set(up.subscribe(SubscriberType{
            [count, state, link, onCompletion, onValue = std::move(down.receiveValue)](const O& v) {
                if (state->done) return;
                const bool last = ++state->seen == count;
                // Set before the last value is delivered, so that a value or completion the
                // upstream sends from inside that delivery is ignored. With count 2, the second
                // value makes seen 2, sets done, is delivered, and then finished follows.
                if (last) state->done = true;
                if (onValue) onValue(v);
                if (!last) return;
                // The upstream is let go before finished goes down, so a subscriber that reacts to
                // the end finds the chain already detached.
                link->cancel();
                if (*onCompletion) (*onCompletion)(Completion<F>::finished());
            },
            [state, onCompletion](const Completion<F>& c) {
                // Just sends its own finished after its value; when prefix has already finished,
                // this drops the second one.
                if (state->done) return;
                state->done = true;
                if (*onCompletion) (*onCompletion)(c);
            }}));
        return detail::cancellableFor(link);
    });
}

// Splits delivery in two: the upstream's thread just posts a job, and the job calls the subscriber
// on the executor. The value is copied into the job because the reference ends with the upstream's
// call.
template <class O, class F>
Publisher<O, F> Publisher<O, F>::receiveOn(Concurrency::ExecutorRef executor) const {
    return Publisher([up = *this, executor = std::move(executor)](SubscriberType down) {
        // Checked when a job runs, not when it is posted, which is how cancelling also silences
        // jobs that already wait in the queue.
        auto alive = std::make_shared<std::atomic<bool>>(true);
        auto onValue = std::make_shared<std::function<void(const O&)>>(std::move(down.receiveValue));
        auto onCompletion = std::make_shared<std::function<void(const Completion<F>&)>>(std::move(down.receiveCompletion));
        // AnyCancellable is move-only while std::function needs a copyable closure, hence the
        // shared_ptr around it.
        auto upstream = std::make_shared<AnyCancellable>(up.subscribe(SubscriberType{
            [executor, alive, onValue](const O& v) {
                executor->post([alive, onValue, v] {
                    if (alive->load() && *onValue) (*onValue)(v);
                });
            },
            [executor, alive, onCompletion](const Completion<F>& c) {
                executor->post([alive, onCompletion, c] {
                    if (alive->load() && *onCompletion) (*onCompletion)(c);
                });
            }}));
        return AnyCancellable([alive, upstream] {
            alive->store(false);
            upstream->cancel();
        });
    });
}

// Gives each inner publisher an id and counts it as active until it finishes. The result finishes
// when the upstream is done and no inner is active: after two inners and the upstream's end,
// active goes 2, 1, 0 and the last step sends finished. A failure from the upstream or an inner
// ends everything at once.
template <class O, class F>
template <class Fn>
auto Publisher<O, F>::flatMap(Fn fn) const
    -> Publisher<typename std::decay_t<std::invoke_result_t<Fn&, const O&>>::OutputType, F> {
    using Inner = std::decay_t<std::invoke_result_t<Fn&, const O&>>;
    using R = typename Inner::OutputType;
    return Publisher<R, F>([up = *this, fn = std::make_shared<Fn>(std::move(fn))](Subscriber<R, F> down) {
        struct State {
            std::mutex mutex;
            // Running inner subscriptions by id; destroying an entry cancels it.
            std::map<std::size_t, AnyCancellable> inners;
            std::vector<std::size_t> endedEarly;  // inners that ended inside their own subscribe()
            std::size_t nextId = 0;
            std::size_t active = 0;
            bool upstreamDone = false;
            // Set once by the end, a failure or a cancel; from then on new values start no inner
            // and no further completion is sent.
            bool terminated = false;
            Subscriber<R, F> down;
            detail::UpstreamLink upstream;

            // Call with the lock held. It is released just on the path that sends finished, so the
            // caller must not touch guarded state afterwards.
            void finishIfDone(std::unique_lock<std::mutex>& lock) {
                if (terminated || !upstreamDone || active != 0) return;
                terminated = true;
                lock.unlock();
                if (down.receiveCompletion) down.receiveCompletion(Completion<F>::finished());
            }
            // The first failure wins; a later one returns at the check. The upstream is cancelled
            // before the inners so that it starts no new ones, and the subscriber hears of the
            // failure last.
            void fail(const Completion<F>& c) {
                std::map<std::size_t, AnyCancellable> toCancel;
                {
                    std::lock_guard lock(mutex);
                    if (terminated) return;
                    terminated = true;
                    toCancel.swap(inners);
                }
                upstream.cancel();
                toCancel.clear();
                if (down.receiveCompletion) down.receiveCompletion(c);
            }
            // Sends no completion, since the subscriber ended this itself. The inners are
            // cancelled when the local map goes out of scope, after the lock is released.
            void cancelAll() {
                std::map<std::size_t, AnyCancellable> toCancel;
                {
                    std::lock_guard lock(mutex);
                    terminated = true;
                    toCancel.swap(inners);
                }
                upstream.cancel();
            }
        };
        auto state = std::make_shared<State>();
        state->down = std::move(down);
        // The state owns the upstream link, and the subscription's callbacks refer back to the
        // state. Weak references break that cycle, leaving the returned handle as the lasting
        // owner.
        const std::weak_ptr<State> weak = state;
        state->upstream.set(up.subscribe(SubscriberType{
            [weak, fn](const O& v) {
                auto s = weak.lock();
                if (!s) return;
                std::size_t id = 0;
                {
                    std::lock_guard lock(s->mutex);
                    if (s->terminated) return;
                    id = s->nextId++;
                    // Counted before subscribing, so an upstream that finishes meanwhile can't end
                    // the result while this inner is still starting.
                    ++s->active;
                }
                Inner inner = (*fn)(v);
                AnyCancellable c = inner.subscribe(Subscriber<R, F>{
                    [weak](const R& r) {
                        auto s = weak.lock();
                        if (!s || s->terminated) return;
                        if (s->down.receiveValue) s->down.receiveValue(r);
                    },
                    [weak, id](const Completion<F>& c) {
                        auto s = weak.lock();
                        if (!s) return;
                        if (!c.isFinished()) return s->fail(c);
                        // Declared before the lock, so it is destroyed after it and the cancel
                        // runs unlocked.
                        AnyCancellable ended;
                        std::unique_lock lock(s->mutex);
                        const auto it = s->inners.find(id);
                        if (it != s->inners.end()) {
                            ended = std::move(it->second);
                            s->inners.erase(it);
                        } else {
                            // The inner finished inside its own subscribe(), before its handle
                            // could be stored. The id tells the code after subscribe() not to keep
                            // that handle.
                            s->endedEarly.push_back(id);
                        }
                        --s->active;
                        s->finishIfDone(lock);
                    }});
                std::lock_guard lock(s->mutex);
                const auto early = std::find(s->endedEarly.begin(), s->endedEarly.end(), id);
                if (early != s->endedEarly.end()) {
                    s->endedEarly.erase(early);
                } else if (!s->terminated) {
                    // Stored just for an inner that still runs. If the result ended during
                    // subscribe(), the handle stays in c, which cancels it on leaving, after the
                    // lock is gone.
                    s->inners.emplace(id, std::move(c));
                }
            },
            [weak](const Completion<F>& c) {
                auto s = weak.lock();
                if (!s) return;
                if (!c.isFinished()) return s->fail(c);
                std::unique_lock lock(s->mutex);
                s->upstreamDone = true;
                s->finishIfDone(lock);
            }}));
        return AnyCancellable([state] { state->cancelAll(); });
    });
}

// Numbers the inner publishers and lets just the newest speak. When inner 2 replaces inner 1, a
// value still in flight from inner 1 carries generation 1, doesn't match 2 and is dropped.
template <class O, class F>
template <class Inner>
auto Publisher<O, F>::switchToLatest() const -> Publisher<typename Inner::OutputType, F> {
    // Accepts types derived from Publisher too, so a publisher of subjects works.
    static_assert(std::is_base_of_v<Publisher<typename Inner::OutputType, F>, Inner>,
                  "switchToLatest() needs a publisher of publishers with the same failure type");
    using R = typename Inner::OutputType;
    return Publisher<R, F>([up = *this](Subscriber<R, F> down) {
        struct State {
            std::mutex mutex;
            AnyCancellable inner;
            std::size_t generation = 0;
            bool innerActive = false;
            bool upstreamDone = false;
            bool terminated = false;
            Subscriber<R, F> down;
            detail::UpstreamLink upstream;

            void end(const Completion<F>& c) {
                AnyCancellable toCancel;
                {
                    std::lock_guard lock(mutex);
                    if (terminated) return;
                    terminated = true;
                    toCancel = std::move(inner);
                }
                // A clean end comes just after the upstream has finished, so there is something
                // left to cancel there only on failure.
                if (!c.isFinished()) upstream.cancel();
                toCancel.cancel();
                if (down.receiveCompletion) down.receiveCompletion(c);
            }
        };
        auto state = std::make_shared<State>();
        state->down = std::move(down);
        const std::weak_ptr<State> weak = state;
        state->upstream.set(up.subscribe(Subscriber<O, F>{
            [weak](const O& next) {
                auto s = weak.lock();
                if (!s) return;
                std::size_t generation = 0;
                AnyCancellable previous;
                {
                    std::lock_guard lock(s->mutex);
                    if (s->terminated) return;
                    generation = ++s->generation;
                    previous = std::move(s->inner);
                    // Set before subscribing because the inner may complete inside subscribe();
                    // setting it afterwards would mark a finished inner as running and hold back
                    // the end.
                    s->innerActive = true;
                }
                // The old inner is cancelled before the new one is subscribed, and outside the
                // lock.
                previous.cancel();
                AnyCancellable c = next.subscribe(Subscriber<R, F>{
                    [weak, generation](const R& r) {
                        auto s = weak.lock();
                        if (!s) return;
                        {
                            std::lock_guard lock(s->mutex);
                            if (s->terminated || s->generation != generation) return;
                        }
                        if (s->down.receiveValue) s->down.receiveValue(r);
                    },
                    [weak, generation](const Completion<F>& c) {
                        auto s = weak.lock();
                        if (!s) return;
                        bool finish = false;
                        {
                            std::lock_guard lock(s->mutex);
                            if (s->generation != generation) return;
                            s->innerActive = false;
                            // An inner that finishes while the upstream goes on ends nothing, as
                            // another inner may follow. Whichever of the two finishes last sends
                            // the completion.
                            finish = s->upstreamDone;
                        }
                        if (!c.isFinished() || finish) s->end(c);
                    }});
                std::lock_guard lock(s->mutex);
                // A newer value may have arrived during subscribe(). Then this handle is out of
                // date and is cancelled as c goes out of scope, rather than overwriting the newer
                // one.
                if (s->generation == generation && !s->terminated) s->inner = std::move(c);
            },
            [weak](const Completion<F>& c) {
                auto s = weak.lock();
                if (!s) return;
                bool finish = false;
                {
                    std::lock_guard lock(s->mutex);
                    s->upstreamDone = true;
                    finish = !s->innerActive;
                }
                if (!c.isFinished() || finish) s->end(c);
            }}));
        return AnyCancellable([state] {
            AnyCancellable inner;
            {
                std::lock_guard lock(state->mutex);
                state->terminated = true;
                inner = std::move(state->inner);
            }
            inner.cancel();
            state->upstream.cancel();
        });
    });
}

// Keeps the latest value of each side and sends a pair on every value once both exist. If a sends
// 1, 2, then b sends x, then a sends 3, the pairs are (2, x) and (3, x); 1 is never paired.
template <class O, class F>
template <class Other>
auto Publisher<O, F>::combineLatest(const Publisher<Other, F>& other) const -> Publisher<std::pair<O, Other>, F> {
    using Pair = std::pair<O, Other>;
    return Publisher<Pair, F>([a = *this, b = other](Subscriber<Pair, F> down) {
        struct State {
            std::mutex mutex;
            std::optional<O> first;
            std::optional<Other> second;
            int finished = 0;
            bool terminated = false;
            Subscriber<Pair, F> down;
            detail::UpstreamLink linkA, linkB;

            // Call with the lock held. The pair is copied under it, then the lock is released, so
            // the subscriber may send to either source from its callback.
            void emit(std::unique_lock<std::mutex>& lock) {
                if (terminated || !first || !second) return;
                Pair pair(*first, *second);
                lock.unlock();
                if (down.receiveValue) down.receiveValue(pair);
            }
            void complete(const Completion<F>& c) {
                {
                    std::lock_guard lock(mutex);
                    if (terminated) return;
                    // A failure skips the count and ends the result at once. The first finished
                    // makes the count 1 and returns, so that side's last value goes on being
                    // paired; the second makes it 2 and completes.
                    if (c.isFinished() && ++finished < 2) return;
                    terminated = true;
                }
                linkA.cancel();
                linkB.cancel();
                if (down.receiveCompletion) down.receiveCompletion(c);
            }
        };
        auto state = std::make_shared<State>();
        state->down = std::move(down);
        const std::weak_ptr<State> weak = state;
        state->linkA.set(a.subscribe(SubscriberType{
            [weak](const O& v) {
                if (auto s = weak.lock()) {
                    std::unique_lock lock(s->mutex);
                    s->first = v;
                    s->emit(lock);
                }
            },
            [weak](const Completion<F>& c) {
                if (auto s = weak.lock()) s->complete(c);
            }}));
        // Subscribed after a: two subjects holding 1 and x give one pair, (1, x), during
        // subscription. If a has already failed, linkB is cancelled by now and set() drops this
        // subscription at once.
        state->linkB.set(b.subscribe(Subscriber<Other, F>{
            [weak](const Other& v) {
                if (auto s = weak.lock()) {
                    std::unique_lock lock(s->mutex);
                    s->second = v;
                    s->emit(lock);
                }
            },
            [weak](const Completion<F>& c) {
                if (auto s = weak.lock()) s->complete(c);
            }}));
        return AnyCancellable([state] {
            {
                std::lock_guard lock(state->mutex);
                // Set before the links are cancelled, so a value arriving from another thread
                // meanwhile is not emitted.
                state->terminated = true;
            }
            state->linkA.cancel();
            state->linkB.cancel();
        });
    });
}

// fn sees each value before the subscriber does, also when there is no receiveValue. Completions
// pass by without calling it.
template <class O, class F>
template <class Fn>
Publisher<O, F> Publisher<O, F>::handleOutput(Fn fn) const {
    return Publisher([up = *this, fn = std::make_shared<Fn>(std::move(fn))](SubscriberType down) {
        return up.subscribe(SubscriberType{[fn, onValue = std::move(down.receiveValue)](const O& v) {
                                               (*fn)(v);
                                               if (onValue) onValue(v);
                                           },
                                           std::move(down.receiveCompletion)});
    });
}

}  // namespace Combine
