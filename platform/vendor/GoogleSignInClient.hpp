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

// The Google Sign-In client; at launch it is asked to restore a previous sign-in. A sign-in is
// presented from a view controller and ends once, on the main thread, in the user's identity token
// (which may be missing) or an error code (-5: the user cancelled).
class GoogleSignInClient {
  public:
    static constexpr std::int64_t canceledCode = -5;

    struct SignInResult {
        std::optional<std::string> idToken;
    };
    struct Error {
        std::int64_t code = 0;
    };
    using Completion = std::function<void(std::expected<SignInResult, Error>)>;

    static std::shared_ptr<GoogleSignInClient> shared();
    // nullptr puts the sheet stand-in back.
    static void setShared(std::shared_ptr<GoogleSignInClient> client);

    virtual ~GoogleSignInClient() = default;
    virtual void restorePreviousSignIn() = 0;
    virtual void signIn(UIKit::UIViewController& presenter, Completion completion) = 0;
};

}  // namespace Vendor
