/*
 * Turns a message's fragments into a column of views, rebuilt by update() on every change.
 * Fragments are split into items; groups take their views from the previous pass's list, the other
 * kinds from a cache per kind. One SearchSummary object is created per pass and shared by the
 * groups, the responses and the sources button. The resulting views_ list then drives touch
 * handling, margins and subview order, so it must be in place before those steps. Fold requests
 * from groups travel back through one shared closure to groupDelegate.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentFragmentsView.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ReferenceResolution.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/SplitFragments.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

using namespace UIKit;
using AppModels::Message;
using Kind = AgentFragmentsView::ItemView::Kind;

namespace {

// Whether the answer is settled enough to count its sources.
bool qualifiesForSummary(const Message& message) {
    switch (message.status) {
        case AppModels::MessageStatus::finished: return true;
        // A message still marked wip or interrupted counts as settled once its quasiStatus is
        // FINISHED.
        case AppModels::MessageStatus::wip:
        case AppModels::MessageStatus::interrupted: return message.quasiStatus == ServerModels::MessageStatus::FINISHED;
        default: return false;
    }
}

bool isTip(Kind kind) { return kind == Kind::infoTip || kind == Kind::warningTip || kind == Kind::unknownTip; }

}  // namespace

// Members are initialised in the order they are declared, and viewMaker_ comes after the caches.
// They therefore read the parameter before it is moved from; declaring viewMaker_ ahead of them
// would leave them a null pointer.
AgentFragmentsView::AgentFragmentsView(std::shared_ptr<AgentViewMaker> viewMaker)
    : readLinkViewCache_([] { return std::make_shared<ReadLinkFragmentView>(); }),
      responseViewCache_(viewMaker->responseViewMaker),
      summaryViewCache_(viewMaker->summaryViewMaker),
      infoTipViewCache_([] { return std::make_shared<InfoTipFragmentView>(); }),
      warningTipViewCache_([] { return std::make_shared<WarningTipFragmentView>(); }),
      unknownTipViewCache_([] { return std::make_shared<UnknownTipFragmentView>(); }),
      viewMaker_(std::move(viewMaker)) {
    ViewFlexLayout::of(*this).direction(Layout::FlexDirection::column);
}

const AgentGroupView::OnGroupFoldChange& AgentFragmentsView::onGroupFoldChange() {
    // Built on first use, because weak_from_this() is still empty inside the constructor.
    if (!onGroupFoldChange_) {
        // The view owns this closure, so a strong pointer in it would keep the view alive for
        // ever.
        std::weak_ptr<UIView> weak = weak_from_this();
        onGroupFoldChange_ = [weak](std::int64_t groupId, bool fold) {
            const auto self = std::static_pointer_cast<AgentFragmentsView>(weak.lock());
            if (!self) return;
            const auto delegate = self->groupDelegate.lock();
            // The message is looked up when the fold happens, so a reused group reports against
            // the latest message and not the one it was created for.
            const auto message = self->currentMessage_.lock();
            if (!delegate || !message) return;
            delegate->foldFragmentGroup(message, groupId, fold);
        };
    }
    return onGroupFoldChange_;
}

void AgentFragmentsView::setInShare(bool inShare) {
    if (inShare == inShare_) return;
    inShare_ = inShare;
    applyInteraction();
}

// Must run again whenever views_ or inShare_ changes. For a group just the foldable container is
// switched, not the group view itself. The value is written in both directions, so leaving share
// mode turns touches back on.
void AgentFragmentsView::applyInteraction() {
    for (const auto& item : views_) {
        if (item.kind == Kind::group) {
            static_cast<AgentGroupView&>(*item.view).groupFoldableContainer()->setUserInteractionEnabled(!inShare_);
        } else {
            item.view->setUserInteractionEnabled(!inShare_);
        }
    }
}

void AgentFragmentsView::update(const std::string& sessionId, bool operationBarVisible,
                                const std::shared_ptr<Message>& message, const std::vector<Message::Fragment>& fragments,
                                const MakeResponseMarkdown& makeResponseMarkdown, const MakeThinkMarkdown& makeThinkMarkdown,
                                std::vector<std::shared_ptr<UIView>>& accessibilityElements, bool& showsOwnLoading) {
    currentMessage_ = message;
    // Reversed so that pop_back() hands the groups out in their old order: after A, B, C the pool
    // is C, B, A and the first group gets A again.
    std::vector<std::shared_ptr<AgentGroupView>> pool(groupViews_.rbegin(), groupViews_.rend());
    std::vector<std::shared_ptr<AgentGroupView>> newGroups;
    auto readLinks = readLinkViewCache_.loader();
    auto responses = responseViewCache_.loader();
    auto summaries = summaryViewCache_.loader();
    auto infoTips = infoTipViewCache_.loader();
    auto warningTips = warningTipViewCache_.loader();
    auto unknownTips = unknownTipViewCache_.loader();
    std::vector<ItemView> items;

    const auto [split, responseCount] = splitFragments(fragments);
    // A new summary for each pass, so sources from an earlier update are not carried over. It is
    // shared because the resolvers below outlive this call.
    const auto summary = std::make_shared<Message::SearchSummary>();
    int responseOrdinal = 0;
    for (const auto& item : split) {
        if (const auto* group = item.group()) {
            std::shared_ptr<AgentGroupView> view;
            if (!pool.empty()) {
                view = std::move(pool.back());
                pool.pop_back();
            } else {
                view = std::make_shared<AgentGroupView>(onGroupFoldChange(), viewMaker_);
            }
            // Just the last group can show a loading item, and only while both statuses are in
            // progress, thinking is enabled and the client is waiting for a fragment or showing
            // loading.
            const bool showsLoadingItem = group->isLastGroup && message->status == AppModels::MessageStatus::wip &&
                                          message->quasiStatus == ServerModels::MessageStatus::WIP &&
                                          message->thinkEnable &&
                                          (message->clientStatus.hasPendingFragment || message->clientStatus.showLoading);
            // This method sets the flag but never clears it, so the caller has to pass in false at
            // the start of a pass.
            if (showsLoadingItem) showsOwnLoading = true;
            view->update(sessionId, group->id, group->isLastNonTipGroup, showsLoadingItem, message, group->fragments,
                         makeThinkMarkdown, summary, accessibilityElements);
            newGroups.push_back(view);
            items.push_back({Kind::group, view});
        } else if (const auto link = item.readLink()) {
            // A link gets a row only while it is being read; in any other status it leaves no item
            // at all.
            if (link->status != Message::ReadLinkFragment::Status::wip) continue;
            auto view = readLinks.load(*message);
            items.push_back({Kind::readLink, view});
            accessibilityElements.push_back(view);
        } else if (const auto response = item.response()) {
            // Counted before the comparison: with two responses the ordinals are 1 and 2, and the
            // second one equals responseCount.
            ++responseOrdinal;
            const bool isLastResponse = responseOrdinal == responseCount;
            // The view is taken before parsing because the markdown maker needs that view's own
            // liveParse().
            auto view = responses.dequeue();
            auto parsed = makeResponseMarkdown(*message, *response, isLastResponse, view->liveParse());
            // The two resolvers are stored in the context, so one is created when the maker
            // returned none.
            if (!parsed.documentContext) parsed.documentContext = DocumentContext::make();
            parsed.documentContext->referenceDisplayResolver =
                makeReferenceDisplayResolver(message, response, sessionId, summary);
            // The document keeps the summary as long as it lives.
            parsed.documentContext->citationDisplayResolver = [summary](std::int64_t citation) {
                return summary->displayIndex(citation);
            };
            // parsed is moved from here and must not be used after this line.
            view->configure(MarkdownData{std::move(parsed.document), std::move(parsed.documentContext),
                                         response->content, std::move(parsed.streamed)});
            items.push_back({Kind::response, view});
            accessibilityElements.push_back(view);
            if (isLastResponse && qualifiesForSummary(*message) && summary->hasURLs()) {
                // The button is loaded before the reset, since both use the same summary object
                // that the groups and resolvers share.
                auto button = summaries.load(summary->results());
                summary->reset();
                items.push_back({Kind::summary, button});
                accessibilityElements.push_back(button);
            }
        } else if (const auto tip = item.tip()) {
            std::shared_ptr<BaseTipFragmentView> view;
            // Matches the info case below, which therefore sets just the view.
            Kind kind = Kind::infoTip;
            switch (tipKind(tip->style)) {
                case TipKind::warning:
                    view = warningTips.load(tip->content);
                    kind = Kind::warningTip;
                    break;
                case TipKind::unknown:
                    view = unknownTips.load(tip->content);
                    kind = Kind::unknownTip;
                    break;
                case TipKind::info: view = infoTips.load(tip->content); break;
            }
            items.push_back({kind, view});
            accessibilityElements.push_back(view);
        }
    }
    // A link being read at the very end of the answer counts as progress too. The empty check
    // protects back().
    if (!showsOwnLoading && !split.empty()) {
        const auto link = split.back().readLink();
        if (link && link->status == Message::ReadLinkFragment::Status::wip) showsOwnLoading = true;
    }
    // What is left in the pool had no group this time: with three groups before and two now, the
    // third view is detached.
    for (const auto& left : pool) left->removeFromSuperview();
    groupViews_ = std::move(newGroups);

    // Every loader is finished, including those that handed out nothing in this pass, so that a
    // kind which has disappeared is closed as well.
    readLinks.finish();
    responses.finish();
    infoTips.finish();
    warningTips.finish();
    summaries.finish();
    unknownTips.finish();
    views_ = std::move(items);
    // Comes after views_ is replaced, so views that are new in this pass also follow share mode.
    applyInteraction();

    ViewFlexLayout::of(*this).gap(12);
    if (views_.empty()) {
        setFlexShown(*this, false);
        return;
    }
    setFlexShown(*this, true);
    // Extra space at the bottom is given when the answer is no longer in progress and no operation
    // bar follows it.
    const bool endsSettled = message->displayStatus() != AppModels::MessageStatus::wip && !operationBarVisible;
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const auto& item = views_[i];
        // The views are reused and can change place between passes, so margins that depend on
        // position are written every time, zeros included.
        auto& node = ViewFlexLayout::of(*item.view);
        const bool last = i + 1 == views_.size();
        switch (item.kind) {
            // A group right after a leading tip moves up by 5, which reduces the gap of 12 to 7.
            case Kind::group: node.marginTop(i == 1 && isTip(views_[0].kind) ? -5 : 0); break;
            case Kind::readLink:
            case Kind::response: node.marginTop(0); break;
            case Kind::summary:
                // Together with the gap of 12, this puts the button 14 points below the response.
                node.marginTop(2)
                    .marginStart(-2)
                    .height(36)
                    .alignSelf(isRightToLeftLayout() ? Layout::FlexAlign::end : Layout::FlexAlign::start)
                    .marginBottom(last && endsSettled ? 4 : 0);
                break;
            case Kind::infoTip:
            case Kind::warningTip:
            case Kind::unknownTip:
                node.paddingTop(0).marginBottom(last && endsSettled ? 4 : 0);
                break;
        }
        // Adding a view that is already a subview moves it to the end, so adding all of them in
        // turn makes the subview order match views_.
        addSubview(item.view);
    }
}
