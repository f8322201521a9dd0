/*
 * Wraps one label in a view that can stand as a bar's title, pinning the label to all four edges
 * so that the view takes the label's size. The constructor builds the label once; updateTextSize
 * then reapplies its font, colour and text, and runs again when the content size category changes.
 */
#include "src/Pages/Profile/ProfileSharedNavigationControllerTitle.hpp"

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"

ProfileSharedNavigationControllerTitle::ProfileSharedNavigationControllerTitle(std::string text)
    : text_(std::move(text)), label_(UIKit::UILabel::make()) {
    addSubview(label_);
    label_->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({
        label_->topAnchor().constraintEqualTo(topAnchor()),
        label_->bottomAnchor().constraintEqualTo(bottomAnchor()),
        label_->leadingAnchor().constraintEqualTo(leadingAnchor()),
        label_->trailingAnchor().constraintEqualTo(trailingAnchor()),
    });
    updateTextSize();
}

void ProfileSharedNavigationControllerTitle::updateTextSize() {
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    const auto& style = ProfileStyle::navigationTitle();
    label_->setFont(UIKit::UIFont::systemFont(style.fontSize(category), UIKit::UIFontWeightMedium));
    label_->setTextColor(ProfileStyle::primaryText());
    label_->setTextAlignment(UIKit::NSTextAlignment::center);
    label_->setText(text_);
    // The new font can change the label's size, so the bar has to ask for this view's size again.
    invalidateIntrinsicContentSize();
}
