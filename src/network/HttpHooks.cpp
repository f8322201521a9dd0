#include "src/network/HttpHooks.hpp"

#include "src/network/Http.hpp"
#include "src/network/IpLoc.hpp"
#include "src/network/RSABodyEncryptor.hpp"
#include "src/network/SingleIpLoc.hpp"

#include <algorithm>

HttpHooks::HttpHooks()
    : guestPowResponse([](Http& http, ApiEndpoint endpoint) { return http.guestPowResponse(endpoint); }),
      bodyEncryptor([](ApiEndpoint, Net::ParameterEncoderRef inner) -> Net::ParameterEncoderRef {
          return std::make_shared<RSABodyEncryptor>(std::move(inner));
      }),
      ipLocLeim([] { return IpLoc::shared().leim(); }),
      ipLocDliq([] { return IpLoc::shared().dliq(); }) {}

HttpHooks& HttpHooks::shared() {
    static HttpHooks hooks;
    return hooks;
}

const std::vector<std::string>& HttpHooks::defaultPowHeaderPaths() {
    static const std::vector<std::string> paths{
        "/api/v0/users/register",
        "/api/v0/users/register_by_mobile",
        "/api/v0/users/login_by_mobile_sms",
        "/api/v0/users/oauth/google/login",
        "/api/v0/users/create_sms_verification_code",
        "/api/v0/users/create_email_verification_code",
    };
    return paths;
}

const std::vector<std::string>& HttpHooks::defaultAuthedPowFunctions() {
    static const std::vector<std::string> functions{"search", "ruminex", "file", "completion"};
    return functions;
}

bool HttpHooks::authedPowFunctionsContain(std::string_view function) const {
    const auto functions = authedPowFunctions ? authedPowFunctions() : defaultAuthedPowFunctions();
    return std::find(functions.begin(), functions.end(), function) != functions.end();
}

std::vector<std::string> HttpHooks::currentPowHeaderPaths() const {
    return powHeaderPaths ? powHeaderPaths() : defaultPowHeaderPaths();
}

std::uint64_t HttpHooks::currentHifMaxRetryIntervalSecs() const {
    return hifMaxRetryIntervalSecs ? hifMaxRetryIntervalSecs() : SingleIpLoc::defaultMaxRetryIntervalSecs;
}
