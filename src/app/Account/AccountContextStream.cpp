#include "src/app/Account/AccountContext.hpp"

#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/app/Settings/AppSettings.hpp"

// The account as the stream engine sees it.

std::shared_ptr<StreamSessionList> AccountContext::streamSessionList() const {
    return sessionManager;
}

Sse::AutoResumeTiming AccountContext::autoResumeTiming() const {
    return {AppSettings::autoResumeMaxTimeMs().value(), AppSettings::autoResumeIntervalMs().value()};
}

double AccountContext::autoResumeRequestTimeoutMs() const {
    return AppSettings::autoResumeRequestTimeoutMs().value();
}

bool AccountContext::allowFileWithSearch() const {
    return AppSettings::allowFileWithSearch().value();
}

void AccountContext::applyMute(const MuteInfo& mute) {
    muteInfo = std::optional<MuteInfo>(mute);
    syncUserMuteState();
}

void AccountContext::logOut() {
    AccountManager::shared().logout(nullptr);
}
