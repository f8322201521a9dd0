#pragma once

#include "tools/local-service/Server.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The endpoints an account asks at start-up and from links: the current user, the client settings
// (the general ones and the voice scope), a new conversation and a shared conversation's content.
namespace LocalService {

struct AccountRoutesOptions {
    // The signed-in user's record; its token is the one the request carries.
    std::string userId = "local-user";
    std::string email = "local@example.com";
    std::optional<bool> needBirthday;
    std::int64_t isMuted = 0;
    std::optional<double> muteUntil;
    // The biz_data of the client settings without a scope and with the voice scope.
    std::string settingsJson = clientSettingsJson();
    std::string voiceSettingsJson =
        R"({"version":1,"settings":{"voice_input_enabled":{"id":1,"value":true},"input_default_voice":{"id":2,"value":false},)"
        R"("max_duration_ms":{"id":3,"value":60000},"languages":{"id":4,"value":[{"name":"English","code":"en"}]}}})";
    // A new conversation's lifetime, in seconds.
    double sessionTtlSeconds = 600;
    // The account a token stands for, none for a token the service did not issue. When set, the
    // current user, a new conversation and a shared one's content are given only for such a token;
    // any other is refused with the global code 40003.
    std::function<std::optional<std::string>(std::string_view token)> accountOfToken;
};

// The user record of a token, as users/current gives it.
std::string userRecordJson(const AccountRoutesOptions& options, const std::string& token);

void installAccountRoutes(Server& server, AccountRoutesOptions options = {});

}  // namespace LocalService
