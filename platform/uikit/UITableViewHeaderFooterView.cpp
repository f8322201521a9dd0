/*
 * Builds a section header or footer as a content view with an optional small grey label, made on
 * first request and given its frame at the next layout.
 */
#include "platform/uikit/UITableViewHeaderFooterView.hpp"

namespace UIKit {

UITableViewHeaderFooterView::UITableViewHeaderFooterView(std::string reuseIdentifier)
    : UIView(CGRect{0, 0, 320, 28}), reuseIdentifier_(std::move(reuseIdentifier)) {
    contentView_ = UIView::make({0, 0, 320, 28});
    addSubview(contentView_);
}

UILabel& UITableViewHeaderFooterView::textLabel() {
    if (!textLabel_) {
        textLabel_ = UILabel::make();
        textLabel_->setFont(UIFont::systemFont(13));
        textLabel_->setTextColor(UIColor::secondaryLabel());
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return *textLabel_;
}

void UITableViewHeaderFooterView::layoutSubviews() {
    contentView_->setFrame({{0, 0}, bounds().size});
    // Leaves 16 on each side: a width of 320 gives the label 288, and widths under 32 give 0.
    if (textLabel_) textLabel_->setFrame({16, 0, std::max<CGFloat>(0, bounds().size.width - 32), bounds().size.height});
    UIView::layoutSubviews();
}

}  // namespace UIKit
