#pragma once

#include "platform/vendor/AppleSignInClient.hpp"

#include <expected>
#include <functional>
#include <memory>

namespace UIKit {
class UIViewController;
}

// One Sign in with Apple authorization: the request, and the completion that gets either the
// credential or the error. Made only with both; it keeps itself until the client has answered.
class AppleLoginController : public std::enable_shared_from_this<AppleLoginController> {
  public:
    using Result = std::expected<Vendor::AppleSignInClient::Credential, Vendor::AppleSignInClient::Error>;

    AppleLoginController(Vendor::AppleSignInClient::Request request, std::function<void(Result)> onComplete);

    // Shows the authorization over the presenter.
    void performRequests(UIKit::UIViewController& presenter);

    void didCompleteWithAuthorization(Vendor::AppleSignInClient::Credential credential);
    void didCompleteWithError(Vendor::AppleSignInClient::Error error);

  private:
    Vendor::AppleSignInClient::Request request_;
    std::function<void(Result)> onComplete;
};
