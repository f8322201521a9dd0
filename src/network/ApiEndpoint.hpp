#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The service's REST endpoints. The declaration order fixes each one's method and whether its body
// is encrypted, through the two masks below; keep it.
enum class ApiEndpoint : std::size_t {
    chatSessionCreate,
    chatSessionDelete,
    chatSessionDeleteAll,
    chatSessionFetchPage,
    chatSessionUpdatePinned,
    chatSessionUpdateTitle,
    chatContinue,
    chatCompletion,
    editMessage,
    chatResumeStream,
    chatRegenerate,
    chatHistoryMessages,
    chatStopStream,
    chatGetClientStreams,
    shareCreate,
    shareList,
    shareDelete,
    shareContent,
    shareFork,
    usersCreateSmsVerificationCode,
    usersCreateEmailVerificationCode,
    usersLoginByMobileSms,
    usersLogin,
    usersUnregister,
    usersLogoutAllSessions,
    ipToRegion,
    oneTapLogin,
    emailSignUp,
    checkMobilePassCode,
    checkEmailPassCode,
    mobileResetPassword,
    emailResetPassword,
    usersOauthGoogleLogin,
    usersOauthWechatLogin,
    usersOauthWechatMobileVerification,
    usersOauthAppleMobileVerification,
    usersOauthAppleLogin,
    current,
    logout,
    rebindMobileStart,
    rebindMobileFinish,
    wechatBind,
    wechatUnbind,
    uploadFile,
    fetchFile,
    previewFile,
    feedback,
    clientSpan,
    updateCheck,
    fetchChallenge,
    guestCompletion,
    guestAvailable,
    guestChallenge,
    getUserSetting,
    updateUserSetting,
    setBirthday,
    schemeFallback,
    clientSettings,
    asr,
    asrFetchCached,
};

namespace ApiEndpoints {

inline constexpr std::size_t count = 60;
inline constexpr std::uint64_t postMask = 0x09d6cfdffdfd77f7ULL;
inline constexpr std::uint64_t encryptedBodyMask = 0x100f8780000ULL;

// Every case, in declaration order.
const std::array<ApiEndpoint, count>& allCases();

}  // namespace ApiEndpoints

// The endpoint's full path, beginning "/api/v0/".
std::string_view rawValue(ApiEndpoint endpoint);
// The endpoint whose path is exactly `path`.
std::optional<ApiEndpoint> apiEndpointFromRawValue(std::string_view path);

inline constexpr std::size_t indexOf(ApiEndpoint endpoint) { return static_cast<std::size_t>(endpoint); }
inline constexpr bool isPost(ApiEndpoint endpoint) { return (ApiEndpoints::postMask >> indexOf(endpoint)) & 1U; }
inline constexpr bool hasEncryptedBody(ApiEndpoint endpoint) {
    return indexOf(endpoint) <= 40 && ((ApiEndpoints::encryptedBodyMask >> indexOf(endpoint)) & 1U);
}
