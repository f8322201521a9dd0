/*
 * Keeps a versioned set of settings current and hands out immutable snapshots of it. Timer ticks
 * and foreground notifications ask Shared whether a fetch is due; if so, a job on the main queue
 * starts fetchValues, which waits for the network, requests the settings and passes an acceptable
 * version to apply. The value map is swapped before the update event goes out, and the set is
 * stored after that. Fetch state and the raw set belong to the main thread; the map, the interval
 * and the last fetch time sit behind locks for other threads.
 */
#include "src/app/Settings/RemoteSettingsManager.hpp"

#include "platform/concurrency/Executor.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/GuestContext.hpp"
#include "src/app/Settings/LazySettingReader.hpp"
#include "src/network/Api.hpp"
#include "src/network/DeviceInfoManager.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/NetworkManager.hpp"
#include "src/storage/APPKVStorage.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <limits>

struct RemoteSettingsManager::Shared {
    LockedVariable<std::optional<MachTime>> lastFetchTime{std::nullopt};
    LockedVariable<std::uint64_t> fetchInterval{defaultFetchIntervalNanoseconds};
    std::function<MachTime()> now;
    std::function<void(std::function<void()>)> postToMain;
    // Main thread only: the store, until it goes away.
    RemoteSettingsManager* owner = nullptr;

    // Due when nothing has been fetched yet or the interval has passed: with the default 300
    // seconds, 299 elapsed does nothing and 300 posts a fetch. Only the locked times are read
    // here, since this may run off the main thread.
    void fetchIfNeeded(const std::shared_ptr<Shared>& self) {
        const auto last = lastFetchTime.value();
        bool due = !last;
        if (last) {
            const double elapsed = static_cast<double>((now() - *last).nano()) / 1e9;
            const double interval = static_cast<double>(fetchInterval.value()) / 1e9;
            due = elapsed >= interval;
        }
        if (!due) return;
        postToMain([weak = std::weak_ptr<Shared>(self)] {
            // Both checks count: a background check can briefly keep Shared alive after the store
            // has gone, and then owner is already null.
            if (const auto alive = weak.lock(); alive && alive->owner) alive->owner->fetch();
        });
    }
};

namespace {

// Five-second ticks on the background pool until the handle goes away.
class SettingsTimer {
  public:
    explicit SettingsTimer(std::function<void()> tick) : state_(std::make_shared<State>()) {
        state_->tick = std::move(tick);
        // No delay for the first tick, so the first check does not wait five seconds.
        schedule(state_, std::chrono::nanoseconds(0));
    }
    ~SettingsTimer() {
        // The flag is set before the lock is taken: a tick that is rescheduling either sees it and
        // stops, or has already stored its new token, which is then cancelled here.
        state_->stopped.store(true);
        const std::lock_guard lock(state_->mutex);
        state_->token.cancel();
    }
    SettingsTimer(const SettingsTimer&) = delete;
    SettingsTimer& operator=(const SettingsTimer&) = delete;

  private:
    // Held by the handle and by each pending callback, so a callback that runs after the handle
    // has gone still finds valid state.
    struct State {
        std::function<void()> tick;
        std::atomic<bool> stopped{false};
        std::mutex mutex;
        Concurrency::TimerToken token;
    };
    static void schedule(const std::shared_ptr<State>& state, std::chrono::nanoseconds delay) {
        const std::lock_guard lock(state->mutex);
        if (state->stopped.load()) return;
        state->token = Concurrency::scheduleAfter(Concurrency::globalExecutor(), delay, [state] {
            if (state->stopped.load()) return;
            state->tick();
            // The next delay starts after the tick has returned, so ticks of one timer never
            // overlap.
            schedule(state, RemoteSettingsManager::timerInterval);
        });
    }
    std::shared_ptr<State> state_;
};

// Each subscription makes its own observation, and its cancellable holds that observation until it
// is cancelled.
Combine::Publisher<Combine::Void> foregroundNotifications() {
    return Combine::Publisher<Combine::Void>([](Combine::Subscriber<Combine::Void> subscriber) {
        auto observation = std::make_shared<Foundation::NotificationCenter::Observation>(
            Foundation::NotificationCenter::defaultCenter().observe(
                Foundation::Notification::Name{UIKit::UIApplicationWillEnterForegroundNotification}, nullptr,
                [receive = subscriber.receiveValue](const Foundation::Notification&) {
                    if (receive) receive(Combine::Void{});
                }));
        return Combine::AnyCancellable([observation] { observation->cancel(); });
    });
}

// Asked again for each fetch, so a sign-in or sign-out takes effect with the next one. Without an
// account context the guest's API is used.
std::shared_ptr<WithClientSettingsApi> currentSettingsApi() {
    if (const auto context = AccountManager::shared().accountContext().wrappedValue()) return context->api;
    return GuestContext::shared().api;
}

}  // namespace

