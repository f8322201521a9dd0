#include "src/chat/BaseStreaming.hpp"

#include "src/chat/StreamAccount.hpp"
#include "src/chat/CompletionChunkPublisher.hpp"
#include "src/chat/FinishStream.hpp"
#include "src/chat/SessionStream.hpp"
#include "src/chat/StreamClock.hpp"
#include "src/foundation/LockedVariable.hpp"
#include "src/foundation/SafeContinuation.hpp"
#include "src/network/Api.hpp"

#include "platform/concurrency/Cancellation.hpp"

namespace Sse {

namespace {

using CancelAction = LockedVariable<std::function<void()>>;

constexpr const char* runnerLabel =
    "baseStreaming(streamingContext:isAutoResume:bizCodeType:stopType:resumeTrigger:)";

// The stop block as the stream installs it: running it marks the stream stopped, then asks.
StopAction wrapped(const std::weak_ptr<StreamRun>& weak, StopAction action) {
    return [weak, action = std::move(action)]() -> Concurrency::Task<StopResult> {
        if (const auto run = weak.lock()) run->didStopped = true;
        auto stopping = action();
        co_return co_await std::move(stopping);
    };
}

void installStopBlock(const std::weak_ptr<StreamRun>& weak, std::optional<StopAction> action) {
    const auto run = weak.lock();
    if (!run || run->stopType.kind == StopType::Case::none) return;
    if (run->dispatcher && run->dispatcher->answerSettled) return;
    run->stopBlock->setValue(action ? std::optional(wrapped(weak, std::move(*action))) : std::nullopt);
}

// From then on the stream writes a copy; the conversation's answer stays as it was.
void detachStream(const std::weak_ptr<StreamRun>& weak) {
    const auto run = weak.lock();
    if (!run) return;
    auto& dispatcher = *run->dispatcher;
    if (dispatcher.detached) return;
    dispatcher.detached = true;
    const auto copy = dispatcher.root->response->copy(true);
    dispatcher.root->response = copy;
    dispatcher.root->onMergeMessage = MessagePOVRoot::copyServerFields();
    dispatcher.agent = copy;
    run->context->agent = copy;
    run->reporter->reportDetach();
}

// The soft stop of an answer known in advance.
StopAction requestSoftStopAction(std::weak_ptr<Api> api, std::string sessionId, AppModels::MessageId id) {
    return [api = std::move(api), sessionId = std::move(sessionId), id]() {
        return requestSoftStop(api, sessionId, id);
    };
}

struct Subscription {
    Combine::AnyCancellable cancellable;
};

Concurrency::Task<StreamEndType> awaitStreamEnd(Combine::AnyPublisher<CompletionChunkStream::Batch, Http::ChatError> publisher,
                                                std::shared_ptr<StreamRun> run,
                                                std::shared_ptr<CancelAction> cancelAction,
                                                std::shared_ptr<Subscription> subscription) {
    auto body = [publisher = std::move(publisher), run, cancelAction,
                 subscription](std::shared_ptr<SafeContinuation<StreamEndType>> continuation) {
        const std::weak_ptr<StreamRun> weak = run;
        subscription->cancellable = publisher.sink(
            [continuation](const Combine::Completion<Http::ChatError>& completion) {
                continuation->resume(completion.error ? StreamEndType::error(*completion.error)
                                                      : StreamEndType::finished());
            },
            [weak](const CompletionChunkStream::Batch& batch) {
                const auto held = weak.lock();
                if (!held) return;
                const auto& dispatcher = held->dispatcher;
                handleChunkBatch(batch, dispatcher->detached, dispatcher->handler(), dispatcher->session);
            });
        cancelAction->setValue([subscription, continuation] {
            subscription->cancellable.cancel();
            continuation->resume(StreamEndType::cancelled());
        });
    };
    co_return co_await withSafeContinuation<StreamEndType>(runnerLabel, std::move(body));
}

}  // namespace

Concurrency::Task<StreamEnd> baseStreaming(std::shared_ptr<StreamingSseContext> context, bool isAutoResume,
                                           StopType stopType, std::optional<ResumeTrigger> resumeTrigger) {
    const auto session = context->session;
    const auto user = context->user;
    const auto account = context->accountContext;

    auto run = std::make_shared<StreamRun>();
    run->context = context;
    run->kind = context->request.kind();
    run->isAutoResume = isAutoResume;
    run->stopType = stopType;
    run->resumeTrigger = resumeTrigger;
    run->reporter = std::make_shared<SseReporter>(isAutoResume, context);
    run->baseInfo = std::make_shared<StreamBaseInfo>(session->id, context->agent);
    const std::weak_ptr<StreamRun> weak = run;

    const Combine::CurrentValueSubject<bool> blockNextMessagePublisher(true);
    auto detachBlock = makeRef<std::function<void()>>([weak] { detachStream(weak); });

    if (stopType.kind == StopType::Case::messageId) {
        installStopBlock(weak, requestSoftStopAction(account->streamApi(), session->id, stopType.id));
    }

    StreamLinks links;
    links.reporter = run->reporter;
    links.baseInfo = run->baseInfo;
    links.installStopBlock = [weak](std::optional<StopAction> action) { installStopBlock(weak, std::move(action)); };
    if (account) {
        links.api = account->streamApi();
        links.sessionList = account->streamSessionList();
    }
    auto root = ChunkDispatcher::makeRoot(session, user, context->agent);
    run->dispatcher = std::make_shared<ChunkDispatcher>(session, user, context->agent, std::move(root), std::move(links),
                                                        blockNextMessagePublisher);

    auto stream = account->streamApi()->startCompletionStream(context->request);
    run->reporter->reportRequest();
    if (AppModels::isLocalMessageId(user->id)) user->clientStatus.clientStreamId = context->clientStreamId;

    auto cancelAction = std::make_shared<CancelAction>([] {});
    auto subscription = std::make_shared<Subscription>();
    auto streamTask = Concurrency::spawnOnMainActor(
        [run, cancelAction, subscription, publisher = stream.publisher]() -> Concurrency::Task<StreamEnd> {
            auto onCancel = [cancelAction] {
                const auto action = cancelAction->value();
                action();
            };
            auto awaiting = awaitStreamEnd(publisher, run, cancelAction, subscription);
            auto guarded = Concurrency::withTaskCancellationHandler(std::move(awaiting), std::move(onCancel));
            const auto end = co_await std::move(guarded);
            // Nothing holds the subscription and the continuation in a circle any more.
            cancelAction->setValue([] {});
            subscription->cancellable.cancel();
            auto floor = StreamClock::shared().sleepUntilElapsed(1.0, run->context->startTime);
            co_await std::move(floor);
            co_return finishStream(end, *run);
        });

    session->registerRunningStream(std::make_shared<SessionStream>(
        context->clientStreamId, streamTask, run->baseInfo, stream.pauseable, stream.request, run->stopBlock,
        blockNextMessagePublisher, detachBlock, StopContext{}));
    co_return co_await streamTask.value();
}

}  // namespace Sse
