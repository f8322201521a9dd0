#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UIViewController;
}

namespace Vendor {

// Sign in with Apple: one authorization request (with the full-name and e-mail scopes), shown over
// the presenter, that ends in a credential or an error with its code (1001: the user cancelled).
class AppleSignInClient {
  public:
    static constexpr std::int64_t canceledCode = 1001;
    static constexpr std::int64_t failedCode = 1004;

    struct Request {
        bool fullName = false;
        bool email = false;
    };
    struct Credential {
        // An Apple ID credential, or another kind (a saved password).
        bool isAppleIDCredential = true;
        // The identity token's bytes, when the credential has one.
        std::optional<std::string> identityToken;
    };
    struct Error {
        std::int64_t code = 0;
    };
    using Completion = std::function<void(std::expected<Credential, Error>)>;

    static std::shared_ptr<AppleSignInClient> shared();
    // nullptr puts the sheet stand-in back.
    static void setShared(std::shared_ptr<AppleSignInClient> client);

    virtual ~AppleSignInClient() = default;
    // Completes once, on the main thread.
    virtual void performRequest(const Request& request, UIKit::UIViewController& presenter,
                                Completion completion) = 0;
};

}  // namespace Vendor
