/*
 * Builds a feedback form of tags, a text view and a submit button, and reports its contents
 * through callbacks. make() constructs the view and then calls build(), which connects the
 * delegate and the button and adds the subviews. Edits are copied into text_ as they happen, and
 * commit() hands that copy over with the selected tag. applyLayout() is a separate step that
 * relies on the subviews already being in place.
 */
#include "src/Views/UIKit/FeedbackBadView/FeedbackBadView.hpp"

#include <limits>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILayoutGuide.hpp"

namespace {

UIKit::UIContentSizeCategory currentCategory() {
    // Read afresh on each call, so the title and the layout use the text size in force when they
    // run.
    return Typography::shared().contentSizeCategory.wrappedValue();
}

}  // namespace

const Typography::FontStyle& FeedbackBadView::textStyle() {
    // Built once on first use and shared by all forms, so the returned reference stays valid.
    static const Typography::FontStyle style{{14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},
                                             {23, 24, 25, 26, 27, 29, 33, 38, 44, 52, 60, 66}};
    return style;
}

std::shared_ptr<FeedbackBadView> FeedbackBadView::make(OnCommit onCommit, std::function<void()> onCancel) {
    auto view =
        std::shared_ptr<FeedbackBadView>(new FeedbackBadView(std::move(onCommit), std::move(onCancel)));
    // Cannot move into the constructor: build() calls shared_from_this(), which works only once a
    // shared_ptr owns the view.
    view->build();
    return view;
}

FeedbackBadView::FeedbackBadView(OnCommit onCommit, std::function<void()> onCancel)
    : onCommit_(std::move(onCommit)),
      onCancel_(std::move(onCancel)),
      textView_(std::make_shared<VTFixedLineHeightTextView>(
          textStyle(), UIKit::UIFontWeightRegular, UIKit::UIEdgeInsets{12, 16, 12, 16}, true, true, true)),
      tagsView_(FeedbackTagsView::make()),
      submitButton_(VTButton::make()) {}

void FeedbackBadView::build() {
    const std::weak_ptr<FeedbackBadView> weak = std::static_pointer_cast<FeedbackBadView>(shared_from_this());
    // Makes the form the text view's external delegate, which is how textViewDidChange() and
    // textViewDidEndEditing() get called.
    textView_->delegateProxy()->externalDelegate = std::static_pointer_cast<UIKit::UITextViewDelegate>(
        std::static_pointer_cast<FeedbackBadView>(shared_from_this()));

    applySubmitTitle();
    submitButton_->autoMaxCornerConfig =
        VTButton::AutoMaxCornerConfig{std::numeric_limits<UIKit::CGFloat>::infinity()};
    // The form owns the button, so a strong capture in its tap handler would be a cycle that keeps
    // both alive.
    submitButton_->setOnTap([weak] {
        if (const auto self = weak.lock()) self->commit();
    });

    textView_->setBackgroundColor(feedbackSheetColor(0xF5F5F5, 0x3C3C3D));
    textView_->placeholderText = Foundation::localizedString("messageFeedbackBadPlaceholder");
    textView_->placeholderColor = feedbackSheetColor(0xA2A4A6, 0x8E9094);
    textView_->placeholderAlignment = UIKit::NSTextAlignment::natural;
    // Comes after the placeholder's text, colour and alignment, so that it works with their final
    // values.
    textView_->updatePlaceholder();
    textView_->layer()->cornerRadius = 12;

    addSubview(tagsView_);
    addSubview(textView_);
    addSubview(submitButton_);
}

void FeedbackBadView::applySubmitTitle() {
    const auto category = currentCategory();
    const auto font = UIKit::UIFont::systemFont(textStyle().fontSize(category), UIKit::UIFontWeightMedium);
    const auto lineHeight = textStyle().lineHeightFor(category);
    UIKit::NSParagraphStyle paragraph;
    // Equal minimum and maximum fix the height of the line, whatever the font's own height is.
    paragraph.minimumLineHeight = lineHeight;
    paragraph.maximumLineHeight = lineHeight;
    // For a line height of 26 and a font height of 20 the multiple is 1.3.
    paragraph.lineHeightMultiple = lineHeight / font->lineHeight();
    paragraph.alignment = UIKit::NSTextAlignment::center;
    UIKit::NSAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = paragraph;
    attributes.foregroundColor = UIKit::UIColor::white();
    // Before 16.4 the text system moved a shifted baseline twice as far.
    const UIKit::CGFloat share = UIKit::UIDevice::current().isSystemVersionAtLeast(16, 4) ? 2 : 4;
    // Raises the text towards the middle of the taller line. With the extra height of 6 from 26
    // and 20, the offset is 3 from 16.4 on and 1.5 before.
    attributes.baselineOffset = (lineHeight - font->lineHeight()) / share;

    auto configuration = UIKit::UIButton::Configuration::plain();
    configuration.attributedTitle =
        UIKit::NSAttributedString(Foundation::localizedString("messageFeedbackCommit"), attributes);
    configuration.baseBackgroundColor = feedbackSheetColor(0x426EFE, 0x507BF2);
    configuration.cornerStyle = UIKit::UIButton::Configuration::CornerStyle::fixed;
    configuration.backgroundCornerRadius = 12;
    submitButton_->setConfiguration(std::move(configuration));
}

