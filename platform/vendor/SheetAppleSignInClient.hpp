#pragma once

#include "platform/vendor/AppleSignInClient.hpp"

#include <string_view>

namespace Vendor {

// Stands in for Sign in with Apple with the identity sheet: the provider's address and the client
// id the tokens are issued to are deployment settings. A cancelled sheet gives the cancel code, a
// provider that cannot be reached the failure code.
class SheetAppleSignInClient final : public AppleSignInClient {
  public:
    static constexpr std::string_view providerURLSetting = "appleSignIn.providerURL";
    static constexpr std::string_view clientIdSetting = "appleSignIn.clientId";

    void performRequest(const Request& request, UIKit::UIViewController& presenter,
                        Completion completion) override;
};

}  // namespace Vendor
