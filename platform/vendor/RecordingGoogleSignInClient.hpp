#pragma once

#include "platform/vendor/GoogleSignInClient.hpp"

namespace Vendor {

// Stands in for the sign-in client: records the call; there is never a previous sign-in to restore.
class RecordingGoogleSignInClient final : public GoogleSignInClient {
  public:
    void restorePreviousSignIn() override;
};

}  // namespace Vendor
