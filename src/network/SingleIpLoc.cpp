/*
 * Runs a loop on the main actor that fetches a location value, stores it, sleeps for its lifetime
 * and fetches again. The constructor fills gaps in the environment and spawns the loop;
 * refreshLoop calls query, which returns just on success or cancellation and handles failed
 * requests itself with growing pauses. The object and the loop share one State, through which
 * ipLoc reads what the loop last stored. Cancelling the loop's task is what ends it.
 */
#include "src/network/SingleIpLoc.hpp"

#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/foundation/Log.hpp"
#include "src/network/NetworkManager.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

// Owned jointly by the SingleIpLoc and its loop, so a loop still winding down after the destructor
// has valid state to work on.
struct SingleIpLoc::State {
    std::string url;
    Environment environment;
    std::optional<std::string> ipLoc;

    std::uint64_t maxRetryInterval() const {
        // Asked anew at each use, so a changed remote setting takes effect without a restart of
        // the loop.
        return environment.maxRetryIntervalSecs ? environment.maxRetryIntervalSecs() : defaultMaxRetryIntervalSecs;
    }

    // (value, lifetime in seconds); nothing once the task is cancelled.
    static Concurrency::Task<std::optional<std::pair<std::string, std::uint64_t>>> query(std::shared_ptr<State> self) {
        // Local to one query, so after a success the next run of failures starts again at a 1 s
        // pause.
        std::uint64_t backoff = 1;
        for (;;) {
            auto waiting = self->environment.waitNetOk();
            co_await std::move(waiting);
            // The network wait returns no result, so cancellation during it shows up just through
            // this check.
            if (Concurrency::isCancelled()) co_return std::nullopt;
            auto request = self->environment.getValue(self->url);
            auto answer = co_await std::move(request);
            if (answer) {
                // The setting stands in for a missing lifetime; at 0 it would query without pause for ever.
                const auto lifetime = parseLifetime(answer->ttlHeader)
                                          .value_or(std::max<std::uint64_t>(1, self->maxRetryInterval()));
                co_return std::pair{std::move(answer->value), lifetime};
            }
            auto pause = self->environment.sleep(seconds(backoff));
            const bool slept = co_await std::move(pause);
            if (!slept) co_return std::nullopt;
            // A setting of 0 would retry without pause for ever: the back-off never drops below 1 s.
            const std::uint64_t doubled = backoff > std::numeric_limits<std::uint64_t>::max() / 2
                                              ? std::numeric_limits<std::uint64_t>::max()
                                              : backoff * 2;
            // With a limit of 600 the pauses run 1, 2, 4 and so on to 512, then 600, since 1024 is
            // cut to the limit. The doubling saturates first, so a huge limit cannot wrap the
            // value round to a short pause.
            backoff = std::max<std::uint64_t>(1, std::min(self->maxRetryInterval(), doubled));
        }
    }

    static Concurrency::Task<void> refreshLoop(std::shared_ptr<State> self) {
        for (;;) {
            auto querying = query(self);
            auto result = co_await std::move(querying);
            if (!result) co_return;
            // A rejected value leaves the previous one in place, and its lifetime still applies,
            // so a bad answer does not cause an immediate new query.
            if (isValidHeaderValue(result->first)) {
                self->ipLoc = std::move(result->first);
            } else {
                Foundation::log(Foundation::LogLevel::warning, "IP location: a value that is not header text was dropped");
            }
            auto pause = self->environment.sleep(seconds(result->second));
            const bool slept = co_await std::move(pause);
            if (!slept) co_return;
        }
    }
};

namespace {
Concurrency::Task<bool> sleepBetweenQueries(std::chrono::nanoseconds duration) {
    auto slept = co_await Concurrency::sleep(duration);
    // Turns the sleep's result into the bool the loop expects: no value means the sleep was cut
    // short.
    co_return slept.has_value();
}
}  // namespace

SingleIpLoc::SingleIpLoc(std::string url, Environment environment) : state_(std::make_shared<State>()) {
    state_->url = std::move(url);
    state_->environment = std::move(environment);
    auto& e = state_->environment;
    // Both defaults must be in place before the loop is spawned, as it calls them unchecked.
    // getValue gets no default, so the caller has to supply it.
    if (!e.waitNetOk) e.waitNetOk = [] { return NetworkManager::shared().waitNetOk(); };
    if (!e.sleep) e.sleep = &sleepBetweenQueries;
    // Captures the state and not this; capturing this would leave the loop with a dangling pointer
    // once the object is destroyed.
    loop_ = Concurrency::spawnOnMainActor([state = state_]() { return State::refreshLoop(state); });
}

SingleIpLoc::~SingleIpLoc() { loop_.cancel(); }

// Returns a copy, since the loop may replace the stored value later.
std::optional<std::string> SingleIpLoc::ipLoc() const { return state_->ipLoc; }

const std::string& SingleIpLoc::url() const { return state_->url; }

std::optional<std::uint64_t> SingleIpLoc::parseLifetime(std::optional<std::string_view> header) {
    if (!header) return std::nullopt;
    std::string_view text = *header;
    // std::from_chars does not accept a plus sign, so one is removed first: "+60" gives 60, while
    // "++60" fails the digit test below.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must reach the end of the text, so "60s" is refused although 60 was read; a number
    // beyond 64 bits sets the error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool SingleIpLoc::isValidHeaderValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would compare as below 0x20;
        // the cast keeps UTF-8 text valid.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7f;
    });
}

std::chrono::nanoseconds SingleIpLoc::seconds(std::uint64_t seconds) {
    // The cap is 9223372036 s, the most whole seconds whose nanoseconds fit a signed 64-bit count;
    // clamping must come before the multiplication.
    constexpr auto maxSeconds = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 1'000'000'000);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(std::min(seconds, maxSeconds)) * 1'000'000'000);
}
