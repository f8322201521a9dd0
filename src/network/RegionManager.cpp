#include "src/network/RegionManager.hpp"

#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "src/foundation/WaitFor.hpp"
#include "src/network/ClientMonitorEvent.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/LocaleManager.hpp"
#include "src/network/NetworkManager.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

using Region = RegionManager::Region;

constexpr std::array kAsiaPacificGroup{
    Region::AE,
    Region::AF,
    Region::AI,
    Region::AM,
    Region::AU,
    Region::AZ,
    Region::BD,
    Region::BH,
    Region::BL,
    Region::BN,
    Region::CK,
    Region::CY,
    Region::FJ,
    Region::GE,
    Region::GU,
    Region::HK,
    Region::ID,
    Region::IL,
    Region::IN,
    Region::IQ,
    Region::IR,
    Region::JO,
    Region::JP,
    Region::KG,
    Region::KH,
    Region::KP,
    Region::KR,
    Region::KT,
    Region::KW,
    Region::KZ,
    Region::LA,
    Region::LB,
    Region::LK,
    Region::MM,
    Region::MN,
    Region::MO,
    Region::MS,
    Region::MV,
    Region::MY,
    Region::NP,
    Region::NR,
    Region::NZ,
    Region::OM,
    Region::PG,
    Region::PH,
    Region::PK,
    Region::QA,
    Region::SA,
    Region::SB,
    Region::SG,
    Region::SY,
    Region::TH,
    Region::TJ,
    Region::TM,
    Region::TO,
    Region::TR,
    Region::TW,
    Region::UZ,
    Region::VN,
    Region::YE,
};

std::mutex& sharedEnvironmentMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<RegionManager::Environment>& sharedRegionEnvironment() {
    static std::optional<RegionManager::Environment> environment;
    return environment;
}

Concurrency::Task<bool> systemSleep(std::chrono::nanoseconds duration) {
    auto slept = co_await Concurrency::sleep(duration);
    co_return slept.has_value();
}

RegionManager::Environment defaultEnvironment() {
    RegionManager::Environment environment;
    environment.waitNetOk = [] { return NetworkManager::shared().waitNetOk(); };
    environment.currentRegionCode = [] { return LocaleManager::shared().currentRegionCode(); };
    environment.clientMonitor = &sendClientMonitorEvent;
    environment.sleep = &systemSleep;
    environment.now = [] { return static_cast<double>(Concurrency::continuousNanoseconds()) / 1e9; };
    return environment;
}

Concurrency::Task<std::optional<std::string>> countryCode(std::shared_ptr<GuestApi> api) {
    auto asking = api->ipToRegion();
    auto answer = co_await std::move(asking);
    if (!answer) co_return std::nullopt;
    co_return std::move(answer->code);
}

}  // namespace

RegionManager::Environment RegionManager::guestEnvironment(std::shared_ptr<GuestApi> api) {
    auto environment = defaultEnvironment();
    environment.ipToCountryCode = [api = std::move(api)] { return countryCode(api); };
    return environment;
}

