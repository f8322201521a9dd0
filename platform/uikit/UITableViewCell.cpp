#include "platform/uikit/UITableViewCell.hpp"

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIScreen.hpp"

namespace UIKit {

UITableViewCell::UITableViewCell(UITableViewCellStyle, std::string reuseIdentifier)
    : UIView(CGRect{0, 0, 320, 44}), reuseIdentifier_(std::move(reuseIdentifier)) {
    contentView_ = UIView::make({0, 0, 320, 44});
    addSubview(contentView_);
    setBackgroundColor(UIColor::systemBackground());
}

UILabel& UITableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = UILabel::make();
        textLabel_->setFont(UIFont::systemFont(17));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return *textLabel_;
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void UITableViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    if (selectedBackgroundView_) insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    updateBackgrounds();
}

void UITableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateBackgrounds();
}

void UITableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateBackgrounds();
}

void UITableViewCell::updateBackgrounds() {
    const bool on = (selected_ || highlighted_) && selectionStyle != UITableViewCellSelectionStyle::none;
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setHidden(!on);
        return;
    }
    // The standard grey of a pressed row.
    if (on && !defaultSelectedBackground_) {
        defaultSelectedBackground_ = UIView::make();
        defaultSelectedBackground_->setBackgroundColor(UIColor::dynamic(UIColor::fromHex(0xD1D1D6), UIColor::fromHex(0x3A3A3C)));
        insertSubview(defaultSelectedBackground_, backgroundView_ ? 1 : 0);
        setNeedsLayout();
    }
    if (defaultSelectedBackground_) defaultSelectedBackground_->setHidden(!on);
}

void UITableViewCell::layoutSubviews() {
    const CGRect b{{0, 0}, bounds().size};
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    if (defaultSelectedBackground_) defaultSelectedBackground_->setFrame(b);
    if (textLabel_) textLabel_->setFrame({16, 0, std::max<CGFloat>(0, b.size.width - 32), b.size.height});
    UIView::layoutSubviews();
}

CGSize UITableViewCell::sizeThatFits(CGSize size) const {
    if (textLabel_ && contentView_->subviews().size() == 1) {
        const CGSize s = textLabel_->sizeThatFits({size.width - 32, 0});
        return {size.width, std::max<CGFloat>(44, s.height + 22)};
    }
    return {size.width, 44};
}

void UITableViewCell::draw(CGContext& context, const CGRect&) const {
    if (!drawsSeparator_) return;
    const CGFloat h = 1 / UIScreen::main().scale();
    const CGRect b = bounds();
    context.setFillColor(UIColor::separator().cgColor(traitCollection()));
    context.fill({b.minX() + separatorInset.left, b.maxY() - h,
                  std::max<CGFloat>(0, b.width() - separatorInset.left - separatorInset.right), h});
}

}  // namespace UIKit
