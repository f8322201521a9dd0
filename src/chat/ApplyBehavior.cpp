/*
 * Turns one SseBehavior value into its effect: apply finds the kind it holds and hands it, with
 * the attempt's context, to a helper. The helpers read the account and the conversation from that
 * context and keep no state between calls. Effects on the account are skipped when the context has
 * none, while changes to the conversation itself go ahead without it.
 */
#include "src/chat/ApplyBehavior.hpp"

#include "src/chat/StreamAccount.hpp"
#include "src/chat/StreamSessionList.hpp"
#include "src/chat/StreamGuards.hpp"
#include "src/network/GlobalCodeKind.hpp"
#include "src/network/GlobalResponseErrorClientTooOldData.hpp"
#include "src/network/HttpHooks.hpp"

namespace Sse {

namespace {

void mute(const SseBehavior::Mute& mute, const PreSendSseContext& context) {
    if (!context.accountContext) return;
    context.accountContext->applyMute(mute.info);
}

// An answer that is not in the message store is left alone; nothing is created for it.
void resumeAgent(const SseBehavior::ResumeAgent& behavior, const PreSendSseContext& context) {
    const auto& session = context.session;
    const auto found = session->messageStore.find(behavior.message.message_id);
    if (found == session->messageStore.end()) return;
    const auto stored = found->second;
    // The service's copy is built with the stored message's child, then written into the stored
    // object, so code holding that pointer sees the new content.
    const auto server = AppModels::Message::fromServer(behavior.message, stored->child);
    stored->update(*server);
    const auto transaction = AppModels::SessionTransactionModifier::make(session);
    transaction->updateMessage(stored, AppModels::MessageUpdateType{AppModels::MessageUpdateType::content});
    transaction->commit();
}

void globalCode(const SseBehavior::GlobalCode& behavior, const PreSendSseContext& context) {
    using Kind = Http::GlobalCodeKind;
    switch (Http::globalCodeKind(behavior.code)) {
        case Kind::code40002:
        case Kind::code40003:
        case Kind::code40012:
            if (context.accountContext) context.accountContext->logOut();
            return;
        // Data that does not decode leaves altApp empty, and the hook, when set, is still called.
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

// The toast appears even without an account; only the removal from the list needs one.
void deleteSession(const PreSendSseContext& context) {
    showInfoToast("sessionIsDeletedToast");
    if (!context.accountContext) return;
    if (const auto list = context.accountContext->streamSessionList()) {
        list->removeSession(context.session->id);
    }
}

}  // namespace

void apply(const SseBehavior& behavior, const PreSendSseContext& context) {
    if (const auto* m = behavior.get<SseBehavior::Mute>()) return mute(*m, context);
    if (const auto* r = behavior.get<SseBehavior::ResumeAgent>()) return resumeAgent(*r, context);
    if (const auto* g = behavior.get<SseBehavior::GlobalCode>()) return globalCode(*g, context);
    if (behavior.get<SseBehavior::DeleteSession>()) return deleteSession(context);
    if (behavior.get<SseBehavior::ReachMaxMessages>()) context.session->reachMaxMessages = true;
}

}  // namespace Sse
