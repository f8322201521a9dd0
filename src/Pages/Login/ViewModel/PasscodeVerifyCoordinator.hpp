#pragma once

#include "src/Pages/Login/ViewModel/PasscodeVerifyContext.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

// What the code-entry screen reaches through: the code check in progress, whether input is taken,
// the submit and the user leaving.
class PasscodeVerifyCoordinator {
  public:
    virtual ~PasscodeVerifyCoordinator() = default;
    virtual const CurrentValuePublished<bool>& isCheckingPasscodeSubject() const = 0;
    virtual const CurrentValuePublished<bool>& isLoginDisabledSubject() const = 0;
    virtual void verify(const PasscodeVerifyContext& context) = 0;
    virtual void cancel() = 0;
};
