/*
 * Gets the device identifier in layers. fetchDeviceId() adds the toast for its own caller, and
 * shared_fetch() answers from the kept identifier or lets one caller run while the others park
 * continuations. The running caller goes through fetch(), which waits for region and consent and
 * then retries fetchOnce() against one deadline. fetchOnce() turns the client's callbacks and a
 * timer into a single answer. The state shared by callers has no lock and relies on the main-actor
 * assertion at the entry.
 */
#include "src/Pages/Login/ViewModel/DeviceRiskManager.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Settings.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/RegionManager.hpp"
#include "src/network/ToastSink.hpp"
#include "src/storage/APPKVStorage.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr int maxAttempts = 6;
constexpr double pauseSeconds = 1.0;
constexpr double timeoutSeconds = 3.0;

// One attempt's delegate: hands the first answer of the client to the waiting attempt.
class Fetcher final : public Vendor::DeviceRiskClient::Delegate {
  public:
    using Answer = std::expected<std::string, std::int64_t>;
    explicit Fetcher(Concurrency::UnsafeContinuation<std::optional<Answer>> continuation)
        : continuation_(std::move(continuation)) {}
    void onSuccess(std::optional<std::string> deviceId) override {
        // An attempt without an identifier waits on: the time-out ends it.
        if (deviceId) continuation_.resume(std::optional<Answer>(std::move(*deviceId)));
    }
    void onError(std::int64_t code) override {
        continuation_.resume(std::optional<Answer>(std::unexpected(code)));
    }

  private:
    Concurrency::UnsafeContinuation<std::optional<Answer>> continuation_;
};

Concurrency::Task<void> waitForResolvedRegion() {
    auto& manager = RegionManager::shared();
    // Without a lookup task there is nothing to wait for. The task's result is discarded below:
    // its end matters, not its outcome.
    if (!manager.regionTask) co_return;
    auto wait = manager.regionTask->value();
    (void)co_await std::move(wait);
}

Concurrency::Task<void> waitForConsent() {
    const auto& flag = APPKVStorage::shared().canCollectData();
    if (flag.wrappedValue()) co_return;
    // Keeps the subscription in the coroutine's frame until the wait is over. Dropped earlier, it
    // would be cancelled and the consent would go unheard.
    struct Waiting {
        Combine::AnyCancellable subscription;
    };
    auto waiting = std::make_shared<Waiting>();
    co_await Concurrency::withUnsafeContinuation<void>(
        [&flag, waiting](Concurrency::UnsafeContinuation<void> c) {
            waiting->subscription = flag.sink([c](bool allowed) {
                // A false value leaves the wait open, and no time limit applies here: without
                // consent the fetch stays pending.
                if (allowed) c.resume();
            });
        });
}

// A pause on the main loop's clock (the one tests move by hand).
Concurrency::Task<void> pauseFor(double seconds) {
    co_await Concurrency::withUnsafeContinuation<void>([seconds](Concurrency::UnsafeContinuation<void> c) {
        (void)Concurrency::MainActor::postAfter(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)),
            [c] { c.resume(); });
    });
}

// Truncates towards zero: 1.2345 s becomes 1234 ms.
std::int64_t wholeMilliseconds(double seconds) {
    return static_cast<std::int64_t>(std::trunc(seconds * 1000));
}

}  // namespace

DeviceRiskManager::Environment DeviceRiskManager::appEnvironment() {
    Environment environment;
    environment.shouldUseDeviceId = [] { return AppSettings::shouldUseSmDeviceId().value(); };
    environment.waitForRegion = waitForResolvedRegion;
    environment.waitForDataCollection = waitForConsent;
    environment.client = [] { return Vendor::DeviceRiskClient::shared(); };
    environment.now = [] { return Concurrency::currentMediaTime(); };
    environment.organization = [] {
        return Foundation::Settings::shared().string(organizationSetting, "Kq7TwdNr3LhYeG2vJc5M");
    };
    environment.publicKey = [] { return Foundation::Settings::shared().string(publicKeySetting, ""); };
    return environment;
}

DeviceRiskManager& DeviceRiskManager::shared() {
    static DeviceRiskManager manager(appEnvironment());
    return manager;
}

DeviceRiskManager::DeviceRiskManager(Environment environment) : environment_(std::move(environment)) {}

Concurrency::Task<std::expected<std::string, DeviceRiskManager::FetchError>>
DeviceRiskManager::fetchDeviceId() {
    Concurrency::MainActor::assertIsolated();
    auto run = shared_fetch();
    auto result = co_await std::move(run);
    if (!result)
        ToastSink::showText(Foundation::localizedString("signInGetDeviceIdErrorToast"), std::nullopt);
    co_return result;
}

