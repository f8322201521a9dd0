#pragma once

#include "tools/local-service/Server.hpp"
#include "tools/local-service/SignInService.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace LocalService {

// The outside sign-ins' other ends, for the app's stand-in clients, and the service's routes that
// take what they hand out:
// - WeChat: "/wechat/connect/authorize" answers an authorization request with the address WeChat
//   would open the app with, carrying a one-time code of the identity the test chose (or none, when
//   the user declines); the WeChat login, its phone step, bind and unbind take those codes.
// - The carrier: "/carrier/prefetch" and "/carrier/token" (signed with the application's key and
//   secret) give the SIM's masked number and a one-time login token for the one-tap login route.
// WeChat links and what is handed out live in memory (the latter until it expires); accounts are
// the SignInService's.
class WeChatCarrierService {
  public:
    struct Options {
        std::string carrierAppKey = "vt1t9k2q7m4x8";
        std::string carrierAppSecret = "5e07d1c4a9f28b3e6d0c47a1f5b82e9d";
        // The SIM's number behind the carrier's answers.
        std::string simNumber = "13800138000";
        std::string simChannel = "CMCC";
        // How long what is handed out stays good, in seconds: a WeChat authorization code, a new
        // WeChat identity's signature waiting for its number, a carrier login token.
        double authCodeLifetimeSeconds = 300;
        double signatureLifetimeSeconds = 600;
        double carrierTokenLifetimeSeconds = 300;
        // Seconds; a steady clock when empty.
        std::function<double()> clock;
    };
    // What the next WeChat authorization answers.
    enum class Authorization { approve, decline };
    // What the next carrier pre-fetch does: answer, refuse with `refusalCode`, or never answer.
    enum class Prefetch { answer, refuse, hang };
    static constexpr int refusalCode = 103111;

    WeChatCarrierService(Server& server, SignInService& accounts);
    WeChatCarrierService(Server& server, SignInService& accounts, Options options);
    ~WeChatCarrierService();
    WeChatCarrierService(const WeChatCarrierService&) = delete;
    WeChatCarrierService& operator=(const WeChatCarrierService&) = delete;

    void setNextAuthorization(Authorization answer);
    // The WeChat identity (its id and name) the next approvals belong to.
    void setWechatIdentity(std::string openId, std::string name);
    void setPrefetch(Prefetch behaviour);
    // Lets a hanging pre-fetch go (its answer is then the number).
    void releasePrefetch();
    // The account a WeChat identity is linked to.
    std::optional<std::string> linkedAccount(const std::string& openId) const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
