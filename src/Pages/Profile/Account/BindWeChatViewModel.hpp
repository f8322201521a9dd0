#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/vendor/WeChatClient.hpp"
#include "src/models/AppModels/User.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class AccountContext;

// The account screen's view of its WeChat link: which WeChat profile is bound, and the bind and
// unbind requests with their toasts, events and the user the service answers with. Main actor.
class BindWeChatViewModel : public std::enable_shared_from_this<BindWeChatViewModel> {
  public:
    explicit BindWeChatViewModel(std::shared_ptr<AccountContext> context) : context_(std::move(context)) {}

    // The first WeChat profile of the account's current user.
    std::optional<AppModels::User::IdProfile> wechatProfile() const;

    // Sends the authorization request and returns; the bind runs when WeChat answers.
    void bind(std::function<void()> onResponse, std::function<void(bool)> completion);
    Concurrency::Task<void> bind(std::string code, std::function<void()> onResponse,
                                 std::function<void(bool)> completion);
    Concurrency::Task<void> unbind();

    // Monotonic seconds (tests move it).
    std::function<double()> now;

  private:
    double timeNow() const;
    std::shared_ptr<AccountContext> context_;
};
