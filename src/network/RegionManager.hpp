#pragma once

#include "platform/combine/PassthroughSubject.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/json/RawEnum.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

#include <array>
#include <boost/json/object.hpp>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class GuestApi;

// Resolves the user's country or region once per launch: the service's answer for the device's IP
// address, else the region of the device's locale. Everything runs on the main actor.
class RegionManager {
public:
    // Two-letter codes in the service's order, then `others`. The raw value is the case name.
    enum class Region {
        AD, AE, AF, AG, AI, AL, AM, AO, AR, AT, AU, AZ, BB, BD, BE, BF,
        BG, BH, BI, BJ, BL, BM, BN, BO, BR, BS, BW, BY, BZ, CA, CF, CG,
        CH, CK, CL, CM, CN, CO, CR, CS, CU, CY, CZ, DE, DJ, DK, DO, DZ,
        EC, EE, EG, ES, ET, FI, FJ, FR, GA, GB, GD, GE, GF, GH, GI, GM,
        GN, GR, GT, GU, GY, HK, HN, HT, HU, ID, IE, IL, IN, IQ, IR, IS,
        IT, JM, JO, JP, KE, KG, KH, KP, KR, KT, KW, KZ, LA, LB, LC, LI,
        LK, LR, LS, LT, LU, LV, LY, MA, MC, MD, MG, ML, MM, MN, MO, MS,
        MT, MU, MV, MW, MX, MY, MZ, NA, NE, NG, NI, NL, NO, NP, NR, NZ,
        OM, PA, PE, PF, PG, PH, PK, PL, PR, PT, PY, QA, RO, RU, SA, SB,
        SC, SD, SE, SG, SI, SK, SL, SN, SO, SR, ST, SV, SY, SZ, TD, TG,
        TH, TJ, TM, TN, TO, TR, TT, TW, TZ, UA, UG, US, UY, UZ, VC, VE,
        VN, YE, YU, ZA, ZM, ZR, ZW, others,
    };

    // What the region lookup needs from the rest of the app.
    struct Environment {
        // The country code the service gives for this device's IP address, or nothing when the
        // request failed.
        std::function<Concurrency::Task<std::optional<std::string>>()> ipToCountryCode;
        std::function<Concurrency::Task<void>()> waitNetOk;
        std::function<std::optional<std::string>()> currentRegionCode;
        // The client monitor event (name, extra data).
        std::function<void(const std::string&, const boost::json::object&)> clientMonitor;
        // Sleeps the given time on the caller's executor; false when the sleep was cancelled.
        std::function<Concurrency::Task<bool>(std::chrono::nanoseconds)> sleep;
        // The monotonic clock, in seconds.
        std::function<double()> now;
    };

    static RegionManager& shared();
    // The next shared() is made anew, as in a new process, from the environment set after this.
    static void resetSharedForTesting();
    // The shared instance's environment; set before its first use (the launch sequence does).
    static void setSharedEnvironment(Environment environment);
    // The lookup on the guest client (GuestApi::ipToRegion) with the app's network state, locale,
    // clock and client monitor.
    static Environment guestEnvironment(std::shared_ptr<GuestApi> api);

    explicit RegionManager(Environment environment);

    // Set once at launch to a main-actor task running resolveRegion().
    std::optional<Concurrency::TaskHandle<Region>> regionTask;
    // nil until the region is resolved; then the one value for the rest of the process.
    CurrentValuePublished<std::optional<Region>> region{std::nullopt};
    // The observable object's will-change notification, sent just after region changes.
    Combine::PassthroughSubject<Combine::Void> objectWillChange;

    // 1 for CN, 0 for the Asia-Pacific group, 2 for every other region and before resolution.
    int regionGroup() const;

    Concurrency::Task<Region> resolveRegion();
    // The shared instance's region for whoever waits on it: the launch's lookup while it runs,
    // else the known region, else a lookup of the caller's own.
    static Concurrency::Task<Region> sharedRegion();
    Concurrency::Task<Region> lookUpRegion();
    // The service's region; nothing when the request failed.
    Concurrency::Task<std::optional<Region>> requestRegion();

    static std::optional<Region> regionFromRawValue(std::string_view raw);
    static int regionGroup(std::optional<Region> region);

    // How long the lookup waits for the network before it asks anyway.
    static constexpr std::chrono::seconds networkWaitLimit{9};

private:
    Environment environment_;
};

template <>
struct Foundation::RawEnum<RegionManager::Region> {
    static constexpr std::string_view name = "Region";
    static constexpr std::array<std::string_view, 184> values{
        "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AO", "AR", "AT", "AU", "AZ",
        "BB", "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO",
        "BR", "BS", "BW", "BY", "BZ", "CA", "CF", "CG", "CH", "CK", "CL", "CM",
        "CN", "CO", "CR", "CS", "CU", "CY", "CZ", "DE", "DJ", "DK", "DO", "DZ",
        "EC", "EE", "EG", "ES", "ET", "FI", "FJ", "FR", "GA", "GB", "GD", "GE",
        "GF", "GH", "GI", "GM", "GN", "GR", "GT", "GU", "GY", "HK", "HN", "HT",
        "HU", "ID", "IE", "IL", "IN", "IQ", "IR", "IS", "IT", "JM", "JO", "JP",
        "KE", "KG", "KH", "KP", "KR", "KT", "KW", "KZ", "LA", "LB", "LC", "LI",
        "LK", "LR", "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "MG", "ML",
        "MM", "MN", "MO", "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA",
        "NE", "NG", "NI", "NL", "NO", "NP", "NR", "NZ", "OM", "PA", "PE", "PF",
        "PG", "PH", "PK", "PL", "PR", "PT", "PY", "QA", "RO", "RU", "SA", "SB",
        "SC", "SD", "SE", "SG", "SI", "SK", "SL", "SN", "SO", "SR", "ST", "SV",
        "SY", "SZ", "TD", "TG", "TH", "TJ", "TM", "TN", "TO", "TR", "TT", "TW",
        "TZ", "UA", "UG", "US", "UY", "UZ", "VC", "VE", "VN", "YE", "YU", "ZA",
        "ZM", "ZR", "ZW", "others",
    };
};
