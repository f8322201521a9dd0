#pragma once

#include "platform/vendor/GoogleSignInClient.hpp"

#include <string_view>

namespace Vendor {

// Stands in for the Google Sign-In client with the identity sheet: the provider's address and the
// client id are deployment settings. There is never a previous sign-in to restore. A cancelled
// sheet gives -5, a provider that cannot be reached -1.
class SheetGoogleSignInClient final : public GoogleSignInClient {
  public:
    static constexpr std::string_view providerURLSetting = "googleSignIn.providerURL";
    static constexpr std::string_view clientIdSetting = "googleSignIn.clientId";

    void restorePreviousSignIn() override;
    void signIn(UIKit::UIViewController& presenter, Completion completion) override;
};

}  // namespace Vendor