// Each hook looks up its shared object only when called, so building an environment touches none
// of them.
RemoteSettingsManager::Environment RemoteSettingsManager::Environment::standard() {
    Environment environment;
    environment.now = [] { return MachTime::now(); };
    environment.startTimer = [](std::function<void()> tick) -> std::shared_ptr<void> {
        return std::make_shared<SettingsTimer>(std::move(tick));
    };
    environment.willEnterForeground = [] { return foregroundNotifications(); };
    environment.waitNetOk = [] { return NetworkManager::shared().waitNetOk(); };
    environment.deviceId = [] { return DeviceInfoManager::shared().deviceId(); };
    environment.postToMain = [](std::function<void()> job) { Concurrency::MainActor::post(std::move(job)); };
    return environment;
}

RemoteSettingsManager& RemoteSettingsManager::shared() {
    static RemoteSettingsManager manager([] { return currentSettingsApi(); },
                                         [] { return APPKVStorage::shared().appRemoteSettings(); },
                                         [](const std::optional<std::string>& text) {
                                             auto& storage = APPKVStorage::shared();
                                             // Observers are told before the stored text changes,
                                             // as the event's name promises.
                                             storage.objectWillChange().send(Combine::Void{});
                                             storage.setAppRemoteSettings(text);
                                         });
    return manager;
}

RemoteSettingsManager::RemoteSettingsManager(ApiGetter apiGetter, LocalStorageGetter localStorageGetter,
                                             LocalStorageSetter localStorageSetter, Environment environment)
    : shared_(std::make_shared<Shared>()),
      apiGetter_(std::move(apiGetter)),
      localStorageGetter_(std::move(localStorageGetter)),
      localStorageSetter_(std::move(localStorageSetter)),
      environment_(std::move(environment)),
      abValues_(std::make_shared<const std::map<std::string, boost::json::value>>()) {
    // A caller may fill in only the hooks it wants to replace. The empty ones get the standard
    // versions here, so later code calls them without checking.
    const auto standard = Environment::standard();
    if (!environment_.now) environment_.now = standard.now;
    if (!environment_.startTimer) environment_.startTimer = standard.startTimer;
    if (!environment_.willEnterForeground) environment_.willEnterForeground = standard.willEnterForeground;
    if (!environment_.waitNetOk) environment_.waitNetOk = standard.waitNetOk;
    if (!environment_.deviceId) environment_.deviceId = standard.deviceId;
    if (!environment_.postToMain) environment_.postToMain = standard.postToMain;
    shared_->now = environment_.now;
    shared_->postToMain = environment_.postToMain;
    shared_->owner = this;
    // Made before the shared manager, so that it is still there when the manager's end cancels its
    // observations.
    (void)Foundation::NotificationCenter::defaultCenter();
}

RemoteSettingsManager::~RemoteSettingsManager() {
    // Cleared first, so that a fetch job already queued on the main thread finds no store to call.
    shared_->owner = nullptr;
    cancels_.clear();
    if (fetchingValuesTask_) fetchingValuesTask_->cancel();
}

