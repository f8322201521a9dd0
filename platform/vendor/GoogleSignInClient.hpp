#pragma once

#include <memory>

namespace Vendor {

// The Google Sign-In client; at launch it is asked to restore a previous sign-in.
class GoogleSignInClient {
  public:
    static std::shared_ptr<GoogleSignInClient> shared();
    // nullptr puts the recording stand-in back.
    static void setShared(std::shared_ptr<GoogleSignInClient> client);

    virtual ~GoogleSignInClient() = default;
    virtual void restorePreviousSignIn() = 0;
};

}  // namespace Vendor
