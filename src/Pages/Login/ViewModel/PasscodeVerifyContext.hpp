#pragma once

#include "src/Pages/Login/Captcha/CaptchaAccount.hpp"
#include "src/Pages/Login/ViewModel/PasscodeVerifyUsage.hpp"
#include "src/network/RegionManager.hpp"

#include <optional>
#include <string>

// What the code-entry screen hands its coordinator on confirm.
struct PasscodeVerifyContext {
    PasscodeVerifyTypes::Usage usage;
    // Absent for the old-number step, which names no account.
    std::optional<CaptchaManagerTypes::Account> account;
    std::string passcode;
    RegionManager::Region region = RegionManager::Region::others;
};
