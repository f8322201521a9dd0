#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "platform/combine/Publisher.hpp"
#include "platform/concurrency/Task.hpp"
#include "src/foundation/LockedVariable.hpp"
#include "src/foundation/MachTime.hpp"
#include "src/network/AppModels/Response/ClientSettings.hpp"
#include "src/network/ServerModels/Response/ClientSettings.hpp"
#include "src/network/WithClientSettingsApi.hpp"

#include <boost/json/value.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class LazySettingReaderBase;

// The process-wide store of the service's client settings: loaded from the last stored set at start,
// fetched on a timer, on return to the foreground and at every account change, and published after
// each replacement of the value map. It knows no keys: the setting readers give typed values.
class RemoteSettingsManager {
  public:
    // The current values by key, replaced as a whole: copying it out under the lock costs nothing.
    using ValueMap = std::shared_ptr<const std::map<std::string, boost::json::value>>;
    using ApiGetter = std::function<std::shared_ptr<WithClientSettingsApi>()>;
    using LocalStorageGetter = std::function<std::optional<std::string>()>;
    using LocalStorageSetter = std::function<void(const std::optional<std::string>&)>;

    // What the store takes from the platform; the defaults are the running app's.
    struct Environment {
        // The continuous monotonic clock.
        std::function<MachTime()> now;
        // Starts the repeating check: `tick` every five seconds from now, on a background thread,
        // for as long as the returned object is kept.
        std::function<std::shared_ptr<void>(std::function<void()> tick)> startTimer;
        // The application's will-enter-foreground notifications.
        std::function<Combine::Publisher<Combine::Void>()> willEnterForeground;
        // Suspends until the network is usable.
        std::function<Concurrency::Task<void>()> waitNetOk;
        // The stable device id, when there is one (main actor).
        std::function<std::optional<std::string>()> deviceId;
        // Queues work on the main queue (from any thread).
        std::function<void(std::function<void()>)> postToMain;

        static Environment standard();
    };

    static constexpr std::uint64_t defaultFetchIntervalNanoseconds = 300'000'000'000;
    static constexpr std::chrono::seconds timerInterval{5};

    // The one store: fetches as the signed-in account or the guest, whichever is current when a fetch
    // begins, and keeps its set under "app.ab.serverValues".
    static RemoteSettingsManager& shared();

    RemoteSettingsManager(ApiGetter apiGetter, LocalStorageGetter localStorageGetter,
                          LocalStorageSetter localStorageSetter,
                          Environment environment = Environment::standard());
    ~RemoteSettingsManager();
    RemoteSettingsManager(const RemoteSettingsManager&) = delete;
    RemoteSettingsManager& operator=(const RemoteSettingsManager&) = delete;

    // Once per process, main thread: loads the stored set, then starts the timer and the foreground
    // check.
    void start();
    // The timer and foreground check; any thread.
    void fetchIfNeeded();
    // Main thread: starts a fetch unless one is running.
    void fetch();
    // Main thread: cancels a running fetch and starts a new one at once.
    void refetch();
    // Main thread: replaces the whole set, publishes it and stores it.
    void apply(std::int64_t version, const ServerModels::Response::ClientSettings::Settings& settings);
    void loadLocalValues();

    // One event after each replacement of the value map, on the thread that replaced it.
    const Combine::PassthroughSubject<Combine::Void>& settingsDidUpdate() const { return settingsDidUpdate_; }
    // The current values (any thread).
    ValueMap abValues() const { return abValues_.value(); }
    // Main thread.
    const AppModels::Response::ClientSettings& rawAbValues() const { return rawAbValues_; }
    bool isFetching() const { return fetchingValuesTask_.has_value(); }
    std::optional<MachTime> lastFetchTime() const;
    std::uint64_t fetchIntervalNanoseconds() const;

    // "x-fetch-after-sec": an optional sign and decimal digits only, within the signed 64-bit range.
    static std::optional<std::int64_t> parseFetchAfterSeconds(std::string_view text);

    // Lazy readers made on this store register here, so that tests can empty their caches.
    void registerLazyReader(LazySettingReaderBase* reader);
    void unregisterLazyReader(LazySettingReaderBase* reader);
    // Tests: empties every lazy reader's cache and the value map, stops the timer, forgets any fetch.
    void resetForTesting();

  private:
    Concurrency::Task<void> fetchValues(std::weak_ptr<void> alive);
    void rebuildAbValues();

    // What the timer reaches from its background thread, and what tells queued work whether the store
    // still exists; outlives the store while such work is pending.
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::vector<std::shared_ptr<void>> cancels_;
    ApiGetter apiGetter_;
    LocalStorageGetter localStorageGetter_;
    LocalStorageSetter localStorageSetter_;
    Environment environment_;
    Combine::PassthroughSubject<Combine::Void> settingsDidUpdate_;
    AppModels::Response::ClientSettings rawAbValues_;
    LockedVariable<ValueMap> abValues_;
    std::optional<Concurrency::TaskHandle<void>> fetchingValuesTask_;
    std::mutex lazyReadersMutex_;
    std::vector<LazySettingReaderBase*> lazyReaders_;
};
