#pragma once

#include <expected>
#include <functional>
#include <string>

namespace UIKit {
class UIViewController;
}

namespace Vendor {

// The sign-in sheet of the provider stand-ins: it asks the provider at `providerURL` for its test
// identities (GET <providerURL>/identities), offers them and Cancel in an action sheet presented
// from the presenter, and for the one chosen asks for an identity token issued to the client id
// (POST <providerURL>/authorize). Only https addresses are asked. Completes exactly once, on the
// main thread. Main thread only.
namespace IdentitySheet {

enum class Failure { cancelled, unavailable };
using Completion = std::function<void(std::expected<std::string, Failure>)>;

void run(UIKit::UIViewController& presenter, const std::string& providerURL, const std::string& clientId,
         const std::string& title, Completion completion);

}  // namespace IdentitySheet

}  // namespace Vendor
