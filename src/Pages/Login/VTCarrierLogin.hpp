#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/vendor/CarrierLoginClient.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/network/RegionManager.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

// The one object between the carrier login client and the app: sets the client up once, only in
// mainland China, publishes whether the set-up is over, and turns the client's two requests into
// typed results. Everything here runs on the main actor.
class VTCarrierLogin : public std::enable_shared_from_this<VTCarrierLogin> {
  public:
    enum class PhoneChannel { CTCC, CMCC, CUCC };
    static std::optional<PhoneChannel> channelFromRaw(std::string_view raw);
    static std::string_view toRaw(PhoneChannel channel);

    struct CarrierUIElement {
        std::string privacyName;
        std::string privacyUrl;
        std::string slogan;
    };

    struct PreloginResponse {
        std::string securityPhone;
        PhoneChannel channel = PhoneChannel::CMCC;
        CarrierUIElement uiElement;
        // The carrier line under the one-tap button: the carrier's own in Chinese, else ours.
        std::string sloganText(const std::string& localeIdentifier) const;
        std::string sloganText() const;
    };

    struct GetTokenResponse {
        std::string opToken;
        std::string token;
        std::string securityPhone;
        PhoneChannel channel = PhoneChannel::CMCC;
        CarrierUIElement uiElement;
    };

    struct VerifyError {
        struct InternalError {
            Vendor::CarrierLoginClient::Error error;
        };
        struct SetupError {};
        struct DataError {};
        struct NotCN {};
        std::variant<InternalError, SetupError, DataError, NotCN> value;
        // The code the flows report: the client's own for an internal error, else 1, 2 or 3.
        int code() const;
    };

    // The set-up state: false until it has run, true when the client serves, or the error every
    // request fails with.
    using SetupState = std::expected<bool, VerifyError>;

    struct Environment {
        std::function<Concurrency::Task<RegionManager::Region>()> region;
        std::function<std::shared_ptr<Vendor::CarrierLoginClient>()> client;
        std::function<std::string()> appKey;
        std::function<std::string()> appSecret;
    };
    // The launch's region lookup, the shared client and the key and secret settings.
    static Environment appEnvironment();
    // The deployment settings of the key and the secret, with the provider's values as defaults.
    static constexpr const char* appKeySetting = "carrierLogin.appKey";
    static constexpr const char* appSecretSetting = "carrierLogin.appSecret";
    static constexpr const char* defaultAppSecret = "5e07d1c4a9f28b3e6d0c47a1f5b82e9d";
    static std::string defaultAppKey();

    static VTCarrierLogin& shared();
    // The shared instance's environment; set before its first use (tests stand in for the launch).
    static void setSharedEnvironment(Environment environment);
    // The next shared() is made anew, as in a new process (tests).
    static void resetSharedForTesting();

    explicit VTCarrierLogin(Environment environment);
    // Ends the set-up state's values: requests still waiting fail with notCN.
    ~VTCarrierLogin();
    VTCarrierLogin(const VTCarrierLogin&) = delete;
    VTCarrierLogin& operator=(const VTCarrierLogin&) = delete;

    CurrentValuePublished<SetupState> setupOver{SetupState(false)};
    // Follows setupOver from the start: ends when the client is set up, fails with the refusal, or
    // with notCN when the values end first. Every request waits for it.
    Concurrency::TaskHandle<std::expected<void, VerifyError>> setupTask;

    // Once, after the privacy terms: waits for the region, then sets the client up or refuses.
    Concurrency::Task<void> setUp();
    Concurrency::Task<std::expected<PreloginResponse, VerifyError>> prelogin();
    Concurrency::Task<std::expected<GetTokenResponse, VerifyError>> getToken();

    static std::expected<PreloginResponse, VerifyError> decodePrelogin(const std::string& json);
    static std::expected<GetTokenResponse, VerifyError> decodeGetToken(const std::string& json);

  private:
    // The client request's answer, brought back to the main actor.
    Concurrency::Task<std::pair<std::optional<std::string>, std::optional<Vendor::CarrierLoginClient::Error>>>
    baseCall(std::function<void(Vendor::CarrierLoginClient&, Vendor::CarrierLoginClient::Completion)> start);
    // After the set-up, the client request's answer as text: a present answer wins over a present error.
    Concurrency::Task<std::expected<std::string, VerifyError>> answerOf(
        std::function<void(Vendor::CarrierLoginClient&, Vendor::CarrierLoginClient::Completion)> start);

    Environment environment_;
};