namespace {

std::unique_ptr<RegionManager>& sharedRegionManager() {
    static std::unique_ptr<RegionManager> manager;
    return manager;
}

std::mutex& sharedRegionManagerMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

RegionManager& RegionManager::shared() {
    // Made under a lock, as a function-local static would be: any thread may ask first.
    const std::lock_guard lock(sharedRegionManagerMutex());
    auto& manager = sharedRegionManager();
    if (!manager) {
        manager = std::make_unique<RegionManager>([] {
            std::lock_guard lock(sharedEnvironmentMutex());
            return sharedRegionEnvironment().value_or(defaultEnvironment());
        }());
    }
    return *manager;
}

void RegionManager::resetSharedForTesting() {
    // Its region task and subscribers may still refer to the old instance: it stays alive, detached.
    static auto* const retired = new std::vector<std::unique_ptr<RegionManager>>;  // never destroyed
    const std::lock_guard managerLock(sharedRegionManagerMutex());
    if (auto& manager = sharedRegionManager()) retired->push_back(std::move(manager));
    std::lock_guard lock(sharedEnvironmentMutex());
    sharedRegionEnvironment().reset();
}

void RegionManager::setSharedEnvironment(Environment environment) {
    std::lock_guard lock(sharedEnvironmentMutex());
    sharedRegionEnvironment() = std::move(environment);
}

RegionManager::RegionManager(Environment environment) : environment_(std::move(environment)) {
    const auto defaults = defaultEnvironment();
    if (!environment_.waitNetOk) environment_.waitNetOk = defaults.waitNetOk;
    if (!environment_.currentRegionCode) environment_.currentRegionCode = defaults.currentRegionCode;
    if (!environment_.sleep) environment_.sleep = defaults.sleep;
    if (!environment_.clientMonitor) environment_.clientMonitor = defaults.clientMonitor;
    if (!environment_.now) environment_.now = defaults.now;
}

std::optional<Region> RegionManager::regionFromRawValue(std::string_view raw) {
    return Foundation::fromRaw<Region>(raw);
}

int RegionManager::regionGroup(std::optional<Region> region) {
    if (!region) return 2;
    if (*region == Region::CN) return 1;
    if (std::find(kAsiaPacificGroup.begin(), kAsiaPacificGroup.end(), *region) != kAsiaPacificGroup.end()) return 0;
    return 2;
}

int RegionManager::regionGroup() const { return regionGroup(region.wrappedValue()); }

Concurrency::Task<Region> RegionManager::resolveRegion() {
    auto lookUp = lookUpRegion();
    const Region resolved = co_await std::move(lookUp);
    region.setWrappedValue(resolved);
    objectWillChange.send();
    co_return resolved;
}

Concurrency::Task<Region> RegionManager::sharedRegion() {
    auto& manager = shared();
    if (manager.regionTask) {
        auto wait = manager.regionTask->value();
        co_return co_await std::move(wait);
    }
    // The launch starts the lookup; without it the first asker starts one.
    if (const auto known = manager.region.wrappedValue()) co_return *known;
    auto resolve = manager.resolveRegion();
    co_return co_await std::move(resolve);
}

Concurrency::Task<Region> RegionManager::lookUpRegion() {
    const double t0 = environment_.now();
    // Opens when the network is reachable or after the wait limit, whichever comes first. Neither
    // task is cancelled: the later one sends to a gate nobody listens to any more.
    const Combine::CurrentValueSubject<bool> gate(false);
    auto waitNetOk = environment_.waitNetOk;
    Concurrency::spawnOnMainActor([gate, waitNetOk]() -> Concurrency::Task<void> {
        auto waiting = waitNetOk();
        co_await std::move(waiting);
        gate.send(true);
    });
    auto sleep = environment_.sleep;
    Concurrency::spawnOnMainActor([gate, sleep]() -> Concurrency::Task<void> {
        auto sleeping = sleep(networkWaitLimit);
        co_await std::move(sleeping);
        gate.send(true);
    });
    auto opened = waitFor(gate, true);
    co_await std::move(opened);

    const double t1 = environment_.now();
    const double t2 = environment_.now();
    auto request = requestRegion();
    const std::optional<Region> result = co_await std::move(request);
    const double t3 = environment_.now();

    Region answer = Region::others;
    if (result) {
        answer = *result;
    } else if (const auto code = environment_.currentRegionCode ? environment_.currentRegionCode() : std::nullopt) {
        answer = regionFromRawValue(*code).value_or(Region::others);
    }
    if (environment_.clientMonitor) {
        boost::json::object extra;
        extra["time_millis"] = (t3 - t2) * 1000.0;
        extra["is_fallback"] = !result.has_value();
        extra["wait_net_duration"] = (t1 - t0) * 1000.0;
        environment_.clientMonitor("ip_location", extra);
    }
    co_return answer;
}

Concurrency::Task<std::optional<Region>> RegionManager::requestRegion() {
    if (!environment_.ipToCountryCode) co_return std::nullopt;
    auto request = environment_.ipToCountryCode();
    const std::optional<std::string> code = co_await std::move(request);
    if (!code) co_return std::nullopt;
    co_return regionFromRawValue(*code).value_or(Region::others);
}
