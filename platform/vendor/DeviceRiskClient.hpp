#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vendor {

// The device anti-fraud client: started with its options, it reports the device identifier or an
// error code to the options' delegate, on any thread; it also hands out the identifier it holds.
class DeviceRiskClient {
  public:
    class Delegate {
      public:
        virtual ~Delegate() = default;
        // An absent identifier may come; the receiver ignores it.
        virtual void onSuccess(std::optional<std::string> deviceId) = 0;
        virtual void onError(std::int64_t code) = 0;
    };
    struct Options {
        std::string organization;
        std::string appId;
        std::string publicKey;
        std::vector<std::string> notCollect;
        bool usesHttps = true;
        std::weak_ptr<Delegate> delegate;
    };

    static std::shared_ptr<DeviceRiskClient> shared();
    // nullptr puts the service stand-in back.
    static void setShared(std::shared_ptr<DeviceRiskClient> client);

    virtual ~DeviceRiskClient() = default;
    // Whether the options were taken; the answer goes to their delegate.
    virtual bool start(const Options& options) = 0;
    // The identifier held now: empty when there is none yet.
    virtual std::string deviceId() = 0;
};

}  // namespace Vendor
