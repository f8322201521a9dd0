#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/vendor/DeviceRiskClient.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The device identifier that sign-in, sign-up and code requests carry, from the anti-fraud client:
// once the region is known and the user lets the app collect data, up to six attempts a second
// apart within three seconds, then the identifier the client already holds. Callers that ask
// together share one fetch. An identifier is kept for the process; a failure is not, so the next
// sign-in tries again. A failure shows the toast to each caller. Main actor only.
class DeviceRiskManager {
  public:
    struct FetchError {
        // -100: the time ran out; otherwise the client's code of the last attempt.
        std::int64_t code = 0;
        friend bool operator==(const FetchError&, const FetchError&) = default;
    };
    static constexpr std::int64_t timeoutCode = -100;

    struct Environment {
        // The remote switch "should_use_sm_device_id": off gives the empty identifier.
        std::function<bool()> shouldUseDeviceId;
        // Ends when the region lookup has.
        std::function<Concurrency::Task<void>()> waitForRegion;
        // Ends when the user lets the app collect data.
        std::function<Concurrency::Task<void>()> waitForDataCollection;
        std::function<std::shared_ptr<Vendor::DeviceRiskClient>()> client;
        // Monotonic seconds.
        std::function<double()> now;
        // The organisation code and the provider's public key.
        std::function<std::string()> organization;
        std::function<std::string()> publicKey;
    };
    static Environment appEnvironment();
    static DeviceRiskManager& shared();
    explicit DeviceRiskManager(Environment environment);

    Concurrency::Task<std::expected<std::string, FetchError>> fetchDeviceId();

    static constexpr const char* organizationSetting = "deviceRisk.organization";
    static constexpr const char* publicKeySetting = "deviceRisk.publicKey";

  private:
    using Result = std::expected<std::string, FetchError>;
    Concurrency::Task<Result> shared_fetch();
    Concurrency::Task<Result> fetch();
    Concurrency::Task<Result> fetchOnce(double deadline);

    Environment environment_;
    std::optional<std::string> identifier_;
    bool fetching_ = false;
    std::vector<Concurrency::UnsafeContinuation<Result>> waiters_;
};
