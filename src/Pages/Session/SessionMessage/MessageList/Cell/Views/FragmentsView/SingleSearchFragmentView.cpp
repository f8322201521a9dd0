/*
 * Renders a search as a line of text with an optional arrow. Configure derives the text, the
 * tappable state, the carousel and the shimmer from the fragment's status and the message's, then
 * applies them together. The press callbacks only recolour the stored text and the arrow. The
 * carousel advances an index stored in the shared fragment and notifies the owner; the line itself
 * changes at the next configure, which reads that index.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/SingleSearchFragmentView.hpp"

#include <numbers>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/DisclosureArrow.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

SingleSearchFragmentView::SingleSearchFragmentView(bool shouldCarouseling, std::function<void()> onCarouseling,
                                                   OnTap onTap)
    : searchLabel_(UILabel::make()),
      arrowImage_(makeDisclosureArrow()),
      shouldCarouseling_(shouldCarouseling),
      onCarouseling_(std::move(onCarouseling)),
      onTapFragment_(std::move(onTap)) {
    setOnTap([this] {
        // The button's own action: it runs only while the view exists.
        if (!canTap_ || !currentFragment_ || !onTapFragment_) return;
        onTapFragment_(currentFragment_);
    });
    // The callbacks receive the button they act on instead of capturing this. The downcast holds
    // because this object installs them on itself.
    stateChangeConfig = std::make_pair(
        VTButton::onHighlightChange(
            [](VTButton& button) {
                auto& self = static_cast<SingleSearchFragmentView&>(button);
                self.showText(FragmentColors::pressed());
                setDisclosureArrowPressed(*self.arrowImage_, true);
            },
            [](VTButton& button) {
                auto& self = static_cast<SingleSearchFragmentView&>(button);
                self.showText(FragmentColors::text());
                setDisclosureArrowPressed(*self.arrowImage_, false);
            }),
        StateChangeConfig::animateTouchDown);
    isAccessibilityElement = true;
    accessibilityTraits = UIAccessibilityTraits::button;

    const bool rtl = isRightToLeftLayout();
    ViewFlexLayout::of(*this)
        .direction(flexRowDirection())
        .alignItems(Layout::FlexAlign::center)
        .paddingEnd(4)
        .gap(4)
        .height(lineHeight);
    ViewFlexLayout::of(*searchLabel_).shrink(1);
    ViewFlexLayout::of(*arrowImage_).width(20).height(20);
    // A quarter turn, in the opposite direction for right-to-left layouts, so the arrow mirrors
    // along with the row.
    arrowImage_->setTransform(CGAffineTransform::rotation(rtl ? std::numbers::pi / 2 : -std::numbers::pi / 2));
    addSubview(searchLabel_);
    addSubview(arrowImage_);
}

// Builds the label's text anew from text_, so a press can change the colour without another
// configure.
void SingleSearchFragmentView::showText(const UIColor& color) {
    setText(*searchLabel_, text_, color, UIFont::systemFont(17), 26, NSTextAlignment::left);
}

void SingleSearchFragmentView::configure(const AppModels::Message& message,
                                         const std::shared_ptr<AppModels::Message::SearchFragment>& fragment) {
    using Status = AppModels::Message::SearchStatus;
    // Stored before the early return below, so a null fragment also clears what a tap would open.
    currentFragment_ = fragment;
    const auto hide = [this] {
        setFlexShown(*this, false);
        canTap_ = false;
        setFlexShown(*arrowImage_, false);
    };
    // With no fragment, filtered content or an unknown status there is nothing to show, so the row
    // gives up its place in the layout.
    if (!fragment || message.displayStatus() == AppModels::MessageStatus::contentFilter ||
        fragment->status == Status::unknown) {
        hide();
        return;
    }
    setFlexShown(*this, true);
    std::string text;
    bool tappable = false, carousel = false, shimmer = false;
    const bool hasResults = fragment->results && !fragment->results->empty();
    switch (fragment->status) {
        case Status::failed:
            text = fragment->content ? *fragment->content : Foundation::localizedString("messageSearchFailed");
            break;
        case Status::finished:
            // A finished search without results reads as failed and can't be tapped, as there is
            // no list to open.
            if (hasResults) {
                text = LocalizedFormat::messageSearchResult(static_cast<std::int64_t>(fragment->results->size()));
                tappable = true;
            } else {
                text = Foundation::localizedString("messageSearchFailed");
            }
            break;
        case Status::wip:
            // The search may still be marked as running after the message has stopped; the
            // message's status wins, and the line shows neither shimmer nor carousel.
            if (message.displayStatus() != AppModels::MessageStatus::wip) {
                text = Foundation::localizedString("messageSearchingStopped");
            } else if (fragment->queries && !fragment->queries->empty()) {
                const auto& queries = *fragment->queries;
                const auto count = static_cast<std::int64_t>(queries.size());
                // The index grows without limit, so it is wrapped here; adding count before the
                // second remainder also handles negative values. With 3 queries, 4 gives 1 and -1
                // gives 2. The branch condition rules out a count of zero.
                const auto index = ((fragment->displayingQueryIndex % count) + count) % count;
                text = LocalizedFormat::messageSearchingWithQuery(queries[static_cast<std::size_t>(index)]->query);
                // A single query has nothing to turn to.
                carousel = count >= 2;
                shimmer = true;
            } else {
                text = Foundation::localizedString("messageSearching2nd");
                shimmer = true;
            }
            break;
        case Status::unknown: break;
    }
    canTap_ = tappable;
    setFlexShown(*arrowImage_, tappable);
    setCarouseling(carousel);
    text_ = text;
    // The row may be reconfigured while held down, so the colour follows the current highlight.
    showText(isHighlighted() ? FragmentColors::pressed() : FragmentColors::text());
    ViewFlexLayout::markDirty(*searchLabel_);
    accessibilityLabel = text_;
    setSweepAnimation(shimmer);
}

void SingleSearchFragmentView::setCarouseling(bool carouseling) {
    const bool changed = carouseling != carouseling_;
    carouseling_ = carouseling;
    // The flag is recorded even where turning is disabled for this view. Returning when nothing
    // changed lets a running task keep its rhythm through repeated configures.
    if (!shouldCarouseling_ || !changed) return;
    if (carouseling_) {
        startCarousel();
    } else {
        carouselTask_.cancel();
    }
}

void SingleSearchFragmentView::startCarousel() {
    // The view holds the task, so a strong pointer in the closure could keep the view alive in a
    // cycle. The view must already be owned by a shared_ptr, or the weak pointer is empty and the
    // first tick returns false.
    std::weak_ptr<UIView> weak = weak_from_this();
    carouselTask_ = CarouselTask::start([weak] {
        auto self = std::static_pointer_cast<SingleSearchFragmentView>(weak.lock());
        if (!self) return false;
        if (self->currentFragment_) ++self->currentFragment_->displayingQueryIndex;
        if (self->onCarouseling_) self->onCarouseling_();
        return true;
    });
}

// Leaves a running shimmer alone when the value is the same. The member hides the free function of
// this name, hence the leading :: in the call.
void SingleSearchFragmentView::setSweepAnimation(bool on) {
    if (on == sweepAnimation_) return;
    sweepAnimation_ = on;
    ::setSweepAnimation(*searchLabel_, on);
}
