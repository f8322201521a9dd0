#include "src/network/ApiEndpoint.hpp"

namespace {

constexpr std::array<std::string_view, ApiEndpoints::count> kPaths = {
    "/api/v0/chat_session/create",
    "/api/v0/chat_session/delete",
    "/api/v0/chat_session/delete_all",
    "/api/v0/chat_session/fetch_page",
    "/api/v0/chat_session/update_pinned",
    "/api/v0/chat_session/update_title",
    "/api/v0/chat/continue",
    "/api/v0/chat/completion",
    "/api/v0/chat/edit_message",
    "/api/v0/chat/resume_stream",
    "/api/v0/chat/regenerate",
    "/api/v0/chat/history_messages",
    "/api/v0/chat/stop_stream",
    "/api/v0/chat/get_client_streams",
    "/api/v0/share/create",
    "/api/v0/share/list",
    "/api/v0/share/delete",
    "/api/v0/share/content",
    "/api/v0/share/fork",
    "/api/v0/users/create_sms_verification_code",
    "/api/v0/users/create_email_verification_code",
    "/api/v0/users/login_by_mobile_sms",
    "/api/v0/users/login",
    "/api/v0/users/unregister",
    "/api/v0/users/logout_all_sessions",
    "/api/v0/ip_to_country_code",
    "/api/v0/users/one_tap_login",
    "/api/v0/users/register",
    "/api/v0/users/check_sms_code",
    "/api/v0/users/check_email_code",
    "/api/v0/users/mobile_reset_password",
    "/api/v0/users/email_reset_password",
    "/api/v0/users/oauth/google/login",
    "/api/v0/users/oauth/wechat/login",
    "/api/v0/users/oauth/wechat/mobile_verification",
    "/api/v0/users/oauth/apple/mobile_verification",
    "/api/v0/users/oauth/apple/login",
    "/api/v0/users/current",
    "/api/v0/users/logout",
    "/api/v0/users/rebind_mobile/start",
    "/api/v0/users/rebind_mobile/finish",
    "/api/v0/users/oauth/wechat/bind",
    "/api/v0/users/oauth/wechat/unbind",
    "/api/v0/file/upload_file",
    "/api/v0/file/fetch_files",
    "/api/v0/file/preview",
    "/api/v0/chat/message_feedback",
    "/api/v0/client/span",
    "/api/v0/check_client_update",
    "/api/v0/chat/create_pow_challenge",
    "/api/v0/guest/chat/completion",
    "/api/v0/guest/available",
    "/api/v0/users/create_guest_challenge",
    "/api/v0/users/settings",
    "/api/v0/users/update_settings",
    "/api/v0/users/set_birthday",
    "/api/v0/client_scheme_fallback",
    "/api/v0/client/settings",
    "/api/v0/asr/ws",
    "/api/v0/asr/fetch_cached",
};

constexpr std::array<ApiEndpoint, ApiEndpoints::count> makeAllCases() {
    std::array<ApiEndpoint, ApiEndpoints::count> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<ApiEndpoint>(i);
    return all;
}

constexpr auto kAllCases = makeAllCases();

}  // namespace

const std::array<ApiEndpoint, ApiEndpoints::count>& ApiEndpoints::allCases() { return kAllCases; }

std::string_view rawValue(ApiEndpoint endpoint) { return kPaths[indexOf(endpoint)]; }

std::optional<ApiEndpoint> apiEndpointFromRawValue(std::string_view path) {
    for (std::size_t i = 0; i < kPaths.size(); ++i) {
        if (kPaths[i] == path) return static_cast<ApiEndpoint>(i);
    }
    return std::nullopt;
}
