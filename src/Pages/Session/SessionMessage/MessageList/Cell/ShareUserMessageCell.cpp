/*
 * Lays out a shared prompt in a centred column at most 768 wide. Call configure first, then
 * measure: configure raises needLayout, the measure consumes it, and layoutSubviews fits the
 * column to the final bounds.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/ShareUserMessageCell.hpp"

#include <algorithm>

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"

namespace {
constexpr UIKit::CGFloat kShareUserMaxWidth = 768;
}  // namespace

ShareUserMessageCell::ShareUserMessageCell() {
    using namespace Layout;
    UIKit::ViewFlexLayout::of(contentView()).direction(FlexDirection::column).alignItems(FlexAlign::center);
    contentView().setBackgroundColor(MessageListColors::rowBackground());
    contentView().addSubview(shareRoot_);
}

void ShareUserMessageCell::configure(const std::shared_ptr<AppModels::Message>& message) {
    shareRoot_->configure(message);
    needLayout = true;
}

// Only the first measure after configure runs the layout; later ones return the frame already set.
// An offered width of 1000 gives the prompt min(1000, 768) = 768.
UIKit::CGSize ShareUserMessageCell::sizeThatFits(UIKit::CGSize size) const {
    auto& self = const_cast<ShareUserMessageCell&>(*this);
    const auto width = std::min(size.width, kShareUserMaxWidth);
    UIKit::ViewFlexLayout::of(*shareRoot_).width(width);
    // The view is given its width before the column is laid out, here and in layoutSubviews, so
    // both passes work from the same limit.
    shareRoot_->prepareLayout(width);
    self.contentView().setFrame({0, 0, size.width, 0});
    if (self.needLayout) {
        UIKit::ViewFlexLayout::layout(self.contentView(), Layout::FlexLayoutMode::adjustHeight);
        self.needLayout = false;
    }
    return shareRoot_->frame().size;
}

void ShareUserMessageCell::layoutSubviews() {
    UIKit::UITableViewCell::layoutSubviews();
    const auto width = std::min(bounds().size.width, kShareUserMaxWidth);
    UIKit::ViewFlexLayout::of(*shareRoot_).width(width);
    shareRoot_->prepareLayout(width);
    contentView().setFrame(bounds());
    UIKit::ViewFlexLayout::layout(contentView(), Layout::FlexLayoutMode::fitContainer);
}
