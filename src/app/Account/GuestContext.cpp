/*
 * Builds the guest's client and conversation once, and goes back to that same conversation object
 * when a new one is asked for.
 */
#include "src/app/Account/GuestContext.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/UUID.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/Http.hpp"

#include <algorithm>
#include <cctype>

GuestContext& GuestContext::shared() {
    static GuestContext context;
    return context;
}

std::optional<std::string> GuestContext::guestToken() {
    const auto text = Foundation::Settings::shared().string(guestTokenSetting);
    if (!text) return std::nullopt;
    // Parsing the UUID and printing it again rejects malformed text and gives one spelling, so a
    // setting in either letter case yields the same token.
    const auto uuid = Foundation::UUID::fromString(*text);
    if (!uuid) return std::nullopt;
    auto lower = uuid->uuidString();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return "gt-" + lower;
}

// The token is read once, here, so a setting changed later does not reach this client.
// currentSession copies newSession and so relies on being declared after it.
GuestContext::GuestContext()
    : api(std::make_shared<GuestApi>(std::make_shared<Http>(std::nullopt, guestToken()))),
      newSession(AppModels::Session::makeNewSession()),
      currentSession(newSession) {}

void GuestContext::startNewSession(bool toastIfAlreadyNew) {
    // Pointers are compared: only the object held in newSession counts as already new.
    if (currentSession.wrappedValue() != newSession) {
        currentSession = newSession;
    } else if (toastIfAlreadyNew) {
        Toast::shared().show(Foundation::localizedString("sessionAlreadyInNewToast"));
    }
}
