/*
 * Lays out an answer's row and turns taps inside it into calls on the message list. The
 * constructor builds the view tree together with the context and the view factories. configure
 * then runs for each message the row is given and refreshes the share mode, the context, the bar,
 * the fragments and the loading dots. The closures capture self_, a shared box around a weak
 * pointer that the first configure fills, so before that and after the view is gone they do
 * nothing. The list is reached through the operation bar's coordinator, which holds it weakly.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ReferenceResolution.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageCellDelegate.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListEvents.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListViewModel.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/Views/UIKit/Markdown/ResponseMarkdownAdapter.hpp"

std::vector<AppModels::Message::Fragment> visibleFragments(const AppModels::Message& message) {
    using Case = AppModels::Message::Fragment::Case;
    // Both statuses must say in progress. A message whose status is wip but whose quasiStatus has
    // moved on counts as no longer streaming, so its hideOnWip tips are shown.
    const bool streaming = message.status == AppModels::MessageStatus::wip &&
                           message.quasiStatus == ServerModels::MessageStatus::WIP;
    std::vector<AppModels::Message::Fragment> visible;
    for (const auto& f : message.fragments) {
        // Only a zero-length text is dropped; one that holds a single space or line break stays.
        if (f.kind() == Case::response && f.response()->content.empty()) continue;
        if (f.kind() == Case::think && f.think()->content.empty()) continue;
        // An absent hideOnWip counts as false, so only a tip that asks for it is held back, and it
        // appears at the first configure after streaming ends.
        if (f.kind() == Case::tip && streaming && f.tip()->hideOnWip.value_or(false)) continue;
        visible.push_back(f);
    }
    return visible;
}

namespace {
// The row's padding: before and after an answer, at its leading and trailing edges.
constexpr UIKit::CGFloat rowPaddingVertical = 12, rowPaddingLeading = 16, rowPaddingTrailing = 24;
// Between the share toggle's place and the bubble.
constexpr UIKit::CGFloat bubbleGap = 8;

bool isRightToLeft() {
    return UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
           UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
}
}  // namespace

AgentMessageView::AgentMessageView() {
    // setupViews reaches makeContext and makeViewMaker, which are virtual. Called from this
    // constructor they resolve to this class's overrides; called from the base constructor they
    // would give the base's plain context and views whose taps do nothing.
    setupViews();
}

UIKit::UIEdgeInsets AgentMessageView::answerInsets() {
    // With the constants above this is 16 + 8 = 24, equal to the trailing 24, so both directions
    // give {12, 24, 12, 24}; the swap below matters once either side changes. The sum repeats the
    // paddings and the bubble margin of setupViews and has to change with them.
    const UIKit::CGFloat leading = rowPaddingLeading + bubbleGap;
    const bool rtl = isRightToLeft();
    return {rowPaddingVertical, rtl ? rowPaddingTrailing : leading, rowPaddingVertical,
            rtl ? leading : rowPaddingTrailing};
}

void AgentMessageView::setupViews() {
    using namespace Layout;
    using UIKit::ViewFlexLayout;
    const bool rtl = isRightToLeft();
    auto row = std::make_shared<HotareaExtendableView>();
    row->pointInsideExtendedEdgeInsets = {12, 16, 12, 24};
    bubble_->pointInsideExtendedEdgeInsets = {12, 24, 12, 24};
    operationBar_->pointInsideExtendedEdgeInsets = {0, 24, 12, 24};
    ViewFlexLayout::of(*this)
        .direction(FlexDirection::column)
        .paddingTop(rowPaddingVertical)
        .paddingBottom(rowPaddingVertical)
        .paddingLeft(rtl ? rowPaddingTrailing : rowPaddingLeading)
        .paddingRight(rtl ? rowPaddingLeading : rowPaddingTrailing);
    // The toggle is added before the bubble, so rowReverse puts it on the right in a right-to-left
    // layout. The gap below goes on the side of the bubble that faces it.
    ViewFlexLayout::of(*row).direction(rtl ? FlexDirection::rowReverse : FlexDirection::row);
    // The bubble takes the row's free space: measuring it at its natural width first would set a
    // growing answer in one line for nothing.
    ViewFlexLayout::of(*bubble_).direction(FlexDirection::column).basis(0).shrink(1).grow(1);
    if (rtl)
        ViewFlexLayout::of(*bubble_).marginRight(bubbleGap);
    else
        ViewFlexLayout::of(*bubble_).marginLeft(bubbleGap);
    // First use, which creates the context and the fragment list. self_ is still empty here
    // because shared_from_this cannot work during construction; the closures share the box, so
    // they see the view once configure stores it.
    auto fragments = fragmentsViewPointer();
    ViewFlexLayout::of(*fragments);
    ViewFlexLayout::of(*loadingView_).height(32).alignSelf(rtl ? FlexAlign::end : FlexAlign::start);
    bubble_->addSubview(fragments);
    bubble_->addSubview(loadingView_);
    bubble_->addSubview(operationBar_);
    ViewFlexLayout::of(*shareToggle_).width(32).height(32);
    // Hidden until applyShareMode shows it, which leaves the whole width of the row to the bubble.
    setFlexShown(*shareToggle_, false);
    row->addSubview(shareToggle_);
    row->addSubview(bubble_);
    addSubview(row);
}

std::shared_ptr<MessageCellDelegate> AgentMessageView::delegate() const {
    return operationBar_->vm->delegate.lock();
}

void AgentMessageView::updateShareMode(const std::shared_ptr<AppModels::Message>& message) {
    const auto self = self_;
    // The tap closure holds the box and not the view, so wherever it is kept it does not keep the
    // view alive.
    share_.update(
        *this, *shareToggle_, delegate(), message, [this] { applyShareMode(); },
        [self] {
            if (auto view = self->lock()) view->handleShareTap();
        });
}

void AgentMessageView::applyShareMode() {
    const bool share = share_.mode().isShare;
    // The row dims only when sharing is on and this message cannot be picked; outside share mode
    // canSelect has no effect. The bar below is dimmed and disabled in share mode whatever
    // canSelect says. Each property is set for both cases, so leaving share mode restores them
    // all.
    setAlpha(!share || share_.mode().canSelect ? 1.0 : 0.4);
    setFlexShown(*shareToggle_, share && share_.mode().showToggle);
    fragmentsView().setInShare(share);
    operationBar_->setUserInteractionEnabled(!share);
    operationBar_->setAlpha(share ? 0.4 : 1.0);
}

void AgentMessageView::handleShareTap() {
    MessageShareSelection::toggleSelection(delegate(), currentMessage(), *shareToggle_);
}

std::shared_ptr<AgentMessageContext> AgentMessageView::makeContext() {
    auto context = AgentMessageContext::make();
    const auto self = self_;
    // The list and the message are looked up on each call, since the row may have been given
    // another message after this closure was made.
    context->onMermaidDisplayChange = [self](std::int64_t id, bool showsCode) {
        const auto view = self->lock();
        const auto d = view ? view->delegate() : nullptr;
        const auto message = view ? view->currentMessage() : nullptr;
        if (d && message) d->setMermaidShowsCode(message, id, showsCode);
    };
    // The URL is ignored: the number alone is looked up in the current message.
    context->openCitationAction = [self](std::int64_t index, const Foundation::URL&) {
        if (auto view = self->lock()) view->openCitationNumber(index);
    };
    context->openReferenceAction = [self](const std::string& sessionId, std::int64_t index,
                                          std::int64_t fragmentId) {
        if (auto view = self->lock()) view->openReference(sessionId, index, fragmentId);
    };
    context->openMarkdownLinkAction = [self](const Foundation::URL& url) {
        const auto view = self->lock();
        if (const auto d = view ? view->delegate() : nullptr) d->openMarkdownLink(url);
    };
    return context;
}

std::shared_ptr<AgentViewMaker> AgentMessageView::makeViewMaker(
    const std::shared_ptr<AgentMessageContext>& context) {
    using AppModels::Message;
    // The view owns the fragment list made from these factories, so a closure holding the view
    // strongly would form a cycle and neither would be freed.
    const auto self = self_;
    // Each tap needs the row's list and its message still there.
    const auto target =
        [self]() -> std::pair<std::shared_ptr<MessageCellDelegate>, std::shared_ptr<Message>> {
        const auto view = self->lock();
        if (!view) return {};
        auto d = view->delegate();
        auto message = view->currentMessage();
        // Either both parts of the pair are set or neither is, which lets the taps below test d
        // alone before they use message.
        if (!d || !message) return {};
        return {std::move(d), std::move(message)};
    };
    AgentViewMaker::Taps taps;
    taps.onCarouseling = [target] {
        if (auto [d, message] = target(); d) d->carouselDidAdvance(message);
    };
    taps.onToolOpenTapped = [target](const std::string& sessionId, const Message::MergedOpenFragment& opens) {
        // A tap on pages still being opened does nothing. A finished group without collected
        // results also stops below, before the click event is sent.
        if (opens.status.kind != Message::MergedOpenFragment::Status::Case::finished) return;
        auto [d, message] = target();
        if (!d) return;
        const auto results = collectOpenedReferences(opens, sessionId, *message);
        if (results.empty()) return;
        d->showSearchResults(results, message->id, SearchListType::of(SearchListType::Kind::mergeOpen));
        MessageListEvents::toolOpenClick(sessionId, message->id, opens.id);
    };
    taps.onToolSearchTapped = [target](const Message::MergedSearchFragment& search) {
        if (search.results.empty()) return;
        if (auto [d, message] = target(); d)
            d->showSearchResults(
                search.results, message->id,
                SearchListType::of(search.isToolSearch ? SearchListType::Kind::toolSearchFragment
                                                       : SearchListType::Kind::searchFragment));
    };
    taps.onSingleSearchTapped = [target](const std::shared_ptr<Message::SearchFragment>& search) {
        // The fragment, its result list and the entries can each be missing, and any of these
        // makes the tap do nothing.
        if (!search || !search->results || search->results->empty()) return;
        if (auto [d, message] = target(); d)
            d->showSearchResults(*search->results, message->id,
                                 SearchListType::of(SearchListType::Kind::singleSearch));
    };
    taps.onSummaryTapped = [target](const std::vector<Message::SearchResult>& results) {
        if (results.empty()) return;
        if (auto [d, message] = target(); d)
            d->showSearchResults(results, message->id, SearchListType::of(SearchListType::Kind::summary));
    };
    return AgentViewMaker::live(context, std::move(taps));
}

void AgentMessageView::openReference(const std::string& sessionId, std::int64_t index,
                                     std::int64_t fragmentId) {
    const auto d = delegate();
    const auto message = currentMessage();
    if (!d || !message) return;
    std::shared_ptr<AppModels::Message::ResponseFragment> response;
    // Searches all fragments of the message, not just the visible ones, and takes the first
    // response with this id. An unknown id is reported with the id that was asked for.
    for (const auto& f : message->fragments)
        if (auto r = f.response(); r && r->id == fragmentId) {
            response = r;
            break;
        }
    if (!response) {
        reportReferenceError(sessionId, *message, fragmentId, ReferenceErrorReason::badFragmentId);
        return;
    }
    // With 3 references, 0 to 2 pass while -1 and 3 are reported. The negative test has to come
    // before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<std::int64_t>(response->references.size())) {
        reportReferenceError(sessionId, *message, response->id, ReferenceErrorReason::badIndex);
        return;
    }
    const auto& reference = response->references[static_cast<std::size_t>(index)];
    if (!reference) return;
    const auto target = resolveReferenceTarget(*reference, *message, sessionId, response->id);
    if (!target) return;
    const auto type = target->referenceType();
    if (!type) return;
    // A target that is a list shows its results, and a single result goes to openCitation. A list
    // without results ends here and is not tried as a single result.
    if (const auto list = type->list()) {
        if (list->results && !list->results->empty())
            d->showSearchResults(*list->results, message->id, SearchListType::reference(*target));
    } else if (const auto* result = type->result()) {
        d->openCitation(result->url, message, SearchResultType::reference(index, *target));
    }
}

void AgentMessageView::openCitationNumber(std::int64_t index) {
    const auto d = delegate();
    const auto message = currentMessage();
    if (!d || !message) return;
    // The first match in fragment order wins: if an earlier search result and a later opened page
    // both carry number 3, the search result's URL is opened. A number found nowhere does nothing.
    for (const auto& f : message->fragments) {
        if (const auto search = f.search(); search && search->results) {
            for (const auto& r : *search->results)
                if (r.citeIndex == index)
                    return d->openCitation(r.url, message, SearchResultType::citation(index));
        } else if (const auto open = f.toolOpen(); open && open->result && open->result->citeIndex == index) {
            return d->openCitation(open->result->url, message, SearchResultType::citation(index));
        }
    }
}

void AgentMessageView::configure(const std::string& sessionId,
                                 const std::shared_ptr<AppModels::Message>& message,
                                 const MakeResponseMarkdown& makeResponseMarkdown,
                                 const MakeThinkMarkdown& makeThinkMarkdown, bool isSignedIn,
                                 AppModels::SessionType sessionType) {
    // True at the first configure only, since the pointer then stays valid for the view's whole
    // life. The view must already be held by a shared_ptr, because both shared_from_this and the
    // sticky target need one.
    if (self_->expired()) {
        const auto self = std::static_pointer_cast<AgentMessageView>(shared_from_this());
        *self_ = self;
        // The circle stops 10.5 points above the row's bottom.
        auto& circle = shareToggle_->stickyContent();
        // Priority 750 outranks the 500 of the constraint below the top bar, so when the row's end
        // scrolls up to the bar the circle leaves with the row instead of staying under the bar.
        circle.setBottomSticky(
            circle, StickyConstraintInfo{StickyConstraintInfo::Anchor::bottom, self,
                                         StickyConstraintInfo::Anchor::bottom,
                                         StickyConstraintInfo::Relation::lessThanOrEqual, -10.5, 750});
    }
    // message must not be null, as it is dereferenced from here on. The tap closures read
    // currentMessage_, so from this point they act on the new message.
    currentMessage_ = message;
    // An answer being written shows its first words soon: the fonts its text is set in are read
    // now, while it waits for them, rather than in the frame that takes them in.
    if (message->status == AppModels::MessageStatus::wip) (void)ResponseMarkdownAdapter::config();
    updateShareMode(message);
    // The context is filled before the fragments are updated because the think and response views
    // are built over it and could otherwise work with the former message.
    markdownContext().sessionId = sessionId;
    markdownContext().message = message;
    const auto visible = visibleFragments(*message);
    // Configured ahead of the fragments, whose update needs to know whether the bar is shown.
    const bool barShown = operationBar_->configure(message, isSignedIn, sessionType);
    std::vector<std::shared_ptr<UIKit::UIView>> elements;
    bool showsOwnLoading = false;
    if (!visible.empty()) {
        setFlexShown(fragmentsView(), true);
        fragmentsView().update(sessionId, barShown, message, visible, makeResponseMarkdown, makeThinkMarkdown,
                               elements, showsOwnLoading);
    } else {
        // The list is hidden without being updated. elements stays empty and showsOwnLoading stays
        // false, so the loading dots can still appear for an answer that has no text yet.
        setFlexShown(fragmentsView(), false);
    }
    // Added last, so the bar follows the fragments' elements in the accessibility order.
    elements.push_back(operationBar_);
    accessibilityElements.assign(elements.begin(), elements.end());
    // The dots yield to a fragment that shows its own loading, and to any child: a wip message
    // with showLoading set but one id in branchIds shows none.
    loadingView_->show = !showsOwnLoading && message->displayStatus() == AppModels::MessageStatus::wip &&
                         message->child.branchIds.empty() && message->child.pileUpIds.empty() &&
                         (message->clientStatus.showLoading || message->clientStatus.hasPendingFragment);
    loadingView_->apply();
    // With nothing visible above it the bar moves up 6 points; otherwise it keeps 8 points from
    // the content.
    if (!operationBar_->isHidden())
        UIKit::ViewFlexLayout::of(*operationBar_).marginTop(visible.empty() ? -6 : 8);
}
