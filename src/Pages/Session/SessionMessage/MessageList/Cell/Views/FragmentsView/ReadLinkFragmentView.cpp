/*
 * Shows one line of text whose wording and shimmer follow a single flag. Configuring turns the
 * message's display status into that flag, and the setter updates label, animation and layout
 * together when it changes.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ReadLinkFragmentView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

ReadLinkFragmentView::ReadLinkFragmentView() : label_(UILabel::make()) {
    label_->setFont(UIFont::systemFont(17));
    // This text must match the initial false of isWip_: setIsWip(false) on a new view returns
    // early and would not set it.
    label_->setText(Foundation::localizedString("messageThinkStopped"));
    label_->setTextAlignment(NSTextAlignment::natural);
    label_->setTextColor(FragmentColors::text());
    label_->setNumberOfLines(1);
    ViewFlexLayout::of(*this).direction(flexRowDirection()).height(26);
    ViewFlexLayout::of(*label_).shrink(1);
    addSubview(label_);
}

void ReadLinkFragmentView::setIsWip(bool isWip) {
    if (isWip == isWip_) return;
    isWip_ = isWip;
    label_->setText(Foundation::localizedString(isWip_ ? "messageReadingLink" : "messageThinkStopped"));
    setSweepAnimation(*label_, isWip_);
    // The two texts differ in width, so the label has to be measured again.
    ViewFlexLayout::markDirty(*label_);
}

void ReadLinkFragmentView::configure(const AppModels::Message& message) {
    setIsWip(message.displayStatus() == AppModels::MessageStatus::wip);
}
