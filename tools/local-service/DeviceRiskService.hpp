#pragma once

#include "tools/local-service/Server.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace LocalService {

// The anti-fraud provider's device profile endpoint (POST /deviceprofile/v4 {"organization",
// "appId", "installId"}): {"code": 1100, "deviceId"} with an identifier that stays the same for an
// install, or the code it is told to answer with. An unknown organisation gets code 9100. Safe to
// use from several threads.
class DeviceRiskService {
  public:
    struct Options {
        std::string organization = "Kq7TwdNr3LhYeG2vJc5M";
    };
    static std::unique_ptr<DeviceRiskService> make(Server& server, Options options);
    ~DeviceRiskService();

    // Every answer from now on carries this code and no identifier (none: the identifier again).
    void forceErrorCode(std::optional<std::int64_t> code);
    // Every request from now on gets no answer until this is switched off.
    void setSilent(bool silent);
    int requestCount() const;

    struct State;
    explicit DeviceRiskService(std::shared_ptr<State> state) : state_(std::move(state)) {}

  private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
