#pragma once

#include "tools/local-service/IdentityProvider.hpp"
#include "tools/local-service/SignInService.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace LocalService {

// The sign-ins through outside providers, over the accounts of a SignInService: Apple (a new Apple
// identity binds a mobile number with an SMS code of scenario "apple_bind" before it is signed in)
// and Google (signed in at once, behind the captcha answer when one is sent). The identity tokens
// are checked with the providers' own IdentityProviders: a forged, foreign or expired one is
// refused with the endpoint's token code.
class ProviderSignInService {
  public:
    struct Options {
        // Whether a captcha answer passes; empty answers never reach it.
        std::function<bool(const std::string& hcaptchaToken, const std::string& rid)> captchaPassed;
        // How long a new Apple account's signature may wait for its number, in seconds.
        double signatureLifetimeSeconds = 600;
        // Seconds; a steady clock when empty.
        std::function<double()> clock;
    };

    static std::unique_ptr<ProviderSignInService> make(Server& server, SignInService& accounts,
                                                       const IdentityProvider& apple,
                                                       const IdentityProvider& google, Options options);
    ~ProviderSignInService();

    // The account an identity of a provider ("apple", "google") is linked to.
    std::optional<std::string> linkedAccount(const std::string& provider, const std::string& sub) const;

    struct State;
    explicit ProviderSignInService(std::shared_ptr<State> state) : state_(std::move(state)) {}

  private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
