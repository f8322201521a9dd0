/*
 * Turns a run of message fragments into a column of rows under a title that can fold them away.
 * Each update settles the title and fold state first, then walks the fragments, merging
 * neighbouring tool calls of a run into one row and taking row views from a cache for each kind.
 * Along the way it feeds search results into the shared summary, which think rows use to number
 * their citations. A tap on the title changes nothing here: it goes to the owner's callback, and
 * the fold shows once a later update reads it from the message.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupView.hpp"

#include <numbers>

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

using namespace UIKit;
using AppModels::Message;
using Fragment = AppModels::Message::Fragment;

// The caches read their factories from the viewMaker parameter, which viewMaker_ then moves away.
// Members are initialised in declaration order, so viewMaker_ must stay declared after the caches.
AgentGroupView::AgentGroupView(OnGroupFoldChange onGroupFoldChange, std::shared_ptr<AgentViewMaker> viewMaker)
    : groupTitlePlaceholder_(UIView::make()),
      loadingFragmentView_(std::make_shared<ToolLoadingFragmentView>()),
      zoomMaskView_(UIView::make()),
      groupFoldableContainer_(UIView::make()),
      fragmentsContainer_(UIView::make()),
      singleSearchViewCache_(viewMaker->singleSearchViewMaker),
      infoTipViewCache_([] { return std::make_shared<InfoTipFragmentView>(); }),
      warningTipViewCache_([] { return std::make_shared<WarningTipFragmentView>(); }),
      unknownTipViewCache_([] { return std::make_shared<UnknownTipFragmentView>(); }),
      toolSearchViewCache_(viewMaker->toolSearchViewMaker),
      toolOpenViewCache_(viewMaker->toolOpenViewMaker),
      toolFindViewCache_([] {
          return std::make_shared<ToolFindFragmentView>(std::make_shared<ToolFindFragmentContentView>());
      }),
      thinkViewCache_(viewMaker->thinkViewMaker),
      viewMaker_(std::move(viewMaker)),
      onGroupFoldChange_(std::move(onGroupFoldChange)) {
    ViewFlexLayout::of(*this).direction(Layout::FlexDirection::column);
    // The placeholder keeps room for the title in the flex column. The title itself is placed by
    // constraints, so it can leave this spot and stick without moving the rows.
    ViewFlexLayout::of(*groupTitlePlaceholder_).height(26).marginBottom(7);
    ViewFlexLayout::of(*groupFoldableContainer_).direction(flexRowDirection());
    // The rows take the group's width, whatever their text: no row is measured to find it, so a row that
    // grows is laid out again from where it changed.
    ViewFlexLayout::of(*fragmentsContainer_)
        .direction(Layout::FlexDirection::column)
        .basis(0)
        .shrink(1)
        .grow(1);
    ViewFlexLayout::of(*loadingFragmentView_);
    addSubview(groupTitlePlaceholder_);
    addSubview(groupFoldableContainer_);
    groupFoldableContainer_->addSubview(fragmentsContainer_);
    fragmentsContainer_->addSubview(loadingFragmentView_);
    setFlexShown(*loadingFragmentView_, false);

    // The title has to exist before the mask's constraints below, which use its top anchor. It is
    // also added after the foldable container, so it is drawn over the rows that scroll under it.
    setupGroupTitle();
    isAccessibilityElement = true;

    zoomMaskView_->setBackgroundColor(FragmentColors::pageBackground());
    zoomMaskView_->setUserInteractionEnabled(false);
    zoomMaskView_->setHidden(true);
    zoomMaskView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(zoomMaskView_);
    // The mask is a 20-point strip that ends where the title begins. Being tied to the title and
    // not to the placeholder, it moves along when the title sticks.
    NSLayoutConstraint::activate({
        zoomMaskView_->leadingAnchor().constraintEqualTo(leadingAnchor()),
        zoomMaskView_->trailingAnchor().constraintEqualTo(trailingAnchor()),
        zoomMaskView_->bottomAnchor().constraintEqualTo(groupTitle_->topAnchor()),
        zoomMaskView_->heightAnchor().constraintEqualToConstant(20),
    });
}

void AgentGroupView::setupGroupTitle() {
    groupTitle_ = std::make_shared<AgentGroupTitle>([this] {
        // The title is this view's own subview; its button runs this only while both exist.
        onTitleTap();
    });
    groupTitle_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(groupTitle_);
    // The title starts 8 points above the placeholder and ends 36 below its top, so its 11-point
    // inner padding puts the text 3 points below the placeholder's top. Priority 250 makes this
    // position a wish: it gives way to the bottom limit that update sets at 750, and to any other
    // stronger constraint.
    auto top = groupTitle_->topAnchor().constraintEqualTo(groupTitlePlaceholder_->topAnchor(), -8);
    top->setPriority(250);
    NSLayoutConstraint::activate({
        groupTitle_->leadingAnchor().constraintEqualTo(groupTitlePlaceholder_->leadingAnchor()),
        groupTitle_->trailingAnchor().constraintEqualTo(groupTitlePlaceholder_->trailingAnchor()),
        top,
        groupTitle_->heightAnchor().constraintEqualToConstant(44),
    });
}

const std::shared_ptr<AgentGroupTitle>& AgentGroupView::groupTitle() {
    return groupTitle_;
}
const std::shared_ptr<UIView>& AgentGroupView::groupTitlePlaceholder() {
    return groupTitlePlaceholder_;
}

// isFold_ is left alone, so the view and the message cannot disagree if the owner refuses the
// change. Without a callback the tap does nothing.
void AgentGroupView::onTitleTap() {
    if (onGroupFoldChange_) onGroupFoldChange_(groupId_, !isFold_);
}

// Shows or hides the rows and turns the arrow to match isFold_, which callers set first. The arrow
// is unrotated when unfolded and a quarter turn away when folded, with the sign reversed for
// right-to-left layouts so that it mirrors.
void AgentGroupView::applyFold() {
    setFlexShown(*groupFoldableContainer_, !isFold_);
    const double quarter = std::numbers::pi / 2;
    groupTitle_->indicator()->setTransform(
        isFold_ ? CGAffineTransform::rotation(isRightToLeftLayout() ? quarter : -quarter)
                : CGAffineTransform::identity());
}

// An equal state returns early, which spares the title a new layout on updates that change only
// the rows. The optional is empty at first, so the first state gets through. After the move, only
// currentGroupState_ may be read, not the parameter.
void AgentGroupView::setGroupState(AgentGroupState state) {
    if (currentGroupState_ == state) return;
    currentGroupState_ = std::move(state);
    groupTitle_->setTitle(currentGroupState_->title());
    groupTitle_->setSweepAnimation(currentGroupState_->sweeps());
}

// Rows are shown in the order of these calls: adding a view that is already a subview moves it to
// the end, so a reused row lands in its new place. A null view is skipped and gets no entry in
// itemViews_.
void AgentGroupView::addItem(const std::shared_ptr<UIView>& view) {
    if (!view) return;
    ViewFlexLayout::of(*view).marginStart(0).marginEnd(0);
    fragmentsContainer_->addSubview(view);
    itemViews_.push_back(view);
}

void AgentGroupView::update(const std::string& sessionId, std::int64_t groupId, bool isLastNonTipGroup,
                            bool showsLoadingItem, const std::shared_ptr<Message>& message,
                            std::span<const Fragment> fragments, const MakeThinkMarkdown& makeThinkMarkdown,
                            const std::shared_ptr<Message::SearchSummary>& summary,
                            std::vector<std::shared_ptr<UIView>>& accessibilityElements) {
    // Stored first, since a title tap between updates reports this id to the owner.
    groupId_ = groupId;
    if (!groupTitle_->bottomConstraintConfig()) {
        // The group is shared (and so weakly reachable) only once it is made: the first update
        // holds the title's bottom at most 10 points below the group's, so that the group's end
        // pushes a stuck title up.
        groupTitle_->setBottomSticky(
            *groupTitle_, StickyConstraintInfo{StickyConstraintInfo::Anchor::bottom, weak_from_this(),
                                               StickyConstraintInfo::Anchor::bottom,
                                               StickyConstraintInfo::Relation::lessThanOrEqual, 10, 750});
    }
    groupTitle_->setHidden(!message->thinkEnable);
    // The message holds the folded groups by id, so a view reused for another group takes on that
    // group's fold state here.
    if (message->thinkEnable) {
        accessibilityElements.push_back(groupTitle_);
        isFold_ = message->clientStatus.foldGroups.contains(groupId);
        applyFold();
        setFlexShown(*groupTitlePlaceholder_, true);
        // With the placeholder's 26 points, the title takes up 29 points of the column when folded
        // and 33 when rows follow.
        ViewFlexLayout::of(*groupTitlePlaceholder_).marginBottom(isFold_ ? 3 : 7);
        setGroupState(AgentGroupState::make(*message, fragments, isLastNonTipGroup));
        // A folded group has no rows to scroll under its title, so the title sticks only while
        // unfolded.
        groupTitle_->setStickeyEnable(!isFold_);
    } else {
        // Without a title there is nothing to tap to unfold the group, so any stored fold is
        // ignored and the rows are shown.
        isFold_ = false;
        applyFold();
        setFlexShown(*groupTitlePlaceholder_, false);
        groupTitle_->setSweepAnimation(false);
    }

    // The rows, kind by kind from the views of the last update.
    itemViews_.clear();
    // Each kind of row has its own loader for this pass, so an added think row does not shift
    // which views the searches get.
    auto singleSearches = singleSearchViewCache_.loader();
    auto infoTips = infoTipViewCache_.loader();
    auto warningTips = warningTipViewCache_.loader();
    auto unknownTips = unknownTipViewCache_.loader();
    auto toolSearches = toolSearchViewCache_.loader();
    auto toolOpens = toolOpenViewCache_.loader();
    auto toolFinds = toolFindViewCache_.loader();
    auto thinks = thinkViewCache_.loader();
    // Does nothing when there is no summary to fill or the search has no results yet.
    const auto addResults = [&summary](const std::optional<std::vector<Message::SearchResult>>& results) {
        if (!summary || !results) return;
        for (const auto& result : *results) summary->add(result);
    };
    const std::size_t count = fragments.size();
    for (std::size_t i = 0; i < count;) {
        const Fragment& fragment = fragments[i];
        // One row covers the fragments from i up to, but not including, end. Further fragments are
        // compared with the first of the run, not with their neighbour. For a think, two joining
        // toolSearch fragments and a toolOpen, the second turn has i = 1 and end = 3, and the
        // third starts at the toolOpen.
        std::size_t end = i + 1;
        if (fragment.kind() == Fragment::Case::toolSearch || fragment.kind() == Fragment::Case::toolOpen ||
            fragment.kind() == Fragment::Case::toolFind) {
            while (end < count && AppModels::MessageParts::joinsRun(fragment, fragments[end])) ++end;
        }
        const bool isFirstChild = i == 0;
        // Tests end rather than i, because a merged row may close the group: with three fragments,
        // a run from 1 to 3 is last. A loading row takes that role when it is shown.
        const bool isLastChild = end == count && !showsLoadingItem;
        switch (fragment.kind()) {
            case Fragment::Case::think: {
                auto row = thinks.dequeue();
                row->update(ToolCallType::thinking(), isFirstChild, isLastChild);
                // The document keeps the summary as long as it lives.
                row->wrapped()->configure(message, *fragment.think(), makeThinkMarkdown,
                                          [summary](std::int64_t citation) -> std::optional<std::int64_t> {
                                              return summary ? summary->displayIndex(citation) : std::nullopt;
                                          });
                addItem(row);
                break;
            }
            case Fragment::Case::search: {
                addResults(fragment.search()->results);
                // With thinking on, the search joins the timeline as a tool row holding a list of
                // one. With thinking off, it gets a standalone row that takes no first or last
                // flag.
                if (message->thinkEnable) {
                    auto row = toolSearches.dequeue();
                    row->configure(isFirstChild, isLastChild, message, {fragment.search()});
                    addItem(row);
                } else {
                    auto row = singleSearches.dequeue();
                    row->configure(*message, fragment.search());
                    addItem(row);
                    ViewFlexLayout::of(*row).marginTop(5);
                }
                break;
            }
            case Fragment::Case::toolSearch: {
                std::vector<std::shared_ptr<Message::SearchFragment>> run;
                for (std::size_t k = i; k < end; ++k) {
                    const auto search = fragments[k].search();
                    // A failed search adds no results to the summary but stays in the run, so the
                    // row still receives it.
                    if (search->status != Message::SearchStatus::failed) addResults(search->results);
                    run.push_back(search);
                }
                auto row = toolSearches.dequeue();
                row->configure(isFirstChild, isLastChild, message, run);
                addItem(row);
                break;
            }
            case Fragment::Case::toolOpen: {
                std::vector<std::shared_ptr<Message::ToolOpenFragment>> run;
                for (std::size_t k = i; k < end; ++k) {
                    const auto open = fragments[k].toolOpen();
                    // Opened pages follow the same rule: a failed or unfinished one is handed to
                    // the row but not to the summary.
                    if (open->status != Message::ToolOpenFragment::Status::failed && open->result &&
                        summary) {
                        summary->add(*open->result);
                    }
                    run.push_back(open);
                }
                auto row = toolOpens.dequeue();
                row->configure(sessionId, isFirstChild, isLastChild, message, run);
                addItem(row);
                break;
            }
            case Fragment::Case::toolFind: {
                std::vector<std::shared_ptr<Message::ToolFindFragment>> run;
                // Finds only go to their row; they add nothing to the summary.
                for (std::size_t k = i; k < end; ++k) run.push_back(fragments[k].toolFind());
                auto row = toolFinds.dequeue();
                row->configure(isFirstChild, isLastChild, run);
                addItem(row);
                break;
            }
            case Fragment::Case::tip: {
                const auto tip = fragment.tip();
                // Tips stand outside the timeline: they get their text but no first or last flag.
                switch (tipKind(tip->style)) {
                    case TipKind::warning:
                        addItem(warningTips.load(tip->content));
                        break;
                    case TipKind::unknown:
                        addItem(unknownTips.load(tip->content));
                        break;
                    case TipKind::info:
                        addItem(infoTips.load(tip->content));
                        break;
                }
                break;
            }
            // These kinds produce no row. They are listed instead of using a default, so the
            // compiler can warn when a new kind is not handled.
            case Fragment::Case::request:
            case Fragment::Case::response:
            case Fragment::Case::readLink:
            case Fragment::Case::unknown:
                break;
        }
        // Jumps past the whole run, so its members are not drawn a second time.
        i = end;
    }

    // Rows added above now sit after the loading row, so it is added again to return to the end.
    fragmentsContainer_->addSubview(loadingFragmentView_);
    setFlexShown(*loadingFragmentView_, showsLoadingItem);
    // The loading row is first only when the group has no fragments at all, and it is last
    // whenever it shows.
    if (showsLoadingItem) loadingFragmentView_->update(ToolCallType::loading(), fragments.empty(), true);

    // Finishing comes after the loop because any turn of it may still take a view from any loader.
    singleSearches.finish();
    infoTips.finish();
    warningTips.finish();
    unknownTips.finish();
    toolSearches.finish();
    toolOpens.finish();
    toolFinds.finish();
    thinks.finish();
    // The title, if shown, was appended earlier, so it is read before its rows. The loading row is
    // not in itemViews_ and stays out of this list.
    for (const auto& view : itemViews_) accessibilityElements.push_back(view);
}
