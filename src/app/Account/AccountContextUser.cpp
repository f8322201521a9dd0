#include "src/app/Account/AccountContext.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Try.hpp"
#include "src/foundation/NotificationNames.hpp"
#include "src/network/Api.hpp"

Concurrency::Task<std::expected<void, Http::BizResponseError>> AccountContext::refreshUser() {
    auto requesting = api->currentUser();
    auto answerResult = co_await std::move(requesting);
    auto answer = VT_CO_TRY(std::move(answerResult));
    updateUser(AppModels::User(answer));
    co_return std::expected<void, Http::BizResponseError>();
}

void AccountContext::updateUser(const AppModels::User& user) {
    muteInfo = MuteInfo::from(user.chat);
    syncUserMuteState();
    if (user.needBirthday.value_or(false) && !user_.needBirthday.value_or(false)) {
        auto raised = user_;
        raised.needBirthday = true;
        setUser(std::move(raised));
        Foundation::NotificationCenter::defaultCenter().post(NotificationName::chooseBirthday);
    }
    setUser(user);
    Foundation::NotificationCenter::defaultCenter().post(NotificationName::changeProfile);
}

void AccountContext::syncUserMuteState() {
    auto copy = user_;
    copy.chat = MuteInfo::chatStatus(muteInfo.wrappedValue());
    setUser(std::move(copy));
}
