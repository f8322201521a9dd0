#include "platform/vendor/SheetGoogleSignInClient.hpp"

#include "platform/foundation/Settings.hpp"
#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/IdentitySheet.hpp"
#include "platform/vendor/SharedClient.hpp"

namespace Vendor {

namespace {
using SharedGoogleSignIn = SharedClient<GoogleSignInClient, SheetGoogleSignInClient>;
}  // namespace

std::shared_ptr<GoogleSignInClient> GoogleSignInClient::shared() {
    return SharedGoogleSignIn::get();
}
void GoogleSignInClient::setShared(std::shared_ptr<GoogleSignInClient> client) {
    SharedGoogleSignIn::set(std::move(client));
}

void SheetGoogleSignInClient::restorePreviousSignIn() {
    CallLog::record({"google_sign_in", "restore_previous_sign_in", {}});
}

void SheetGoogleSignInClient::signIn(UIKit::UIViewController& presenter, Completion completion) {
    CallLog::record({"google_sign_in", "sign_in", {}});
    const auto& settings = Foundation::Settings::shared();
    IdentitySheet::run(
        presenter, settings.string(providerURLSetting, "https://accounts.example.com/oauth/google"),
        settings.string(clientIdSetting, "000000000000-vantorel.apps.example.com"), "Sign in with Google",
        [completion = std::move(completion)](std::expected<std::string, IdentitySheet::Failure> token) {
            if (!completion) return;
            if (token) {
                completion(SignInResult{*token});
                return;
            }
            completion(std::unexpected(
                Error{token.error() == IdentitySheet::Failure::cancelled ? canceledCode : -1}));
        });
}

}  // namespace Vendor
