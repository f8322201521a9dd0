#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/Pages/Login/ViewModel/PasscodeVerifyCoordinator.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/network/BizResponseError.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class AccountContext;

// Moves the signed-in account to another mobile number: opens the change on the service, checks the
// code sent to the old number, then binds the new number with its code. It publishes the flow's
// state for the account screen and coordinates the two code-entry screens. Main thread.
class RebindMobileViewModel final : public PasscodeVerifyCoordinator,
                                    public std::enable_shared_from_this<RebindMobileViewModel> {
  public:
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    struct Started {
        std::string ticket;
        std::string oldNumber;
        friend bool operator==(const Started&, const Started&) = default;
    };
    struct VerifyOldNumber {
        std::string ticket;
        std::string oldNumber;
        friend bool operator==(const VerifyOldNumber&, const VerifyOldNumber&) = default;
    };
    struct VerifyNewNumber {
        std::string ticket;
        friend bool operator==(const VerifyNewNumber&, const VerifyNewNumber&) = default;
    };
    struct Finished {
        std::string newNumber;
        friend bool operator==(const Finished&, const Finished&) = default;
    };
    struct Error;
    struct Canceled {
        friend bool operator==(const Canceled&, const Canceled&) = default;
    };
    using State = std::variant<Idle, Started, VerifyOldNumber, VerifyNewNumber, Finished,
                               std::shared_ptr<const Error>, Canceled>;
    struct Error {
        Http::BizResponseError error;
        State lastState;
    };

    // The device id the finish carries; none when it cannot be had (the user has been told).
    using DeviceIdFetch = std::function<Concurrency::Task<std::optional<std::string>>()>;

    static std::shared_ptr<RebindMobileViewModel> make(std::shared_ptr<AccountContext> context,
                                                       DeviceIdFetch fetchDeviceId = {});
    RebindMobileViewModel(std::shared_ptr<AccountContext> context, DeviceIdFetch fetchDeviceId);

    const CurrentValuePublished<State>& state() const { return state_; }
    const std::optional<std::string>& currentTicket() const { return currentTicket_; }

    Concurrency::Task<void> start();
    void proceed();
    Concurrency::Task<void> verifyOldNumber(std::string passcode, std::string ticket);
    Concurrency::Task<void> verifyNewNumber(std::string passcode, std::string newNumber);
    void handle(const Http::BizResponseError& error);

    const CurrentValuePublished<bool>& isCheckingPasscodeSubject() const override {
        return isCheckingPasscode_;
    }
    const CurrentValuePublished<bool>& isLoginDisabledSubject() const override { return isLoginDisabled_; }
    void verify(const PasscodeVerifyContext& context) override;
    void cancel() override;

  private:
    CurrentValuePublished<bool> isCheckingPasscode_{false};
    CurrentValuePublished<bool> isLoginDisabled_{false};
    std::shared_ptr<AccountContext> context_;
    CurrentValuePublished<State> state_{State{Idle{}}};
    std::optional<std::string> currentTicket_;
    DeviceIdFetch fetchDeviceId_;
};
