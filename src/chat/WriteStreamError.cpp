/*
 * Turns a failed attempt into what the conversation shows. The local answer leaves the session
 * first, then the branch it displaced becomes current, and only then is the path resolved and
 * reloaded, so that the reload sees both changes. The failure itself ends up as a hint on a local
 * prompt, sent through the transaction's async follow-up, or else as a toast.
 */
#include "src/chat/WriteStreamError.hpp"

#include "src/chat/StreamPresenter.hpp"
#include "src/models/AppModels/Session.hpp"

#include <algorithm>

namespace Sse {

namespace {

void restoreDisplacedChild(AppModels::Session& session, const PreSendSseContext& context) {
    if (!context.childIdRecord) return;
    const auto [parentId, childId] = *context.childIdRecord;
    const auto parent = session.messageStore.find(parentId);
    if (parent == session.messageStore.end()) return;
    auto& child = parent->second->child;
    // The recorded child may have left the parent since; making it current anyway would select a
    // branch the parent does not have.
    if (std::find(child.branchIds.begin(), child.branchIds.end(), childId) == child.branchIds.end()) return;
    child._current = childId;
}

}  // namespace

void markUserMessageFailed(AppModels::Message& user, const std::string& hint, bool retryable) {
    if (user.role != AppModels::MessageRole::user || !AppModels::isLocalMessageId(user.id)) return;
    if (!user.clientStatus.hint) {
        user.clientStatus.hint =
            AppModels::MessageParts::Hint{AppModels::MessageParts::HintType::error, hint};
    }
    // Written even when an earlier hint was kept, so the retry offer follows the latest failure.
    user.clientStatus.canRetry = retryable;
}

void writeStreamError(const std::shared_ptr<AppModels::SessionTransactionModifier>& transaction,
                      std::optional<bool> canRetry, const std::optional<ErrorInfo>& errorInfo,
                      const PreSendSseContext& context) {
    const auto& agent = context.agent;
    if (!agent || agent->role != AppModels::MessageRole::assistant || !AppModels::isLocalMessageId(agent->id))
        return;
    auto& session = *context.session;
    session.removeMessage(agent);
    restoreDisplacedChild(session, context);
    transaction->reloadPath(session.resolveCurrentPath(),
                            AppModels::SessionPathRefreshType::reload(true, true));

    const auto& user = context.user;
    if (AppModels::isLocalMessageId(user->id)) {
        const ErrorInfo& info = errorInfo ? *errorInfo : ErrorInfo::fallback();
        markUserMessageFailed(*user, info.hint(), info.retryable());
        // An explicit canRetry wins over the error's own retryable(), which was written just
        // above.
        if (canRetry) user->clientStatus.canRetry = *canRetry;
        if (!transaction->async)
            transaction->async = AppModels::SessionTransactionModifier::make(context.session);
        transaction->async->updateMessage(user, AppModels::MessageUpdateType{24});
        return;
    }
    if (errorInfo && !errorInfo->toast().empty()) StreamPresenter::shared()->showToast(errorInfo->toast());
}

}  // namespace Sse
