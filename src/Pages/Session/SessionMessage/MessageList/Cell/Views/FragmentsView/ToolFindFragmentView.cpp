/*
 * Shows a run of finds as one timeline row. The row view merges the run, hides itself when there
 * is nothing to merge, and otherwise turns the merged status into the icon's phase; the content
 * view then picks the line of text from the same status. Both switch over the status separately,
 * so a new status needs a case in each.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolFindFragmentView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;
using Status = AppModels::Message::ToolFindFragment::Status;

ToolFindFragmentContentView::ToolFindFragmentContentView()
    : labelButton_(VTButton::make()), labelView_(UILabel::make()) {
    ViewFlexLayout::of(*this).direction(flexRowDirection()).height(24).shrink(1).alignItems(Layout::FlexAlign::center);
    ViewFlexLayout::of(*labelButton_).direction(flexRowDirection()).shrink(1);
    ViewFlexLayout::of(*labelView_).width(Layout::FlexLength::percent(100)).height(Layout::FlexLength::percent(100));
    labelButton_->addSubview(labelView_);
    addSubview(labelButton_);
}

void ToolFindFragmentContentView::setLabelText(const std::string& text) {
    // Skips the styling and measuring when the text is the same. labelText_ starts empty, so an
    // empty first text leaves the label untouched.
    if (text == labelText_) return;
    labelText_ = text;
    setText(*labelView_, labelText_, FragmentColors::text(), UIFont::systemFont(15), 24, NSTextAlignment::natural);
    // The layout may still hold the size measured for the old text, so the label is marked to be
    // measured again.
    ViewFlexLayout::markDirty(*labelView_);
}

void ToolFindFragmentContentView::configure(const AppModels::Message::MergedFindFragment& fragment) {
    switch (fragment.status) {
        // A running and a finished find read the same; only the phase given to the icon differs.
        case Status::wip:
        case Status::finished: setLabelText(Foundation::localizedString("mergeToolFind")); break;
        case Status::noResult: setLabelText(Foundation::localizedString("mergeToolFindNoResult")); break;
        case Status::failed:
        // An unknown status is treated as a failure, in the text here and in the icon's phase
        // below.
        case Status::unknown:
            setLabelText(fragment.content ? *fragment.content : Foundation::localizedString("toolFindFailed"));
            break;
    }
    accessibilityLabel = labelText_;
}

void ToolFindFragmentView::configure(bool isFirstChild, bool isLastChild,
                                     const std::vector<std::shared_ptr<AppModels::Message::ToolFindFragment>>& finds) {
    const auto merged = AppModels::Message::MergedFindFragment::merging(finds);
    if (!merged) {
        setFlexShown(*this, false);
        return;
    }
    // Brings back a row that an earlier empty run had hidden.
    setFlexShown(*this, true);
    using Phase = ToolCallType::FindPhase;
    // The starting value covers a status outside the listed cases.
    Phase phase = Phase::failed;
    switch (merged->status) {
        case Status::wip: phase = Phase::finding; break;
        case Status::finished: phase = Phase::found; break;
        case Status::noResult: phase = Phase::notFound; break;
        case Status::failed:
        case Status::unknown: phase = Phase::failed; break;
    }
    update(ToolCallType::find(phase), isFirstChild, isLastChild);
    wrapped()->configure(*merged);
}
