#pragma once

#include "src/network/Api.hpp"
#include "src/network/Http.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The signed-in account as the stream engine reaches it: the account's client and the facade around
// it. The owner of the account (its stores, session manager and prefetchers) builds on this.
class AccountContext {
  public:
    // The composer's input mode; stored as its raw number.
    enum class InputMode : std::uint8_t { text = 0, voice = 1 };
    // The voice-input configuration from the service (durations in milliseconds); the defaults are
    // the values used while nothing readable is stored.
    struct InputConfig {
        bool voiceEnable = true;
        bool defaultVoice = false;
        std::int64_t maxDurationMs = 60000;
        std::int64_t recordStopDelayMs = 0;
        std::int64_t voiceGestureDurationMs = 100;
        std::int64_t voiceMaskAppearDurationMs = 150;
        bool showKeyboardIfNotTriggerVoiceMask = true;
        friend bool operator==(const InputConfig&, const InputConfig&) = default;
    };

    explicit AccountContext(std::shared_ptr<Http> http)
        : http(std::move(http)), api(std::make_shared<Api>(this->http)) {}
    // The account's client for the user's token, without a guest token.
    static std::shared_ptr<AccountContext> make(std::string token) {
        return std::make_shared<AccountContext>(std::make_shared<Http>(std::move(token), std::nullopt));
    }

    const std::shared_ptr<Http> http;
    const std::shared_ptr<Api> api;
};
