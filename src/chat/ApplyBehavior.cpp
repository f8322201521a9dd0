#include "src/chat/ApplyBehavior.hpp"

#include "src/Pages/Session/SessionList/SessionManager.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/chat/StreamGuards.hpp"
#include "src/network/GlobalCodeKind.hpp"
#include "src/network/GlobalResponseErrorClientTooOldData.hpp"
#include "src/network/HttpHooks.hpp"

namespace Sse {

namespace {

void mute(const SseBehavior::Mute& mute, const PreSendSseContext& context) {
    if (!context.accountContext) return;
    context.accountContext->muteInfo = std::optional<MuteInfo>(mute.info);
    context.accountContext->syncUserMuteState();
}

void resumeAgent(const SseBehavior::ResumeAgent& behavior, const PreSendSseContext& context) {
    const auto& session = context.session;
    const auto found = session->messageStore.find(behavior.message.message_id);
    if (found == session->messageStore.end()) return;
    const auto stored = found->second;
    const auto server = AppModels::Message::fromServer(behavior.message, stored->child);
    stored->update(*server);
    const auto transaction = AppModels::SessionTransactionModifier::make(session);
    transaction->updateMessage(stored, AppModels::MessageUpdateType{AppModels::MessageUpdateType::content});
    transaction->commit();
}

void globalCode(const SseBehavior::GlobalCode& behavior) {
    using Kind = Http::GlobalCodeKind;
    switch (Http::globalCodeKind(behavior.code)) {
        case Kind::code40002:
        case Kind::code40003:
        case Kind::code40012:
            AccountManager::shared().logout(nullptr);
            return;
        case Kind::code40005: {
            std::optional<AppModels::Response::UpdateCheck::AltApp> altApp;
            const auto decoded = Http::GlobalResponseErrorClientTooOldData::decode(behavior.data.data);
            if (decoded && *decoded) altApp = (*decoded)->altApp;
            if (const auto& present = HttpHooks::shared().presentForceUpdate) present(altApp);
            return;
        }
        default: return;
    }
}

void deleteSession(const PreSendSseContext& context) {
    showInfoToast("sessionIsDeletedToast");
    if (context.accountContext && context.accountContext->sessionManager) {
        context.accountContext->sessionManager->removeSession(context.session->id);
    }
}

}  // namespace

void apply(const SseBehavior& behavior, const PreSendSseContext& context) {
    if (const auto* m = behavior.get<SseBehavior::Mute>()) return mute(*m, context);
    if (const auto* r = behavior.get<SseBehavior::ResumeAgent>()) return resumeAgent(*r, context);
    if (const auto* g = behavior.get<SseBehavior::GlobalCode>()) return globalCode(*g);
    if (behavior.get<SseBehavior::DeleteSession>()) return deleteSession(context);
    if (behavior.get<SseBehavior::ReachMaxMessages>()) context.session->reachMaxMessages = true;
}

}  // namespace Sse