std::optional<MachTime> RemoteSettingsManager::lastFetchTime() const {
    return shared_->lastFetchTime.value();
}

std::uint64_t RemoteSettingsManager::fetchIntervalNanoseconds() const {
    return shared_->fetchInterval.value();
}

void RemoteSettingsManager::start() {
    // The stored set comes first: the timer's first tick is immediate, and the fetched version is
    // compared with the loaded one.
    loadLocalValues();
    auto timer = environment_.startTimer([weak = std::weak_ptr<Shared>(shared_)] {
        if (const auto alive = weak.lock()) alive->fetchIfNeeded(alive);
    });
    auto foreground = std::make_shared<Combine::AnyCancellable>(environment_.willEnterForeground().sink(
        [weak = std::weak_ptr<Shared>(shared_)](const Combine::Void&) {
            if (const auto alive = weak.lock()) alive->fetchIfNeeded(alive);
        }));
    // Keeping these two handles is what keeps the checks running; clearing the list ends both.
    cancels_ = {std::move(timer), std::move(foreground)};
}

void RemoteSettingsManager::fetchIfNeeded() {
    shared_->fetchIfNeeded(shared_);
}

void RemoteSettingsManager::fetch() {
    Concurrency::MainActor::assertIsolated();
    // The handle doubles as the running flag, so every path that ends an uncancelled fetch must
    // reset it, or later calls would return here.
    if (fetchingValuesTask_) return;
    // Stamped at the start, not on success: a failed fetch also waits a full interval before the
    // timer tries again.
    shared_->lastFetchTime.setValue(environment_.now());
    std::weak_ptr<void> alive = shared_;
    fetchingValuesTask_ = Concurrency::spawnOnMainActor([this, alive]() { return fetchValues(alive); });
}

// Ignores the interval. The old handle must be dropped before fetch is called, which would
// otherwise take the cancelled fetch for a running one.
void RemoteSettingsManager::refetch() {
    Concurrency::MainActor::assertIsolated();
    if (fetchingValuesTask_) fetchingValuesTask_->cancel();
    fetchingValuesTask_.reset();
    fetch();
}

