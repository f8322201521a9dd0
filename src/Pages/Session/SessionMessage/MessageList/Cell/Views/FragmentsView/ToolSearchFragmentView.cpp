/*
 * Draws a merged run of searches as one line and keeps it in step with the message. The row's
 * configure hides itself or merges the fragments, picks the phase for its wrapper and passes the
 * merged fragment down; the content's configure then derives text, icons, tap and carousel from
 * the status. A carousel tick does not touch the label: it advances an index stored on the message
 * and calls the owner's callback, and the next configure reads that index back to choose the
 * query.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolSearchFragmentView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;
using MergedSearch = AppModels::Message::MergedSearchFragment;

ToolSearchFragmentContentView::ToolSearchFragmentContentView(bool shouldCarouseling,
                                                             std::function<void()> onCarouseling, OnTap onTap)
    : searchLabel_(UILabel::make()),
      citeIconsView_(std::make_shared<CiteIconsView>()),
      button_(VTButton::make()),
      shouldCarouseling_(shouldCarouseling),
      onCarouseling_(std::move(onCarouseling)),
      onTapFragment_(std::move(onTap)) {
    // The label and icons take no touches, so a tap on them lands on the button that holds them.
    searchLabel_->setUserInteractionEnabled(false);
    citeIconsView_->setUserInteractionEnabled(false);
    button_->setOnTap([this] {
        // Before the first configure there is no fragment, and canTap_ is set only for a finished
        // search with results, so taps in other states do nothing.
        if (!canTap_ || !currentFragment_ || !onTapFragment_) return;
        onTapFragment_(*currentFragment_);
    });
    button_->stateChangeConfig = std::make_pair(
        // The button is this view's own subview: it never outlives it.
        VTButton::StateChangeHandler([this](VTButton& pressed) {
            // The colour is part of what setText applies, so a press redraws the whole text from
            // text_.
            showText(pressed.isHighlighted() ? FragmentColors::pressed() : FragmentColors::text());
        }),
        VTButton::StateChangeConfig::animateTouchDown);
    button_->isAccessibilityElement = true;
    button_->accessibilityTraits = UIAccessibilityTraits::button;

    ViewFlexLayout::of(*this).direction(flexRowDirection());
    ViewFlexLayout::of(*button_).direction(flexRowDirection()).shrink(1).gap(8).alignItems(Layout::FlexAlign::center);
    ViewFlexLayout::of(*searchLabel_).shrink(1);
    ViewFlexLayout::of(*citeIconsView_);
    button_->addSubview(searchLabel_);
    button_->addSubview(citeIconsView_);
    addSubview(button_);
}

// Draws text_ as it stands, for both press changes and configure; text_ must be assigned before
// the call.
void ToolSearchFragmentContentView::showText(const UIColor& color) {
    setText(*searchLabel_, text_, color, UIFont::systemFont(15, UIFontWeightRegular), 24, NSTextAlignment::left);
}

// Can be called again at any time with newer data. The status decides the text first; the icons,
// the tap and the carousel then follow from the flags set on the way.
void ToolSearchFragmentContentView::configure(const std::shared_ptr<AppModels::Message>& message,
                                              const MergedSearch& fragment) {
    currentFragment_ = fragment;
    const bool tool = fragment.isToolSearch;
    bool iconsForcedHidden = false;
    bool carousel = false;
    // Besides returning the text, this sets iconsForcedHidden or carousel, so it has to run before
    // either flag is read below.
    const auto searchingText = [&]() -> std::string {
        // A null message reads as stopped, which also guarantees that the code after this block
        // may dereference it.
        if (!message || message->displayStatus() != AppModels::MessageStatus::wip) {
            iconsForcedHidden = true;
            return Foundation::localizedString("messageSearchingStopped");
        }
        if (fragment.queries.empty()) return Foundation::localizedString(tool ? "toolSearchWip" : "messageSearching2nd");
        const auto count = static_cast<std::int64_t>(fragment.queries.size());
        // A single query has nothing to turn through, so the carousel needs at least two.
        carousel = count >= 2;
        const auto stored = message->clientStatus.displaySearchQueryIndex(fragment.id);
        // The stored index only counts up and is wrapped here, so it stays valid when the number
        // of queries changes. With 3 queries, 7 gives 1; a negative value such as -1 gives (-1 +
        // 3) % 3 = 2 instead of an index out of range.
        const auto index = ((stored % count) + count) % count;
        const auto& query = fragment.queries[static_cast<std::size_t>(index)]->query;
        return tool ? LocalizedFormat::toolSearchingWithQuery(query) : LocalizedFormat::messageSearchingWithQuery(query);
    };
    using Case = MergedSearch::Status::Case;
    int lines = 1;
    bool tappable = false;
    std::string text;
    switch (fragment.status.kind) {
        case Case::wip: text = searchingText(); break;
        case Case::failed:
            text = fragment.content ? *fragment.content
                                    : Foundation::localizedString(tool ? "toolSearchFailed" : "messageSearchFailed");
            iconsForcedHidden = true;
            // Zero lifts the label's line limit, so a long failure text can wrap instead of being
            // cut to one line.
            lines = 0;
            break;
        case Case::finished:
            // Finished without results is final only when the status is not partial; a partial one
            // still shows the searching text, with its carousel.
            if (fragment.results.empty()) {
                text = fragment.status.partial
                           ? searchingText()
                           : Foundation::localizedString(tool ? "toolSearchNoResult" : "messageSearchFailed");
            } else {
                const auto n = static_cast<std::int64_t>(fragment.results.size());
                // Only the tool wording has a separate string for one result; the other wording
                // passes every count to the same format.
                text = !tool        ? LocalizedFormat::messageSearchResult(n)
                       : n == 1     ? Foundation::localizedString("mergeToolSearchResult")
                                    : LocalizedFormat::mergeToolSearchResults(n);
                tappable = true;
            }
            break;
    }
    setFlexShown(*this, true);
    searchLabel_->setNumberOfLines(lines);
    canTap_ = tappable;

    // Results that arrived during a search already show their icons beside the searching text; a
    // stopped or failed search hides them even when it has results.
    if (iconsForcedHidden || fragment.results.empty()) {
        setFlexShown(*citeIconsView_, false);
    } else {
        setFlexShown(*citeIconsView_, true);
        std::vector<std::optional<Foundation::URL>> icons;
        // A result without a site icon still adds an empty entry, so the list is as long as the
        // results.
        for (const auto& result : fragment.results) icons.push_back(result.siteIcon);
        citeIconsView_->setIconURLs(icons);
    }

    text_ = text;
    // A configure can come in the middle of a press, for instance after a carousel tick, so the
    // pressed colour is kept.
    showText(button_->isHighlighted() ? FragmentColors::pressed() : FragmentColors::text());
    // The new text may need another width or height, so the label has to be measured again.
    ViewFlexLayout::markDirty(*searchLabel_);
    button_->accessibilityLabel = text_;
    accessibilityLabel = text_;

    // Only a change starts or cancels the task. A configure that finds the carousel already in the
    // wanted state leaves it running, so frequent updates do not restart it.
    if (!shouldCarouseling_ || carousel == carouseling_) return;
    carouseling_ = carousel;
    if (carouseling_) {
        startCarousel(message, fragment.id);
    } else {
        carouselTask_.cancel();
    }
}

// The task holds the view and the message weakly, so a running carousel keeps neither alive. The
// view must already be owned by a shared pointer for weak_from_this to work.
void ToolSearchFragmentContentView::startCarousel(const std::shared_ptr<AppModels::Message>& message,
                                                  std::int64_t fragmentId) {
    std::weak_ptr<UIView> weakView = weak_from_this();
    std::weak_ptr<AppModels::Message> weakMessage = message;
    carouselTask_ = CarouselTask::start([weakView, weakMessage, fragmentId] {
        auto view = std::static_pointer_cast<ToolSearchFragmentContentView>(weakView.lock());
        if (!view) return false;
        // The index lives on the message, not the view, so another view showing the same message
        // goes on from the same query.
        if (auto owner = weakMessage.lock()) ++owner->clientStatus.displaySearchQueryIndexMap[fragmentId];
        // Called after the index has moved, so a configure made from this callback already picks
        // the next query.
        if (view->onCarouseling_) view->onCarouseling_();
        return true;
    });
}

// Each early return hides the row and leaves the wrapped content as it was; the row is shown again
// only once there is something merged to draw.
void ToolSearchFragmentView::configure(bool isFirstChild, bool isLastChild,
                                       const std::shared_ptr<AppModels::Message>& message,
                                       const std::vector<std::shared_ptr<AppModels::Message::SearchFragment>>& fragments) {
    if (!message || message->displayStatus() == AppModels::MessageStatus::contentFilter) {
        setFlexShown(*this, false);
        return;
    }
    const auto merged = MergedSearch::merging(fragments);
    if (!merged) {
        setFlexShown(*this, false);
        return;
    }
    setFlexShown(*this, true);
    using Phase = ToolCallType::SearchPhase;
    using Case = MergedSearch::Status::Case;
    // The default stands for the one case the switch leaves alone: finished, not partial and with
    // results.
    Phase phase = Phase::searched;
    switch (merged->status.kind) {
        case Case::wip: phase = Phase::searching; break;
        case Case::failed: phase = Phase::noResult; break;
        case Case::finished:
            // Partial is tested before the results, so the row stays in its searching phase even
            // when the content below already shows a result count.
            if (merged->status.partial) {
                phase = Phase::searching;
            } else if (merged->results.empty()) {
                phase = Phase::noResult;
            }
            break;
    }
    update(ToolCallType::search(phase), isFirstChild, isLastChild);
    wrapped()->configure(message, *merged);
}
