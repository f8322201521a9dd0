#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"

#include <limits>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"

using namespace UIKit;

VTButton::IconTitleConfig::IconTitleConfig(std::string titleText, UIColor color, UIFontPtr font, int numberOfLines)
    : title(std::move(titleText)),
      titleColor(std::move(color)),
      baseFont(std::move(font)),
      lb_(UILabel::make()),
      contentView_(AutoStackLayout::make(AutoStackLayout::Direction::horizontal)) {
    lb_->setTextAlignment(NSTextAlignment::center);
    lb_->setNumberOfLines(numberOfLines);
    lb_->setContentHuggingPriority(1000, UILayoutConstraintAxis::horizontal);
    lb_->setContentCompressionResistancePriority(1000, UILayoutConstraintAxis::horizontal);
    NSAttributes attributes;
    attributes.foregroundColor = titleColor;
    attributes.font = baseFont;
    lb_->setAttributedText(NSAttributedString(title, attributes));
}

void VTButton::IconTitleConfig::attach(VTButton& button) {
    contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    button.addSubview(contentView_);
    if (image) {
        contentView_->addStackSubview(image->first, AutoStackLayout::Alignment::center())
            .setLastSubviewSize(image->second)
            .addPadding(iconPadding);
    }
    contentView_->addStackSubview(lb_, AutoStackLayout::Alignment::center()).insetLastSubviewAcrossAxis(0);
    contentView_->pinLastSubviewToEnd();
    contentView_->setUserInteractionEnabled(false);
    NSLayoutConstraint::activate({
        contentView_->centerXAnchor().constraintEqualTo(button.centerXAnchor()),
        contentView_->centerYAnchor().constraintEqualTo(button.centerYAnchor()),
        contentView_->widthAnchor().constraintLessThanOrEqualTo(button.widthAnchor(), -(inset.left + inset.right)),
        contentView_->heightAnchor().constraintLessThanOrEqualTo(button.heightAnchor(), -(inset.top + inset.bottom)),
    });
    contentView_->setContentHuggingPriority(1000, UILayoutConstraintAxis::horizontal);
    bindDisable(button, contentView_);
    attachSpinner(button, contentView_);
}

void VTButton::IconTitleConfig::rebuildContent() {
    contentView_->removeAllStackSubviews();
    if (image) contentView_->addStackSubview(image->first, AutoStackLayout::Alignment::center()).setLastSubviewSize(image->second);
    if (showLable) {
        contentView_->addPadding(iconPadding);
        contentView_->addStackSubview(lb_, AutoStackLayout::Alignment::center()).insetLastSubviewAcrossAxis(0);
    }
    contentView_->pinLastSubviewToEnd();
}

void VTButton::IconTitleConfig::layoutSubviews(VTButton& button) {
    if (!hideLabelIfCompact || !showLable || lb_->numberOfLines() != 1) return;
    const auto width = intrinsicContentSize()->width;
    if (width - button.bounds().width() > 1) {
        showLable = false;
        rebuildContent();
        button.invalidateIntrinsicContentSize();
    }
}

std::optional<CGSize> VTButton::IconTitleConfig::intrinsicContentSize() const {
    CGSize size = image ? CGSize{image->second.width + iconPadding, image->second.height} : CGSize{};
    if (showLable) {
        constexpr CGFloat unlimited = std::numeric_limits<CGFloat>::max();
        const CGSize label = lb_->sizeThatFits({unlimited, unlimited});
        size.width += label.width;
        size.height = std::max(size.height, label.height);
    }
    return CGSize{size.width + inset.left + inset.right, size.height + inset.top + inset.bottom};
}

std::optional<CGSize> VTButton::IconTitleConfig::sizeThatFits(CGSize proposed, const VTButton&) const {
    CGFloat available = proposed.width - inset.left - inset.right;
    if (image) available -= iconPadding + image->second.width;
    const CGFloat labelHeight = lb_->sizeThatFits({available, std::numeric_limits<CGFloat>::max()}).height;
    const CGFloat iconHeight = image ? image->second.height : 0;
    return CGSize{proposed.width, std::max(labelHeight, iconHeight) + inset.top + inset.bottom};
}