Concurrency::Task<void> RemoteSettingsManager::fetchValues(std::weak_ptr<void> alive) {
    // The store may go away while this waits; every step after a suspension checks first.
    auto waiting = environment_.waitNetOk();
    co_await std::move(waiting);
    if (alive.expired()) co_return;
    // Chosen after the wait, so an account change while offline is taken into account.
    const auto api = apiGetter_();
    // A refetch meanwhile (the account manager's first value gives one) cancelled this fetch: it
    // sends nothing.
    if (Concurrency::isCancelled()) co_return;
    const auto deviceId = environment_.deviceId();
    if (!api) {
        // A cancelled fetch leaves the handle alone, because by now it may belong to the fetch
        // that replaced it. The same holds for the exits below.
        if (!Concurrency::isCancelled()) fetchingValuesTask_.reset();
        co_return;
    }
    auto requesting = api->clientSettings(std::nullopt, deviceId);
    auto result = co_await std::move(requesting);
    if (alive.expired()) co_return;
    if (!result) {
        if (!Concurrency::isCancelled()) fetchingValuesTask_.reset();
        co_return;
    }
    // Read before the body is decoded, so a new interval counts even when the body turns out
    // unusable. A header of "600" gives 600,000,000,000 nanoseconds; a missing or malformed one
    // keeps the current interval.
    if (const auto header = result->headers ? result->headers->value("x-fetch-after-sec") : std::nullopt) {
        if (const auto seconds = parseFetchAfterSeconds(*header)) {
            // A negative value would wrap the unsigned interval: it counts as zero.
            const auto clamped = std::clamp<std::int64_t>(
                *seconds, 0, std::numeric_limits<std::int64_t>::max() / 1'000'000'000);
            shared_->fetchInterval.setValue(static_cast<std::uint64_t>(clamped) * 1'000'000'000ULL);
        }
    }
    auto decoded = result->decodeBizData();
    if (!decoded) {
        if (!Concurrency::isCancelled()) fetchingValuesTask_.reset();
        co_return;
    }
    if (Concurrency::isCancelled()) co_return;
    // An equal version is accepted too: with version 7 held, 7 and 8 replace the set and 6 is
    // dropped. With no version held, whatever arrives is taken.
    if (!rawAbValues_.version || decoded->version >= *rawAbValues_.version) {
        apply(decoded->version, decoded->settings);
    }
    fetchingValuesTask_.reset();
}

// Makes no version check of its own; fetchValues does that first. Subscribers hear of the new set
// before it is written to storage.
void RemoteSettingsManager::apply(std::int64_t version,
                                  const ServerModels::Response::ClientSettings::Settings& settings) {
    ServerModels::Response::ClientSettings server;
    server.version = version;
    server.settings = settings;
    rawAbValues_ = AppModels::Response::ClientSettings(server);
    rebuildAbValues();
    if (localStorageSetter_) localStorageSetter_(rawAbValues_.toJSON());
}

// Text that is absent or does not decode leaves the present values as they are and sends no event.
// Nothing is written back.
void RemoteSettingsManager::loadLocalValues() {
    const auto text = localStorageGetter_ ? localStorageGetter_() : std::nullopt;
    if (!text) return;
    auto decoded = AppModels::Response::ClientSettings::fromJSON(*text);
    if (!decoded) return;
    rawAbValues_ = std::move(*decoded);
    rebuildAbValues();
}

// Builds a fresh map instead of editing the old one, so a reader on another thread can go on using
// the snapshot it holds.
void RemoteSettingsManager::rebuildAbValues() {
    auto map = std::make_shared<std::map<std::string, boost::json::value>>();
    for (const auto& [key, setting] : rawAbValues_.settings) map->emplace(key, setting.value.value());
    abValues_.setValue(std::move(map));
    // Must follow the swap: dynamic readers read the map again inside this event and would
    // otherwise publish the old value.
    settingsDidUpdate_.send(Combine::Void{});
}

// "60" and "+60" give 60 and "-5" gives -5, while "", "-", "1.5" and " 60" give nothing.
std::optional<std::int64_t> RemoteSettingsManager::parseFetchAfterSeconds(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    bool negative = false;
    // The sign is taken off by hand because std::from_chars does not accept a leading plus.
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Parsed with its sign, so that the lowest value fits.
    const std::string signedText = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] =
        std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    // Digits alone can still exceed the 64-bit range; that is reported as an error and gives
    // nothing.
    if (error != std::errc() || end != signedText.data() + signedText.size()) return std::nullopt;
    return value;
}

// The pointer is not owned. A reader takes itself off the list in its destructor, so the store
// must outlive its readers.
void RemoteSettingsManager::registerLazyReader(LazySettingReaderBase* reader) {
    const std::lock_guard lock(lazyReadersMutex_);
    lazyReaders_.push_back(reader);
}

void RemoteSettingsManager::unregisterLazyReader(LazySettingReaderBase* reader) {
    const std::lock_guard lock(lazyReadersMutex_);
    std::erase(lazyReaders_, reader);
}

void RemoteSettingsManager::resetForTesting() {
    {
        // The lock covers only this loop. The event sent at the end may run code that creates a
        // lazy reader, and registering it needs the same mutex.
        const std::lock_guard lock(lazyReadersMutex_);
        for (auto* reader : lazyReaders_) reader->resetForTesting();
    }
    cancels_.clear();
    if (fetchingValuesTask_) fetchingValuesTask_->cancel();
    fetchingValuesTask_.reset();
    shared_->lastFetchTime.setValue(std::nullopt);
    shared_->fetchInterval.setValue(defaultFetchIntervalNanoseconds);
    // Clears the version as well, so the next fetched set is accepted whatever its number. The
    // stored text is not touched.
    rawAbValues_ = {};
    // Sends the update event, which puts dynamic readers back on their defaults.
    rebuildAbValues();
}