void FeedbackBadView::commit() {
    // The text is the copy kept by textViewDidChange(), not read from the text view here. Without
    // a callback the tap does nothing.
    if (onCommit_) onCommit_(requestTag(tagsView_->selectedTag()), text_);
}

void FeedbackBadView::textViewDidChange(UIKit::UITextView& textView) {
    text_ = textView.text();
}

void FeedbackBadView::textViewDidEndEditing(UIKit::UITextView&) {
    // The end of editing is what triggers onCancel_; nothing else here calls it.
    if (onCancel_) onCancel_();
}

// Meant to run once per form: the constraints are not kept, so a second call would add another set
// on top of the first.
void FeedbackBadView::applyLayout(bool stickyButton) {
    using UIKit::NSLayoutConstraint;
    // Otherwise the constraints derived from each view's frame would conflict with the ones below.
    for (auto* view :
         {static_cast<UIKit::UIView*>(tagsView_.get()), static_cast<UIKit::UIView*>(textView_.get()),
          static_cast<UIKit::UIView*>(submitButton_.get())})
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    const auto category = currentCategory();
    const auto lineHeight = textStyle().lineHeightFor(category);
    const auto largeLineHeight = textStyle().lineHeightFor(UIKit::UIContentSizeCategory::large);
    // A chain from top to bottom: 8 points, tags, 12 points, text view, 24 points, button. The
    // text view gets no fixed height, so it takes up what the others leave.
    std::vector<UIKit::NSLayoutConstraintPtr> constraints{
        tagsView_->topAnchor().constraintEqualTo(topAnchor(), 8),
        tagsView_->leadingAnchor().constraintEqualTo(leadingAnchor(), 16),
        tagsView_->trailingAnchor().constraintEqualTo(trailingAnchor(), -16),
        textView_->topAnchor().constraintEqualTo(tagsView_->bottomAnchor(), 12),
        textView_->leadingAnchor().constraintEqualTo(leadingAnchor(), 16),
        textView_->trailingAnchor().constraintEqualTo(trailingAnchor(), -16),
        textView_->bottomAnchor().constraintEqualTo(submitButton_->topAnchor(), -24),
        submitButton_->leadingAnchor().constraintEqualTo(leadingAnchor(), 16),
        submitButton_->trailingAnchor().constraintEqualTo(trailingAnchor(), -16),
        submitButton_->heightAnchor().constraintEqualToConstant(50 - largeLineHeight + lineHeight),
    };
    if (stickyButton) {
        // Room for at least one line: the 24 is the text view's top and bottom insets of 12 each.
        constraints.push_back(
            textView_->heightAnchor().constraintGreaterThanOrEqualToConstant(lineHeight + 24));
        auto aboveSafeArea =
            submitButton_->bottomAnchor().constraintEqualTo(safeAreaLayoutGuide().bottomAnchor(), -12);
        // Two optional rules place the button. The weaker one wants it 12 points above the safe
        // area's bottom, the stronger keeps it at least 12 above the keyboard. With the safe area
        // ending at 800 and the keyboard's top at 500, the button's bottom moves from 788 to 488.
        // Both yield to the required minimum height of the text view. The priorities are set
        // before activation because UIKit does not let an active constraint change from required
        // to optional.
        aboveSafeArea->setPriority(500);
        auto aboveKeyboard =
            submitButton_->bottomAnchor().constraintLessThanOrEqualTo(keyboardLayoutGuide().topAnchor(), -12);
        aboveKeyboard->setPriority(750);
        constraints.push_back(aboveSafeArea);
        constraints.push_back(aboveKeyboard);
    } else {
        // Here the chain ends at the form's own bottom edge, and the keyboard plays no part.
        constraints.push_back(submitButton_->bottomAnchor().constraintEqualTo(bottomAnchor(), -12));
    }
    NSLayoutConstraint::activate(constraints);
    // Tags and button hold on to their natural height, so spare height goes to the text view.
    tagsView_->setContentHuggingPriority(1000, UIKit::UILayoutConstraintAxis::vertical);
    submitButton_->setContentHuggingPriority(1000, UIKit::UILayoutConstraintAxis::vertical);
}
