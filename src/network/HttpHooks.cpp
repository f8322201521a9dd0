#include "src/network/HttpHooks.hpp"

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
