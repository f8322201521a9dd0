/*
 * Lays out a user's prompt and files for a share image, with a bubble sized to its text. configure
 * fills the views and measures the prompt on one unlimited line; prepareLayout then turns that
 * measurement and the image's width into fixed widths. It therefore has to run after configure,
 * and again when the prompt or the width changes.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/ShareUserMessageView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

namespace {
constexpr UIKit::CGFloat kShareLeading = 72;
constexpr UIKit::CGFloat kShareTrailing = 32;
}  // namespace

ShareUserMessageView::ShareUserMessageView() {
    setupViews();
}

void ShareUserMessageView::setupViews() {
    using namespace Layout;
    using UIKit::ViewFlexLayout;
    // The paddings are physical left and right, so they are swapped by hand: the wide 72 point
    // margin is on the left in left-to-right layouts and on the right otherwise.
    const bool rtl = isRightToLeftLayout();
    ViewFlexLayout::of(*this).direction(FlexDirection::column).paddingTop(12).paddingBottom(12).gap(6);
    ViewFlexLayout::of(*bubbleWrapper_)
        .direction(rtl ? FlexDirection::row : FlexDirection::rowReverse)
        .paddingLeft(rtl ? kShareTrailing : kShareLeading)
        .paddingRight(rtl ? kShareLeading : kShareTrailing);
    ViewFlexLayout::of(*bubbleView_)
        .minWidth(UserMessageView::bubbleCorner * 2 + 8)
        .direction(FlexDirection::column)
        .alignItems(FlexAlign::center)
        .shrink(1);
    // The side margins add up to 32 points, the same 32 that prepareLayout adds around the text
    // and takes off again.
    ViewFlexLayout::of(*requestFragmentView_).marginTop(10).marginLeft(16).marginBottom(10).marginRight(16);
    bubbleView_->addSubview(requestFragmentView_);
    bubbleWrapper_->addSubview(bubbleView_);
    addSubview(fileView_);
    addSubview(unpreviewableFileView_);
    addSubview(bubbleWrapper_);
    setFlexShown(*fileView_, false);
}

void ShareUserMessageView::configure(const std::shared_ptr<AppModels::Message>& message) {
    currentMessage_ = message;
    const auto request = AppModels::Message::Fragment::firstRequest(message->fragments);
    const std::string prompt = request ? request->content : std::string();
    const bool hasFiles = message->files && !message->files->empty();
    // The bubble goes only when files stand in for the prompt; an empty prompt without files keeps
    // it, so the row is not blank.
    bubbleHidden_ = prompt.empty() && hasFiles;
    setFlexShown(*bubbleWrapper_, !bubbleHidden_);
    // As in the live row: the files keep 6 more points above the bubble, none without it.
    UIKit::ViewFlexLayout::of(*fileView_).marginBottom(bubbleHidden_ ? 0 : 6);
    UIKit::ViewFlexLayout::of(*unpreviewableFileView_).marginBottom(bubbleHidden_ ? 0 : 6);
    const bool placeholder = UnpreviewableFileRow::standsFor(*message);
    setFlexShown(*unpreviewableFileView_, placeholder);
    // The placeholder and the file view exclude each other, so the file view is updated only when
    // no placeholder stands for the files.
    if (placeholder)
        setFlexShown(*fileView_, false);
    else
        fileView_->update(*message, false);
    // Without a request an empty one is configured, which replaces the text of an earlier message.
    requestFragmentView_->configure(request ? *request : AppModels::Message::RequestFragment(1, ""));
    auto measure = UIKit::UILabel::make();
    measure->setFont(UIKit::UIFont::systemFont(requestFragmentView_->fontSize()));
    measure->setText(prompt);
    // Rounded up plus one spare point, so that fractions do not force a wrap: a measured 100.2
    // becomes 102. An empty prompt counts as 0.
    promptWidth_ = prompt.empty() ? 0 : std::ceil(measure->sizeThatFits({1e6, 1e6}).width) + 1;
    UIKit::ViewFlexLayout::markDirty(*requestFragmentView_);
}

// Expects the full width of the view, side margins included.
void ShareUserMessageView::prepareLayout(UIKit::CGFloat width) {
    const UIKit::CGFloat least = UserMessageView::bubbleCorner * 2 + 8;
    const UIKit::CGFloat available = std::max<UIKit::CGFloat>(0, width - kShareLeading - kShareTrailing);
    // The upper bound is never below the lower one, as std::clamp requires, even when a narrow
    // width leaves no room. At width 375 there are 271 points available: a prompt of 102 gives a
    // bubble of 134, while one of 400 is held to 271 and wraps within 239, provided the least
    // width is smaller than these.
    const UIKit::CGFloat bubble =
        std::clamp<UIKit::CGFloat>(promptWidth_ + 32, least, std::max(available, least));
    UIKit::ViewFlexLayout::of(*bubbleView_).width(bubble);
    UIKit::ViewFlexLayout::of(*requestFragmentView_).width(bubble - 32);
}
