#pragma once

#include "tools/local-service/Server.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace LocalService {

// A sign-in provider of the service's own (one for each outside provider the app offers): a few
// test identities, and identity tokens for them signed RS256 with a key made at start. The sign-in
// sheet of the app lists the identities (GET <prefix>/identities) and asks for a token of the one
// chosen (POST <prefix>/authorize {"sub", "client_id"}); the service's sign-in endpoints check the
// tokens with verify(). Safe to use from several threads.
class IdentityProvider {
  public:
    struct Identity {
        std::string sub;
        std::string name;
        std::string email;
    };
    struct Options {
        // Path prefix of the sheet's two routes, such as "/oauth/apple".
        std::string routePrefix;
        // The "iss" of the tokens.
        std::string issuer;
        // The client id the tokens are issued to and checked for.
        std::string audience;
        std::vector<Identity> identities;
        double tokenLifetimeSeconds = 600;
        // Seconds since the epoch; the system clock when empty.
        std::function<double()> clock;
    };
    enum class Refusal { malformed, badSignature, wrongIssuer, wrongAudience, expired };

    // Installs the sheet's routes; fails when no key can be made.
    static std::expected<std::unique_ptr<IdentityProvider>, std::string> make(Server& server,
                                                                              Options options);
    ~IdentityProvider();

    // A token for an identity, valid for the given seconds (negative: already expired).
    std::string issue(const Identity& identity, double lifetimeSeconds) const;
    // The identity a token stands for, when this provider signed it for the audience and it is alive.
    std::expected<Identity, Refusal> verify(std::string_view token) const;
    const std::vector<Identity>& identities() const;

    struct State;
    explicit IdentityProvider(std::shared_ptr<State> state) : state_(std::move(state)) {}

  private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
