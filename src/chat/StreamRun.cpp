/*
 * Wires one stream's reporter, base info, stop holder and chunk dispatcher together and passes the
 * stream's events between them. The run is built first and its dispatcher second, because the
 * dispatcher's links hold a weak pointer to a run that a shared pointer must already own. Chunk
 * batches then go to the dispatcher, stop actions come back through the link, and detaching puts
 * the dispatcher's copy of the answer into the context.
 */
#include "src/chat/StreamRun.hpp"

#include "src/chat/StreamAccount.hpp"
#include "src/network/Api.hpp"

#include "platform/concurrency/MainActor.hpp"

namespace Sse {

StreamRun::StreamRun(Passkey, std::shared_ptr<StreamingSseContext> context, bool isAutoResume,
                     StopType stopType, std::optional<ResumeTrigger> resumeTrigger)
    : context_(std::move(context)),
      kind_(context_->request.kind()),
      isAutoResume_(isAutoResume),
      stopType_(stopType),
      resumeTrigger_(resumeTrigger),
      reporter_(std::make_unique<SseReporter>(isAutoResume, context_)),
      baseInfo_(std::make_shared<StreamBaseInfo>(context_->session->id, context_->agent)) {}

std::shared_ptr<StreamRun> StreamRun::make(std::shared_ptr<StreamingSseContext> context, bool isAutoResume,
                                           StopType stopType, std::optional<ResumeTrigger> resumeTrigger) {
    Concurrency::MainActor::assertIsolated();
    auto run =
        std::make_shared<StreamRun>(Passkey{}, std::move(context), isAutoResume, stopType, resumeTrigger);
    const auto& streaming = *run->context_;
    StreamLinks links;
    // The raw pointer outlasts its user: dispatcher_ is declared after reporter_ and so is
    // destroyed before it.
    links.reporter = run->reporter_.get();
    links.baseInfo = run->baseInfo_;
    // Weak, since the run owns the dispatcher that receives this link; a shared pointer here could
    // keep the run alive through itself.
    links.installStopBlock = [weak = std::weak_ptr(run)](std::optional<StopAction> action) {
        if (const auto held = weak.lock()) held->installStopBlock(std::move(action));
    };
    if (const auto& account = streaming.accountContext) {
        links.api = account->streamApi();
        links.sessionList = account->streamSessionList();
    }
    run->dispatcher_ = std::make_unique<ChunkDispatcher>(streaming.session, streaming.user, streaming.agent,
                                                         std::move(links), run->blockNextMessagePublisher_);
    return run;
}

void StreamRun::handleChunkBatch(const std::vector<ServerModels::Completion::Chunk>& batch) {
    dispatcher_->handleChunkBatch(batch);
}

void StreamRun::installStopBlock(std::optional<StopAction> action) {
    Concurrency::MainActor::assertIsolated();
    if (stopType_.kind == StopType::Case::none || dispatcher_->answerSettled()) return;
    if (!action) return stopBlock_->setValue(std::nullopt);
    // The flag is set before the action is called, so whatever the action sets off already sees
    // didStopped. When the run is gone, the action still runs.
    StopAction wrapped = [weak = weak_from_this(),
                          action = std::move(*action)]() -> Concurrency::Task<StopResult> {
        if (const auto run = weak.lock()) run->didStopped_ = true;
        auto stopping = action();
        co_return co_await std::move(stopping);
    };
    stopBlock_->setValue(std::optional(std::move(wrapped)));
}

void StreamRun::detach() {
    Concurrency::MainActor::assertIsolated();
    // A null copy ends the call: the context keeps its agent and no detach is reported.
    const auto copy = dispatcher_->detach();
    if (!copy) return;
    context_->agent = copy;
    reporter_->reportDetach();
}

}  // namespace Sse
