/*
 * Implements the shared-client accessors of GoogleSignInClient through SharedClient, and a restore
 * call that leaves a log entry.
 */
#include "platform/vendor/RecordingGoogleSignInClient.hpp"

#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/SharedClient.hpp"

namespace Vendor {

namespace {
using SharedGoogleSignIn = SharedClient<GoogleSignInClient, RecordingGoogleSignInClient>;
}  // namespace

std::shared_ptr<GoogleSignInClient> GoogleSignInClient::shared() {
    return SharedGoogleSignIn::get();
}
void GoogleSignInClient::setShared(std::shared_ptr<GoogleSignInClient> client) {
    SharedGoogleSignIn::set(std::move(client));
}

// Nothing is reported back to the caller; the log entry is the whole effect.
void RecordingGoogleSignInClient::restorePreviousSignIn() {
    CallLog::record({"google_sign_in", "restore_previous_sign_in", {}});
}

}  // namespace Vendor
