#include "src/Pages/Session/SessionMessage/MessageList/Cell/ShareAgentMessageCell.hpp"

#include <algorithm>

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"

namespace {
constexpr UIKit::CGFloat kShareAgentMaxWidth = 768;
}  // namespace

ShareAgentMessageCell::ShareAgentMessageCell() {
    using namespace Layout;
    UIKit::ViewFlexLayout::of(contentView()).direction(FlexDirection::column).alignItems(FlexAlign::center);
    contentView().setBackgroundColor(MessageListColors::rowBackground());
    contentView().addSubview(innerView_);
}

UIKit::CGSize ShareAgentMessageCell::sizeThatFits(UIKit::CGSize size) const {
    auto& self = const_cast<ShareAgentMessageCell&>(*this);
    UIKit::ViewFlexLayout::of(*innerView_).width(std::min(size.width, kShareAgentMaxWidth));
    self.contentView().setFrame({0, 0, size.width, 0});
    if (self.needLayout) {
        UIKit::ViewFlexLayout::layout(self.contentView(), Layout::FlexLayoutMode::adjustHeight);
        self.needLayout = false;
    }
    return {size.width, innerView_->frame().size.height};
}

void ShareAgentMessageCell::layoutSubviews() {
    UIKit::UITableViewCell::layoutSubviews();
    UIKit::ViewFlexLayout::of(*innerView_).width(std::min(bounds().size.width, kShareAgentMaxWidth));
    contentView().setFrame(bounds());
    UIKit::ViewFlexLayout::layout(contentView(), Layout::FlexLayoutMode::fitContainer);
    innerView_->layoutIfNeeded();
}
