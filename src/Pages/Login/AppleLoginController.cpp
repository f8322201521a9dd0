/*
 * Runs one Apple authorization and hands its outcome to the completion at most once.
 * performRequests starts the client and moves the answer to the main actor, where one of the two
 * didComplete methods takes the completion out and calls it with the credential or the error.
 */
#include "src/Pages/Login/AppleLoginController.hpp"

#include "platform/concurrency/MainActor.hpp"

#include <utility>

AppleLoginController::AppleLoginController(Vendor::AppleSignInClient::Request request,
                                           std::function<void(Result)> onComplete)
    : request_(request), onComplete(std::move(onComplete)) {}

void AppleLoginController::performRequests(UIKit::UIViewController& presenter) {
    // Needs an owning shared_ptr, or shared_from_this throws; the callback's copy keeps the
    // controller alive until the answer.
    auto self = shared_from_this();
    Vendor::AppleSignInClient::shared()->performRequest(
        request_, presenter,
        [self](
            std::expected<Vendor::AppleSignInClient::Credential, Vendor::AppleSignInClient::Error> answer) {
            // Back on the main actor before the view model is touched.
            Concurrency::MainActor::post([self, answer = std::move(answer)] {
                if (answer)
                    self->didCompleteWithAuthorization(*answer);
                else
                    self->didCompleteWithError(answer.error());
            });
        });
}

void AppleLoginController::didCompleteWithAuthorization(Vendor::AppleSignInClient::Credential credential) {
    // Emptied before the call, so a second answer finds nothing to call.
    if (auto done = std::exchange(onComplete, nullptr)) done(std::move(credential));
}

void AppleLoginController::didCompleteWithError(Vendor::AppleSignInClient::Error error) {
    if (auto done = std::exchange(onComplete, nullptr)) done(std::unexpected(error));
}
