#include "platform/vendor/LocalCarrierLoginClient.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/crypto/Sha256.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/net/Session.hpp"
#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/SharedClient.hpp"

#include <boost/json.hpp>

#include <chrono>

namespace Vendor {

namespace {

using SharedCarrier = SharedClient<CarrierLoginClient, LocalCarrierLoginClient>;

// One request's single completion, whichever of the answer and the time-out comes first.
struct Pending {
    CarrierLoginClient::Completion completion;
    std::shared_ptr<Net::DataRequest> request;
    bool done = false;
    void finish(std::optional<std::string> result, std::optional<CarrierLoginClient::Error> error) {
        if (done) return;
        done = true;
        if (request) request->cancel();
        auto call = std::move(completion);
        call(std::move(result), std::move(error));
    }
};

std::string nonce() {
    const auto bytes = Crypto::randomBytes(16);
    std::string text;
    if (!bytes) return text;
    for (const auto byte : *bytes) {
        static constexpr char digits[] = "0123456789abcdef";
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

}  // namespace

std::shared_ptr<CarrierLoginClient> CarrierLoginClient::shared() {
    return SharedCarrier::get();
}
void CarrierLoginClient::setShared(std::shared_ptr<CarrierLoginClient> client) {
    SharedCarrier::set(std::move(client));
}

LocalCarrierLoginClient::LocalCarrierLoginClient() = default;
LocalCarrierLoginClient::~LocalCarrierLoginClient() = default;

void LocalCarrierLoginClient::initialize(const std::string& appKey, const std::string& appSecret,
                                         int privacyLevel) {
    appKey_ = appKey;
    appSecret_ = appSecret;
    privacyLevel_ = privacyLevel;
    CallLog::record({"carrier_login",
                     "initialize",
                     {{"app_key", appKey},
                      {"has_app_secret", appSecret.empty() ? "false" : "true"},
                      {"privacy_level", std::to_string(privacyLevel)}}});
}

void LocalCarrierLoginClient::setPrivacyAgreed(bool agreed) {
    agreed_ = agreed;
    CallLog::record({"carrier_login", "set_privacy_agreed", {{"agreed", agreed ? "true" : "false"}}});
}

void LocalCarrierLoginClient::setPrefetchTimeout(double seconds) {
    timeout_ = seconds;
    CallLog::record({"carrier_login", "set_prefetch_timeout", {{"seconds", std::to_string(seconds)}}});
}

void LocalCarrierLoginClient::prefetchNumber(Completion completion) {
    call("/carrier/prefetch", std::move(completion));
}

void LocalCarrierLoginClient::requestLoginToken(Completion completion) {
    call("/carrier/token", std::move(completion));
}

void LocalCarrierLoginClient::call(const std::string& path, Completion completion) {
    auto pending = std::make_shared<Pending>();
    pending->completion = std::move(completion);
    const auto host = Foundation::Settings::shared().string(hostSetting, "");
    if (appKey_.empty() || !agreed_ || host.empty()) {
        Concurrency::MainActor::post([pending] {
            pending->finish(std::nullopt, Error{notReadyCode, "not set up"});
        });
        return;
    }
    if (!session_) session_ = std::make_unique<Net::Session>();
    const auto once = nonce();
    const boost::json::object body{
        {"app_key", appKey_},
        {"nonce", once},
        {"privacy_level", privacyLevel_},
        {"sign", Crypto::Sha256::toHex(Crypto::Sha256::hash(appKey_ + once + appSecret_))}};
    pending->request = session_->request(host + path, Net::HTTPMethod::post, boost::json::serialize(body),
                                         std::make_shared<Net::JSONParameterEncoder>());
    pending->request->responseData(
        Concurrency::MainActor::executor(), [pending](const Net::DataResponse& response) {
            if (pending->done) return;
            if (!response.data || response.error) {
                pending->finish(std::nullopt, Error{transportCode, "no answer"});
                return;
            }
            boost::system::error_code error;
            const auto value = boost::json::parse(*response.data, error);
            if (!error && value.is_object()) {
                const auto& object = value.as_object();
                if (const auto* code = object.if_contains("error_code"); code && code->is_int64()) {
                    const auto* message = object.if_contains("message");
                    pending->finish(std::nullopt,
                                    Error{static_cast<int>(code->as_int64()),
                                          message && message->is_string() ? std::string(message->as_string())
                                                                          : std::string()});
                    return;
                }
            }
            // What the carrier answered, for the caller to read.
            pending->finish(*response.data, std::nullopt);
        });
    if (path == "/carrier/prefetch" && timeout_ > 0) {
        const std::weak_ptr<Pending> weak = pending;
        (void)Concurrency::MainActor::postAfter(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(timeout_)),
            [weak] {
                if (const auto waiting = weak.lock())
                    waiting->finish(std::nullopt, Error{timeoutCode, "time-out"});
            });
    }
}

}  // namespace Vendor
