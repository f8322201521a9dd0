#include "platform/vendor/SheetAppleSignInClient.hpp"

#include "platform/foundation/Settings.hpp"
#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/IdentitySheet.hpp"
#include "platform/vendor/SharedClient.hpp"

namespace Vendor {

namespace {
using SharedApple = SharedClient<AppleSignInClient, SheetAppleSignInClient>;
}  // namespace

std::shared_ptr<AppleSignInClient> AppleSignInClient::shared() {
    return SharedApple::get();
}
void AppleSignInClient::setShared(std::shared_ptr<AppleSignInClient> client) {
    SharedApple::set(std::move(client));
}

void SheetAppleSignInClient::performRequest(const Request& request, UIKit::UIViewController& presenter,
                                            Completion completion) {
    CallLog::record({"apple_sign_in",
                     "perform_request",
                     {{"full_name", request.fullName ? "1" : "0"}, {"email", request.email ? "1" : "0"}}});
    const auto& settings = Foundation::Settings::shared();
    IdentitySheet::run(
        presenter, settings.string(providerURLSetting, "https://appleid.example.com/oauth/apple"),
        settings.string(clientIdSetting, "com.vantorel.chat"), "Sign in with Apple",
        [completion = std::move(completion)](std::expected<std::string, IdentitySheet::Failure> token) {
            if (!completion) return;
            if (token) {
                completion(Credential{true, *token});
                return;
            }
            completion(std::unexpected(
                Error{token.error() == IdentitySheet::Failure::cancelled ? canceledCode : failedCode}));
        });
}

}  // namespace Vendor
