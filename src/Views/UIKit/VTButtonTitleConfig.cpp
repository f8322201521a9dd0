#include "src/Views/UIKit/VTButtonTitleConfig.hpp"

#include "platform/uikit/UILabel.hpp"

using namespace UIKit;

VTButton::TitleConfig::TitleConfig() : titleLb_(UILabel::make()) {
    titleLb_->setUserInteractionEnabled(false);
    titleLb_->setContentHuggingPriority(1000, UILayoutConstraintAxis::vertical);
    titleLb_->setContentCompressionResistancePriority(1000, UILayoutConstraintAxis::horizontal);
    titleLb_->setNumberOfLines(1);
    titleLb_->setTextAlignment(NSTextAlignment::center);
}

VTButton::TitleConfig::TitleConfig(const NSAttributedString& attributedTitle) : TitleConfig() {
    titleLb_->setAttributedText(attributedTitle);
}

VTButton::TitleConfig::TitleConfig(const Combine::Publisher<NSAttributedString>& attributedTitles) : TitleConfig() {
    std::weak_ptr<UILabel> label = titleLb_;
    titleListener_ = attributedTitles.sink([label](const NSAttributedString& title) {
        if (auto l = label.lock()) l->setAttributedText(title);
    });
}

void VTButton::TitleConfig::receiveAttributedTitle(const NSAttributedString& title) { titleLb_->setAttributedText(title); }

void VTButton::TitleConfig::attach(VTButton& button) {
    titleLb_->setUserInteractionEnabled(false);
    titleLb_->setTranslatesAutoresizingMaskIntoConstraints(false);
    button.addSubview(titleLb_);
    NSLayoutConstraint::activate({
        titleLb_->centerXAnchor().constraintEqualTo(button.centerXAnchor()),
        titleLb_->centerYAnchor().constraintEqualTo(button.centerYAnchor()),
    });
    if (!inset) {
        NSLayoutConstraint::activate({
            titleLb_->topAnchor().constraintGreaterThanOrEqualTo(button.topAnchor())->withPriority(750),
            titleLb_->leadingAnchor().constraintGreaterThanOrEqualTo(button.leadingAnchor())->withPriority(750),
            titleLb_->bottomAnchor().constraintLessThanOrEqualTo(button.bottomAnchor())->withPriority(750),
            titleLb_->trailingAnchor().constraintLessThanOrEqualTo(button.trailingAnchor())->withPriority(750),
        });
    } else {
        NSLayoutConstraint::activate({
            titleLb_->topAnchor().constraintEqualTo(button.topAnchor(), inset->top),
            titleLb_->leadingAnchor().constraintEqualTo(button.leadingAnchor(), inset->left),
            titleLb_->bottomAnchor().constraintEqualTo(button.bottomAnchor(), -inset->bottom),
            titleLb_->trailingAnchor().constraintEqualTo(button.trailingAnchor(), -inset->right),
        });
    }
    attachSpinner(button, titleLb_);
    bindDisable(button, titleLb_);
}

std::optional<CGSize> VTButton::TitleConfig::intrinsicContentSize() const {
    const CGSize label = titleLb_->intrinsicContentSize();
    const UIEdgeInsets i = inset.value_or(UIEdgeInsets{});
    return CGSize{label.width + i.left + i.right, label.height + i.top + i.bottom};
}

std::optional<CGSize> VTButton::TitleConfig::sizeThatFits(CGSize, const VTButton&) const {
    return intrinsicContentSize();
}
