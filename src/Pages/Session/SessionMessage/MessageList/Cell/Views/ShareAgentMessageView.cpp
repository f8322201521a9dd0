/*
 * Lays out an answer for a share image and tracks when its diagrams are done. configure resets the
 * tracking, renders the fragments, and marks loading as over; diagrams report their start and
 * finish by id, and the ready flag turns true once loading is over and no id is left.
 * waitForMermaid suspends on that flag or on a time limit, so it belongs after configure.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/ShareAgentMessageView.hpp"

#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

// Construction takes two steps because makeContext calls shared_from_this, which needs a shared
// pointer that already owns the view; inside the constructor there is none.
std::shared_ptr<ShareAgentMessageView> ShareAgentMessageView::make() {
    std::shared_ptr<ShareAgentMessageView> view(new ShareAgentMessageView());
    view->setupViews();
    return view;
}

void ShareAgentMessageView::setupViews() {
    using namespace Layout;
    using UIKit::ViewFlexLayout;
    ViewFlexLayout::of(*this)
        .direction(FlexDirection::column)
        .paddingTop(12)
        .paddingBottom(12)
        .paddingLeft(32)
        .paddingRight(32);
    auto row = UIKit::UIView::make();
    ViewFlexLayout::of(*row).direction(flexRowDirection());
    ViewFlexLayout::of(*bubble_).direction(FlexDirection::column).shrink(1).grow(1);
    auto fragments = fragmentsViewPointer();
    ViewFlexLayout::of(*fragments);
    bubble_->addSubview(fragments);
    row->addSubview(bubble_);
    addSubview(row);
}

std::shared_ptr<AgentMessageContext> ShareAgentMessageView::makeContext() {
    auto context = AgentMessageContext::make();
    context->isSelectable = false;
    // Made during make(), after the view is owned.
    const auto self = std::static_pointer_cast<ShareAgentMessageView>(UIKit::UIView::shared_from_this());
    context->shareDelegate = std::shared_ptr<ShareMessageDelegate>(self);
    return context;
}

// The message must not be null. Tracking is reset first, since diagrams may report while the
// fragments are being rendered.
void ShareAgentMessageView::configure(const std::string& sessionId,
                                      const std::shared_ptr<AppModels::Message>& message,
                                      const MakeResponseMarkdown& makeResponseMarkdown,
                                      const MakeThinkMarkdown& makeThinkMarkdown) {
    mermaidOk_ = false;
    loadOver_ = false;
    wipMermaid_.clear();
    currentMessage_ = message;
    markdownContext().sessionId = sessionId;
    markdownContext().message = message;
    using Case = AppModels::Message::Fragment::Case;
    // Counts as streaming only when both the local and the server status are in progress.
    const bool streaming = message->status == AppModels::MessageStatus::wip &&
                           message->quasiStatus == ServerModels::MessageStatus::WIP;
    std::vector<AppModels::Message::Fragment> kept;
    for (const auto& f : message->fragments) {
        // Empty thinking would leave a blank block, and tips marked to hide during streaming are
        // skipped only while it lasts.
        if (f.kind() == Case::think && f.think()->content.empty()) continue;
        if (f.kind() == Case::tip && streaming && f.tip()->hideOnWip.value_or(false)) continue;
        kept.push_back(f);
    }
    if (!kept.empty()) {
        setFlexShown(fragmentsView(), true);
        std::vector<std::shared_ptr<UIKit::UIView>> elements;
        bool showsOwnLoading = false;
        fragmentsView().update(sessionId, false, message, kept, makeResponseMarkdown, makeThinkMarkdown,
                               elements, showsOwnLoading);
    } else {
        setFlexShown(fragmentsView(), false);
    }
    // Set only after rendering. If one diagram starts and finishes before the next one starts, the
    // set is empty for a moment, and loadOver_ being false keeps that from counting as ready.
    loadOver_ = true;
    // Covers answers without diagrams and those whose diagrams all finished during rendering; no
    // later report would set the flag for them.
    if (wipMermaid_.empty()) mermaidOk_ = true;
}

void ShareAgentMessageView::mermaidDidStart(std::int64_t id) {
    wipMermaid_.insert(id);
}

// Erasing an id that is not in the set changes nothing, so a repeated finish is harmless to the
// tracking.
void ShareAgentMessageView::mermaidDidFinish(std::int64_t id) {
    wipMermaid_.erase(id);
    if (loadOver_ && wipMermaid_.empty()) mermaidOk_ = true;
}

Concurrency::Task<bool> ShareAgentMessageView::waitForMermaid(std::chrono::nanoseconds limit) {
    // Already ready, so neither a subscription nor a timer is needed.
    if (mermaidOk_.wrappedValue()) co_return true;
    // Both live in the coroutine's frame, outside the start function, so they last through the
    // suspension.
    Combine::AnyCancellable ready;
    Concurrency::TimerToken timer;
    auto start = [&](Concurrency::UnsafeContinuation<bool> c) {
        ready = mermaidOk_.sink([c](bool ok) {
            // A false value means still waiting and is ignored; only true resumes here, while the
            // timer resumes with false.
            if (ok) c.resume(true);
        });
        // On the main loop's clock, so a test can move past the limit.
        timer = Concurrency::MainActor::postAfter(limit, [c] { c.resume(false); });
    };
    const bool finished = co_await Concurrency::withUnsafeContinuation<bool>(std::move(start));
    // A continuation may be resumed only once, so the timer must not fire after the wait has
    // ended.
    timer.cancel();
    co_return finished;
}
