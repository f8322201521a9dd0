/*
 * Shows a run of opened pages as one timeline row. The row view merges the run, sets the icon's
 * phase and passes the merged fragment to the content view, whose configure chooses the text, the
 * icons and whether the line turns through several sites. While it turns, a task raises a counter
 * kept on the message and calls onCarouseling_. The task doesn't touch the label itself: the next
 * site shows only once configure runs again and reads the counter.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolOpenFragmentView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ReferenceResolution.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;
using AppModels::Message;
using MergedOpen = AppModels::Message::MergedOpenFragment;

namespace {

// An empty site name counts as missing, and the page's URL is used in its place.
std::string siteNameOf(const Message::SearchResult& result) {
    if (result.siteName && !result.siteName->empty()) return *result.siteName;
    return result.url.absoluteString();
}

}  // namespace

ToolOpenFragmentContentView::ToolOpenFragmentContentView(OnTap onTap, std::function<void()> onCarouseling)
    : buttonWrapper_(VTButton::make()),
      labelView_(UILabel::make()),
      iconsView_(std::make_shared<CiteIconsView>()),
      onCarouseling_(std::move(onCarouseling)),
      onTapFragment_(std::move(onTap)) {
    // Label and icons lie on top of the button; with interaction off, touches on them go to the
    // button.
    labelView_->setUserInteractionEnabled(false);
    iconsView_->setUserInteractionEnabled(false);
    // The button is this view's own subview: it never outlives it.
    buttonWrapper_->setOnTap([this] {
        // The tap reports what the last configure stored, and does nothing before the first one.
        if (!currentFragment_ || !onTapFragment_) return;
        onTapFragment_(currentSessionId_.value_or(std::string()), *currentFragment_);
    });
    ViewFlexLayout::of(*this).direction(flexRowDirection()).height(24);
    ViewFlexLayout::of(*buttonWrapper_).direction(flexRowDirection()).shrink(1).gap(4).alignItems(
        Layout::FlexAlign::center);
    ViewFlexLayout::of(*labelView_).shrink(1);
    ViewFlexLayout::of(*iconsView_);
    setFlexShown(*iconsView_, false);
    buttonWrapper_->addSubview(labelView_);
    buttonWrapper_->addSubview(iconsView_);
    addSubview(buttonWrapper_);
}

void ToolOpenFragmentContentView::setLabelText(const std::string& text) {
    if (text == labelText_) return;
    labelText_ = text;
    setText(*labelView_, labelText_, FragmentColors::text(), UIFont::systemFont(15), 24, NSTextAlignment::natural);
    ViewFlexLayout::markDirty(*labelView_);
}

// Gives the line for pages being opened: the base text, alone or followed by a site name. carousel
// is set to true when there are several sites and is otherwise left as it was, so the caller must
// start it at false.
std::string ToolOpenFragmentContentView::openingText(Message& message, const MergedOpen& fragment,
                                                     bool& carousel) const {
    std::vector<const Message::SearchResult*> results;
    // Opens without a result have no site to name, so the carousel's count and index run over the
    // others only. The pointers refer into the run's own fragments and are used only within this
    // call.
    for (const auto& open : fragment.rawOpens) {
        if (open && open->result) results.push_back(&*open->result);
    }
    const auto base = Foundation::localizedString("mergeToolOpen");
    // A site is named only while the answer is being written; after that the base text stands
    // alone.
    if (results.empty() || message.displayStatus() != AppModels::MessageStatus::wip) return base;
    if (results.size() == 1) return base + " " + siteNameOf(*results.front());
    carousel = true;
    const auto count = static_cast<std::int64_t>(results.size());
    // The carousel index is the message's: a rebuilt run or a reused row goes on where it stood.
    const auto stored = message.clientStatus.displayOpenResultIndex(fragment.id);
    // The remainder keeps the sign of the stored number, so the count is added once. With 3 sites,
    // 7 gives 1, and -1 gives -1 + 3 = 2. The count is at least 2 here, so there is no division by
    // zero.
    const auto index = ((stored % count) + count) % count;
    return base + " " + siteNameOf(*results[static_cast<std::size_t>(index)]);
}

void ToolOpenFragmentContentView::configure(const std::string& sessionId, const std::shared_ptr<Message>& message,
                                            const MergedOpen& fragment) {
    // Kept even when the text stays the same, so that a tap reports the newest run.
    currentSessionId_ = sessionId;
    currentFragment_ = fragment;
    bool carousel = false;
    bool iconsShown = false;
    std::string text;
    std::vector<std::optional<Foundation::URL>> icons;
    using Case = MergedOpen::Status::Case;
    switch (fragment.status.kind) {
        case Case::failed:
            text = fragment.content && !fragment.content->empty() ? *fragment.content
                                                                   : Foundation::localizedString("mergeToolOpenFail");
            break;
        case Case::wip:
            if (message) text = openingText(*message, fragment, carousel);
            break;
        case Case::finished: {
            std::vector<Message::SearchResult> read;
            bool unresolved = false;
            for (const auto& open : fragment.rawOpens) {
                // Only opens that finished themselves count as read, whatever the status of the
                // whole run.
                if (!open || open->status != Message::ToolOpenFragment::Status::finished) continue;
                if (open->result) {
                    read.push_back(*open->result);
                } else if (open->reference && message) {
                    // An open without its own result may refer to one by reference, which is
                    // looked up through the message.
                    const auto target = resolveReferenceTarget(*open->reference, *message, sessionId, open->id);
                    const auto shown = target ? target->referenceType() : std::nullopt;
                    if (shown && shown->result()) {
                        read.push_back(*shown->result());
                    } else {
                        unresolved = true;
                    }
                } else {
                    if (message) reportReferenceError(sessionId, *message, open->id, ReferenceErrorReason::nullReference);
                    unresolved = true;
                }
            }
            if (read.empty()) {
                // Unresolved opens matter only when no page could be read. With three finished
                // opens of which two resolve, the line counts 2 pages and shows two icons, and the
                // third is left out.
                text = unresolved && message ? openingText(*message, fragment, carousel)
                                             : Foundation::localizedString("mergeToolOpen");
            } else {
                text = read.size() == 1 ? Foundation::localizedString("mergeToolOpenResult")
                                        : LocalizedFormat::mergeToolOpenResults(static_cast<std::int64_t>(read.size()));
                iconsShown = true;
                for (const auto& page : read) icons.push_back(page.siteIcon);
            }
            break;
        }
    }
    setLabelText(text);
    // A hidden icon view keeps its old URLs; they are replaced before it is shown again.
    if (iconsShown) iconsView_->setIconURLs(icons);
    setFlexShown(*iconsView_, iconsShown);
    accessibilityLabel = text;

    // Only a change starts or cancels the task. Repeated calls during a streaming answer leave a
    // running carousel alone, so its rhythm isn't reset each time.
    if (carousel == carouseling_) return;
    carouseling_ = carousel;
    if (carouseling_) {
        startCarousel(message, fragment.id);
    } else {
        carouselingTask_.cancel();
    }
}

// The view holds the task, so the step refers to view and message weakly and keeps neither alive.
// Once the view is gone the step returns false.
void ToolOpenFragmentContentView::startCarousel(const std::shared_ptr<Message>& message, std::int64_t fragmentId) {
    std::weak_ptr<UIView> weakView = weak_from_this();
    std::weak_ptr<Message> weakMessage = message;
    carouselingTask_ = CarouselTask::start([weakView, weakMessage, fragmentId] {
        auto view = std::static_pointer_cast<ToolOpenFragmentContentView>(weakView.lock());
        if (!view) return false;
        // The counter only goes up here; openingText wraps it to the number of sites, which may
        // grow in the meantime.
        if (auto owner = weakMessage.lock()) ++owner->clientStatus.displayOpenResultIndexMap[fragmentId];
        // Called after the counter is raised, so a configure made from the callback already reads
        // the next site.
        if (view->onCarouseling_) view->onCarouseling_();
        return true;
    });
}

void ToolOpenFragmentView::configure(const std::string& sessionId, bool isFirstChild, bool isLastChild,
                                     const std::shared_ptr<Message>& message,
                                     const std::vector<std::shared_ptr<Message::ToolOpenFragment>>& opens) {
    const auto merged = MergedOpen::merging(opens);
    if (!merged) {
        setFlexShown(*this, false);
        return;
    }
    setFlexShown(*this, true);
    using Phase = ToolCallType::OpenPhase;
    using Case = MergedOpen::Status::Case;
    // Every status other than wip and failed is shown as opened.
    const Phase phase = merged->status.kind == Case::wip      ? Phase::opening
                        : merged->status.kind == Case::failed ? Phase::failed
                                                              : Phase::opened;
    update(ToolCallType::open(phase), isFirstChild, isLastChild);
    wrapped()->configure(sessionId, message, *merged);
}
