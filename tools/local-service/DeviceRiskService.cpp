#include "tools/local-service/DeviceRiskService.hpp"

#include <openssl/evp.h>
#include <boost/json.hpp>

#include <atomic>
#include <mutex>

namespace LocalService {

namespace {

std::string textOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

// "B" and 32 hex digits of the install id's SHA-256: the same install gets the same identifier.
std::string identifierFor(const std::string& installId) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(installId.data(), installId.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "B";
    for (unsigned int i = 0; i < 16 && i < length; ++i) {
        text.push_back(digits[digest[i] >> 4]);
        text.push_back(digits[digest[i] & 15]);
    }
    return text;
}

}  // namespace

struct DeviceRiskService::State {
    Options options;
    mutable std::mutex mutex;
    std::optional<std::int64_t> forcedCode;
    std::atomic<bool> silent{false};
    std::atomic<int> requests{0};
};

std::unique_ptr<DeviceRiskService> DeviceRiskService::make(Server& server, Options options) {
    auto state = std::make_shared<State>();
    state->options = std::move(options);
    const std::weak_ptr<State> weak = state;
    server.route("POST", "/deviceprofile/v4", [weak](const Request& request) {
        const auto self = weak.lock();
        if (!self) return Response::text("", 503);
        ++self->requests;
        if (self->silent) {
            Response response = Response::json("{}");
            response.holdUntil = [weak] {
                const auto s = weak.lock();
                return !s || !s->silent;
            };
            return response;
        }
        boost::system::error_code error;
        const auto body = boost::json::parse(request.body, error);
        if (error || !body.is_object()) return Response::text("", 400);
        const auto& object = body.as_object();
        std::optional<std::int64_t> forced;
        {
            const std::lock_guard lock(self->mutex);
            forced = self->forcedCode;
        }
        if (forced) return Response::json(boost::json::serialize(boost::json::object{{"code", *forced}}));
        if (textOf(object, "organization") != self->options.organization)
            return Response::json(R"({"code":9100})");
        const auto installId = textOf(object, "installId");
        if (installId.empty()) return Response::json(R"({"code":9101})");
        return Response::json(boost::json::serialize(
            boost::json::object{{"code", 1100}, {"deviceId", identifierFor(installId)}}));
    });
    return std::make_unique<DeviceRiskService>(std::move(state));
}

DeviceRiskService::~DeviceRiskService() = default;

void DeviceRiskService::forceErrorCode(std::optional<std::int64_t> code) {
    const std::lock_guard lock(state_->mutex);
    state_->forcedCode = code;
}

void DeviceRiskService::setSilent(bool silent) {
    state_->silent = silent;
}

int DeviceRiskService::requestCount() const {
    return state_->requests;
}

}  // namespace LocalService
