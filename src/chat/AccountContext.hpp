#pragma once

#include "src/network/Api.hpp"
#include "src/network/Http.hpp"

#include <memory>
#include <optional>
#include <string>

// The signed-in account as the stream engine reaches it: the account's client and the facade around
// it. The owner of the account (its stores, session manager and prefetchers) builds on this.
class AccountContext {
  public:
    explicit AccountContext(std::shared_ptr<Http> http)
        : http(std::move(http)), api(std::make_shared<Api>(this->http)) {}
    // The account's client for the user's token, without a guest token.
    static std::shared_ptr<AccountContext> make(std::string token) {
        return std::make_shared<AccountContext>(std::make_shared<Http>(std::move(token), std::nullopt));
    }

    const std::shared_ptr<Http> http;
    const std::shared_ptr<Api> api;
};
