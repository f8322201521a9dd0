#pragma once

#include "src/foundation/CurrentValuePublished.hpp"
#include "src/models/AppModels/Session.hpp"

#include <memory>
#include <string>
#include <string_view>

class GuestApi;
class Http;

// The process-wide context for use without an account: a guest HTTP client with the guest token, and
// the guest's current conversation with the one new conversation it returns to.
class GuestContext {
  public:
    // The UUID of the guest token ("gt-" and the UUID); a deployment setting.
    static constexpr std::string_view guestTokenSetting = "guest.tokenUUID";

    // Created by the first access, from any thread, exactly once.
    static GuestContext& shared();
    // "gt-" followed by the setting's UUID in lower case; none when the setting holds no UUID.
    static std::optional<std::string> guestToken();

    GuestContext();
    GuestContext(const GuestContext&) = delete;
    GuestContext& operator=(const GuestContext&) = delete;

    std::shared_ptr<GuestApi> api;
    std::shared_ptr<AppModels::Session> newSession;
    CurrentValuePublished<std::shared_ptr<AppModels::Session>> currentSession{nullptr};

    // Main thread: back to the new conversation, or the toast when already there and asked for.
    void startNewSession(bool toastIfAlreadyNew);
};
