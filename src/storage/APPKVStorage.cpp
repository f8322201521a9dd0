/*
 * Holds the app's persisted settings behind one process-wide instance, and a flag that says
 * whether data may be collected. Setters announce a change and then send the value into its
 * persisted field. The flag rises when the privacy terms were agreed to, or when a region other
 * than "CN" is received; no code here lowers it. Region events come from a source registered
 * through setRegionSource and are listened to on the main actor.
 */
#include "src/storage/APPKVStorage.hpp"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "src/storage/AppMMKVEngine.hpp"

namespace {

// The mutex guards the source, which may be set on one thread and read on another.
struct SharedRegionSource {
    std::mutex mutex;
    std::function<APPKVStorage::RegionPublisher()> source;
};

SharedRegionSource& sharedRegionSource() {
    static SharedRegionSource instance;
    return instance;
}

// The engine is process-wide; the shared pointer only lets the write pipelines hold it.
std::shared_ptr<PersistEngine> sharedEngine() {
    // The empty deleter matters: the engine is a singleton this pointer does not own, so releasing
    // the last reference must not delete it.
    static const std::shared_ptr<PersistEngine> engine(&AppMMKVEngine::shared(), [](PersistEngine*) {});
    return engine;
}

// Made on first use from any thread, as the function-local static it replaces was.
std::mutex& sharedInstanceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Access this reference only with sharedInstanceMutex held.
std::shared_ptr<APPKVStorage>& sharedInstance() {
    static std::shared_ptr<APPKVStorage> instance;
    return instance;
}

}  // namespace

APPKVStorage& APPKVStorage::shared() {
    const std::lock_guard lock(sharedInstanceMutex());
    auto& instance = sharedInstance();
    if (!instance) {
        // The source is looked up when the listener starts, not now, so it may still be registered
        // in between. It is called with the mutex held, so it must not call setRegionSource, which
        // would deadlock.
        instance = make(sharedEngine(), [] {
            auto& shared = sharedRegionSource();
            const std::lock_guard lock(shared.mutex);
            return shared.source ? shared.source() : RegionPublisher();
        });
    }
    return *instance;
}

void APPKVStorage::resetSharedForTesting() {
    // References to the old instance may still be held (subscriptions, captured references): it
    // stays alive, detached.
    static auto* const retired = new std::vector<std::shared_ptr<APPKVStorage>>;  // never destroyed
    const std::lock_guard lock(sharedInstanceMutex());
    // Leaves the slot null, so the next shared() builds a fresh instance.
    if (auto& instance = sharedInstance()) retired->push_back(std::exchange(instance, nullptr));
}

void APPKVStorage::setRegionSource(std::function<RegionPublisher()> source) {
    auto& shared = sharedRegionSource();
    const std::lock_guard lock(shared.mutex);
    shared.source = std::move(source);
}

APPKVStorage::APPKVStorage(const std::shared_ptr<PersistEngine>& engine)
    : privacyAgree_(privacyAgreeKey, engine, false),
      appUpdateShowKey_(appUpdateShowKeyKey, engine, std::nullopt),
      appColorScheme_(appColorSchemeKey, engine, VTColorTheme::system),
      appWelcomeShowed_(appWelcomeShowedKey, engine, false),
      appRemoteSettings_(appRemoteSettingsKey, engine, std::nullopt) {}

std::shared_ptr<APPKVStorage> APPKVStorage::make(std::shared_ptr<PersistEngine> engine,
                                                 std::function<RegionPublisher()> regionSource) {
    std::shared_ptr<APPKVStorage> storage(new APPKVStorage(engine));
    // An agreement stored in an earlier run settles the flag, and no region listener is set up.
    if (storage->privacyAgree()) {
        storage->canCollectData_ = true;
    } else {
        // Called here and not in the constructor, because weak_from_this gives an empty pointer
        // until a shared_ptr owns the object.
        storage->listenForRegion(regionSource);
    }
    return storage;
}

void APPKVStorage::listenForRegion(const std::function<RegionPublisher()>& regionSource) {
    // The weak pointer keeps neither the posted task nor the listener from letting the storage go;
    // a strong one in the listener, which the storage itself holds, would form a cycle.
    Concurrency::MainActor::post([weak = weak_from_this(), regionSource] {
        const auto self = weak.lock();
        if (!self || !regionSource) return;
        auto listener = regionSource().sink([weak](const std::optional<std::string>& region) {
            if (const auto storage = weak.lock()) storage->receiveRegion(region);
        });
        // A region known at once has been handled already and needs no listener.
        if (self->canCollectData_.wrappedValue()) return;
        // Storing the listener keeps the subscription beyond this closure.
        self->regionListener_ = std::move(listener);
    });
}

void APPKVStorage::receiveRegion(const std::optional<std::string>& region) {
    // An unknown region or "CN" changes nothing and the listener goes on waiting; "US", for
    // example, raises the flag.
    if (!region || *region == "CN") return;
    // enableDataCollectionIfAgreed may have raised the flag while the listener was still attached;
    // later regions then stop here.
    if (canCollectData_.wrappedValue()) return;
    canCollectData_ = true;
    // Still empty when the region arrives during the sink call itself, before listenForRegion has
    // stored the listener.
    if (regionListener_) {
        regionListener_->cancel();
        regionListener_.reset();
    }
}

// setPrivacyAgree does not raise the flag, so this has to be called after the agreement is stored.
// The second test avoids setting a flag that is already up.
void APPKVStorage::enableDataCollectionIfAgreed() {
    if (privacyAgree() && !canCollectData_.wrappedValue()) canCollectData_ = true;
}

void APPKVStorage::setPrivacyAgree(bool value) {
    // Sent before the value, so observers are told while the old one is still in place; the other
    // setters keep this order.
    objectWillChange_.send();
    privacyAgree_.send(value);
}

void APPKVStorage::setAppUpdateShowKey(const std::optional<std::string>& value) {
    objectWillChange_.send();
    appUpdateShowKey_.send(value);
}

// Equal values are not filtered out here: setting the current scheme again still notifies
// observers.
void APPKVStorage::setAppColorScheme(VTColorTheme value) {
    objectWillChange_.send();
    appColorScheme_.send(value);
}

void APPKVStorage::setAppWelcomeShowed(bool value) {
    objectWillChange_.send();
    appWelcomeShowed_.send(value);
}

void APPKVStorage::setAppRemoteSettings(const std::optional<std::string>& value) {
    objectWillChange_.send();
    appRemoteSettings_.send(value);
}
