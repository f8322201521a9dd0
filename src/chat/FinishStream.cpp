/*
 * Settles a stream attempt once it has ended, on the main actor. It applies the server's
 * behaviour, brings the answer to a resting status or leaves it working for an automatic resume,
 * shows or stores the error, and commits the changes in one transaction. Only then does it report
 * the end and return a summary for the caller. Which branch runs depends on whether the answer is
 * detached, still has a local id, or got any delta.
 */
#include "src/chat/FinishStream.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "src/chat/ApplyBehavior.hpp"
#include "src/chat/StreamPresenter.hpp"
#include "src/chat/WriteStreamError.hpp"

namespace Sse {

namespace {

using Status = AppModels::MessageStatus;
using AppModels::MessageUpdateType;

bool isWorking(Status status) { return status == Status::wip || status == Status::interrupted; }

void showToastText(const std::string& text) {
    if (!text.empty()) StreamPresenter::shared()->showToast(text);
}

ErrorInfo serverErrorInfo() { return ErrorInfo("completionServerErrorToast", std::nullopt, true); }

}  // namespace

// A normal finish counts, since the answer may still be unfinished. Timeouts and transport
// failures count too, but an HTTP status or a global code is an answer from the server and does
// not: a dropped connection gives true, a 503 gives false.
bool isResumableEnd(const StreamEndType& end) {
    if (end.isFinished()) return true;
    if (end.isCancelled()) return false;
    const auto* error = end.chatError();
    if (!error) return false;
    if (error->get<Http::ChatError::HeartbeatTimeout>() || error->get<Http::ChatError::ResponseTimeout>()) return true;
    if (const auto* other = error->get<Http::ChatError::OtherError>()) {
        return !other->error.as<Http::BizResponseError::HttpError>() &&
               !other->error.as<Http::BizResponseError::GlobalCodeError>();
    }
    return false;
}

StreamEnd finishStream(const StreamEndType& end, const StreamRun& run) {
    Concurrency::MainActor::assertIsolated();
    const auto& dispatcher = run.dispatcher();
    auto& context = *run.context();
    const auto& session = context.session;

    if (const auto behavior = serverBehavior(run.kind(), end)) apply(*behavior, context);

    const auto agent = dispatcher.agent();
    std::optional<VTEvent::Properties::StreamErrorStage> stage = dispatcher.streamStage();
    const bool localAnswer = AppModels::isLocalMessageId(agent->id);
    // An answer that has a server id and a final status has no failure to place, so no stage is
    // returned.
    if (!localAnswer && isFinal(agent->status)) stage.reset();

    const bool stopConfirmed = dispatcher.didRecvClose() && run.didStopped();
    std::optional<ErrorInfo> errorInfo;
    if (const auto* error = end.chatError()) errorInfo = Sse::errorInfo(run.kind(), *error);

    const auto transaction = AppModels::SessionTransactionModifier::make(session);
    const auto answer = dispatcher.root().response();
    bool needAutoResume = false;
    if (dispatcher.detached()) {
        // A detached answer is changed directly, without a message update in the transaction, and
        // is handed back in the result.
        if (isWorking(answer->status)) answer->status = Status::interrupted;
    } else if (localAnswer) {
        std::optional<ErrorInfo> shown;
        // The server's own toast has already told the user, so no error is shown on top of it.
        if (!dispatcher.didRecvDelta() && dispatcher.didRecvToast()) {
            shown.reset();
        } else if (run.didStopped()) {
            // A stop without an error leaves empty texts but still allows a retry.
            shown = errorInfo ? *errorInfo : ErrorInfo::fromTexts("", "", true);
        } else if (dispatcher.didRecvClose()) {
            shown = serverErrorInfo();
        } else {
            shown = errorInfo ? *errorInfo : serverErrorInfo();
        }
        const std::optional<bool> canRetry = run.didStopped() ? std::nullopt : dispatcher.closeRetry();
        writeStreamError(transaction, canRetry, shown, context);
    } else if (!dispatcher.didRecvDelta() && context.originStatus &&
               (stopConfirmed || agent->status == Status::wip)) {
        // A continuation that got nothing new.
        agent->status = context.originStatus->status;
        // Both statuses go back to what they were before the attempt, so a continuation without
        // news does not leave the message in progress.
        agent->quasiStatus = context.originStatus->quasi;
        transaction->updateMessage(agent, MessageUpdateType{MessageUpdateType::content});
        // Silent when the user's stop was confirmed or the server has sent a toast.
        if (!stopConfirmed && !dispatcher.didRecvToast()) {
            showToastText(errorInfo ? errorInfo->toast() : Foundation::localizedString("completionServerErrorToast"));
        }
    } else if (isWorking(agent->status)) {
        // Cut off. An attempt of the automatic resume asks for the next one even when it received
        // nothing: the resume loop bounds the attempts.
        const bool resumeLoop =
            run.isAutoResume() || context.scenario == VTEvent::Properties::StreamScenario::autoResume;
        // With a heartbeat timeout and no delta, a resume by button ends here as interrupted,
        // while an automatic one asks for another attempt. When one is needed, the status stays as
        // it is for that attempt.
        needAutoResume = isResumableEnd(end) && (dispatcher.didRecvDelta() || resumeLoop);
        if (!needAutoResume) {
            if (end.isNonTransportRequestError() && errorInfo &&
                run.resumeTrigger() == ResumeTrigger::button) {
                showToastText(errorInfo->toast());
            }
            agent->status = Status::interrupted;
            transaction->updateMessage(agent, MessageUpdateType{MessageUpdateType::content});
        }
    }
    if (session->clientStatus.isInShareMode.wrappedValue()) {
        transaction->updateMessage(context.user, MessageUpdateType{MessageUpdateType::shareSelection});
    }
    // The error writer above receives the same transaction, so it is committed here only if that
    // has not happened yet.
    if (!transaction->commited) transaction->commit();

    // Comes after the commit, so the report sees the answer in its settled state.
    run.reporter().reportEnd(*answer, end);

    StreamEnd result{end};
    result.didRecvDelta = dispatcher.didRecvDelta();
    result.needAutoResume = needAutoResume;
    result.errorInfo = errorInfo;
    result.streamStage = stage;
    result.detachedAgent = dispatcher.detached() ? answer : nullptr;
    result.didCreatedSse = run.reporter().createTime.has_value();
    result.didStopped = run.didStopped();
    return result;
}

}  // namespace Sse
