/*
 * Lays out a trailing row accessory that shows either a label with an optional chevron, held in a
 * stack, or a spinner. The stack and the spinner are sibling subviews, and setUpdating decides
 * which of them shows. Both are measured whichever is visible, so sizing and layout work from the
 * same numbers in either mode.
 */
#include "src/Pages/Profile/Account/LoadableTextCellAccessoryView.hpp"

#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIStackView.hpp"
#include "src/Pages/Profile/ProfileForwardChevron.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"

#include <algorithm>

namespace {
constexpr UIKit::CGFloat stackSpacing = 8;
}

LoadableTextCellAccessoryView::LoadableTextCellAccessoryView(bool showsChevron)
    : label_(UIKit::UILabel::make()),
      chevron_(std::make_shared<ProfileForwardChevron>()),
      activityIndicator_(UIKit::UIActivityIndicatorView::make(UIKit::UIActivityIndicatorViewStyle::medium)),
      stackView_(std::make_shared<UIKit::UIStackView>()),
      showsChevron_(showsChevron) {
    label_->setContentHuggingPriority(250, UIKit::UILayoutConstraintAxis::horizontal);
    label_->setTextColor(ProfileStyle::secondaryText());
    stackView_->setAxis(UIKit::UILayoutConstraintAxis::horizontal);
    stackView_->setSpacing(stackSpacing);
    stackView_->setAlignment(UIKit::UIStackViewAlignment::center);
    stackView_->addArrangedSubview(label_);
    if (showsChevron_) stackView_->addArrangedSubview(chevron_);
    addSubview(stackView_);
    addSubview(activityIndicator_);
}

void LoadableTextCellAccessoryView::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    label_->setText(text_.value_or(""));
    label_->sizeToFit();
    // The view sizes itself to the new text here, and the layout pass then places the stack and
    // the spinner against the new trailing edge.
    setBounds({{0, 0}, intrinsicContentSize()});
    setNeedsLayout();
}

void LoadableTextCellAccessoryView::setUpdating(bool updating) {
    isUpdating_ = updating;
    if (updating) {
        // The spinner lies outside the stack, so hiding the stack takes away text and chevron
        // together and leaves the spinner visible.
        stackView_->setHidden(true);
        activityIndicator_->startAnimating();
    } else {
        activityIndicator_->stopAnimating();
        stackView_->setHidden(false);
    }
}

UIKit::CGSize LoadableTextCellAccessoryView::stackSize() const {
    auto size = label_->text().empty() ? UIKit::CGSize{0, 0} : label_->sizeThatFits({0, 0});
    if (showsChevron_) {
        const auto arrow = chevron_->sizeThatFits({0, 0});
        // The gap counts only when there is text: a 40 wide label with an 8 wide arrow gives 40 +
        // 8 + 8 = 56, an empty label gives just 8.
        size.width += (size.width > 0 ? stackSpacing : 0) + arrow.width;
        size.height = std::max(size.height, arrow.height);
    }
    return size;
}

UIKit::CGSize LoadableTextCellAccessoryView::intrinsicContentSize() const {
    const auto stack = stackSize();
    const auto spinner = activityIndicator_->intrinsicContentSize();
    // Taking the larger of the two keeps the size unchanged when the spinner replaces the text.
    return {std::max(stack.width, spinner.width), std::max(stack.height, spinner.height)};
}

void LoadableTextCellAccessoryView::layoutSubviews() {
    UIKit::UIView::layoutSubviews();
    // Both hug the trailing edge, centred vertically.
    const auto bounds = this->bounds();
    const auto stack = stackSize();
    stackView_->setFrame(
        {bounds.maxX() - stack.width, bounds.midY() - stack.height / 2, stack.width, stack.height});
    const auto spinner = activityIndicator_->intrinsicContentSize();
    activityIndicator_->setFrame(
        {bounds.maxX() - spinner.width, bounds.midY() - spinner.height / 2, spinner.width, spinner.height});
}