Concurrency::Task<DeviceRiskManager::Result> DeviceRiskManager::shared_fetch() {
    if (identifier_) co_return *identifier_;
    // A later caller parks here and is resumed with the running fetch's result, success or
    // failure.
    if (fetching_) {
        co_return co_await Concurrency::withUnsafeContinuation<Result>(
            [this](Concurrency::UnsafeContinuation<Result> c) { waiters_.push_back(std::move(c)); });
    }
    fetching_ = true;
    // With the switch off this empty string stands as a success. It is kept like a fetched
    // identifier, so later calls return it without asking the switch again.
    Result result = std::string();
    if (environment_.shouldUseDeviceId()) {
        auto run = fetch();
        result = co_await std::move(run);
    }
    // Cleared, and the identifier stored, before a waiter resumes: one that asks again at once
    // finds the new state.
    fetching_ = false;
    // Only an identifier is kept: after a failure the next caller starts a new fetch.
    if (result) identifier_ = *result;
    // The list is emptied before the loop, so a caller that queues up during it waits for the next
    // fetch and cannot disturb the iteration.
    for (auto& waiter : std::exchange(waiters_, {})) waiter.resume(Result(result));
    co_return result;
}

Concurrency::Task<DeviceRiskManager::Result> DeviceRiskManager::fetch() {
    auto region = environment_.waitForRegion();
    co_await std::move(region);
    auto consent = environment_.waitForDataCollection();
    co_await std::move(consent);
    // The clock starts after both waits, so time spent on the region or the consent does not count
    // against the three seconds.
    const double startedAt = environment_.now();
    const double deadline = startedAt + timeoutSeconds;
    Result outcome = std::unexpected(FetchError{timeoutCode});
    bool timedOut = true;
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        if (attempt > 0) {
            // The time runs out during the pause: the time-out wins.
            const double left = deadline - environment_.now();
            // Never pauses past the deadline. Attempts that fail at once start near 0, 1 and 2 s;
            // the next pause finds at most 1 s left and ends the loop as a time-out.
            const double pause = std::clamp(left, 0.0, pauseSeconds);
            auto wait = pauseFor(pause);
            co_await std::move(wait);
            if (left <= pauseSeconds) {
                outcome = std::unexpected(FetchError{timeoutCode});
                timedOut = true;
                break;
            }
        }
        auto once = fetchOnce(deadline);
        outcome = co_await std::move(once);
        if (outcome) {
            timedOut = false;
            break;
        }
        // The time-out code ends the retries; another code leads to the next attempt.
        timedOut = outcome.error().code == timeoutCode;
        if (timedOut) break;
    }
    // After the last failed attempt the time has run out or the retries have.
    if (!outcome && !timedOut && environment_.now() >= deadline) timedOut = true;
    const auto elapsed = wholeMilliseconds(environment_.now() - startedAt);
    using Sdk = VTEvent::LoginSdkRequestType;
    if (outcome) {
        VTEvent::trackLoginSdkRequestResult(Sdk::getDeviceId, true, std::nullopt, elapsed);
        co_return outcome;
    }
    // After a failed run, an identifier the client already holds is tracked and returned as a
    // success, so shared_fetch() keeps it too.
    if (const auto held = environment_.client()->deviceId(); !held.empty()) {
        VTEvent::trackLoginSdkRequestResult(Sdk::getDeviceId, true, std::nullopt, elapsed);
        co_return held;
    }
    // outcome holds an error here, since success returned above. A client code that arrives at or
    // after the deadline is still reported as the time-out.
    const auto code = timedOut ? timeoutCode : outcome.error().code;
    VTEvent::trackLoginSdkRequestResult(Sdk::getDeviceId, false, code, elapsed);
    VTEvent::trackDeviceIdError(timedOut ? std::string("unknown_error_timeout")
                                         : "internal_error_code_" + std::to_string(code));
    co_return std::unexpected(FetchError{code});
}

Concurrency::Task<DeviceRiskManager::Result> DeviceRiskManager::fetchOnce(double deadline) {
    using Answer = Fetcher::Answer;
    // The fetcher and the timer are declared outside the lambda because it returns before the
    // answer comes; they must last through the suspension.
    std::shared_ptr<Fetcher> fetcher;
    Concurrency::TimerToken timer;
    const auto left = std::max(0.0, deadline - environment_.now());
    auto client = environment_.client();
    Vendor::DeviceRiskClient::Options options;
    options.organization = environment_.organization();
    options.appId = "default";
    options.publicKey = environment_.publicKey();
    options.notCollect = {"idfa"};
    options.usesHttps = true;
    const auto answer = co_await Concurrency::withUnsafeContinuation<std::optional<Answer>>(
        [&](Concurrency::UnsafeContinuation<std::optional<Answer>> c) {
            fetcher = std::make_shared<Fetcher>(c);
            options.delegate = fetcher;
            // The attempt ends at the overall deadline whatever the client does.
            timer = Concurrency::MainActor::postAfter(
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(left)),
                [c] { c.resume(std::optional<Answer>()); });
            // A refused start is answered with -1 at once, so fetch() can retry after its pause
            // instead of sitting until the deadline.
            if (!client->start(options)) c.resume(std::optional<Answer>(std::unexpected(std::int64_t{-1})));
        });
    timer.cancel();
    // The answer has two layers: an empty optional comes from the timer, while a filled one holds
    // the client's error or its identifier.
    if (!answer) co_return std::unexpected(FetchError{timeoutCode});
    if (!*answer) co_return std::unexpected(FetchError{answer->error()});
    co_return **answer;
}
