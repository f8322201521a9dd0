/*
 * Draws one selectable reason and reports taps on it. The constructor sets what stays fixed, such
 * as the tap handler, padding, height and corners, while updateAppearance redoes what depends on
 * the selection. Setting the selection merely stores the flag, so the caller has to call
 * updateAppearance for it to show.
 */
#include "src/Views/UIKit/FeedbackBadView/FeedbackTagView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/foundation/TapGesture.hpp"

namespace {

constexpr UIKit::CGFloat tagHeight = 36;

UIKit::UIFontPtr tagFont() {
    return UIKit::UIFont::systemFont(14, UIKit::UIFontWeightMedium);
}

}  // namespace

FeedbackTagView::FeedbackTagView(FeedbackTag tag, std::function<void()> onTap)
    : feedbackTag_(tag), label_(UIKit::UILabel::make()) {
    addTapGesture(*this, std::move(onTap));
    // Shares the height one text line leaves equally between top and bottom: a 17-point line would
    // give (36 - 17) / 2 = 9.5 points each.
    const auto vertical = (tagHeight - tagFont()->lineHeight()) / 2;
    auto& flex = UIKit::ViewFlexLayout::of(*this);
    flex.padding(vertical, 12, vertical, 12).height(tagHeight);
    addSubview(label_);
    (void)UIKit::ViewFlexLayout::of(*label_);
    layer()->cornerRadius = 12;
    updateAppearance();
}

void FeedbackTagView::updateAppearance() {
    const auto font = tagFont();
    UIKit::NSParagraphStyle paragraph;
    // Equal minimum and maximum pin the line to the height the padding was computed from.
    paragraph.minimumLineHeight = font->lineHeight();
    paragraph.maximumLineHeight = font->lineHeight();
    paragraph.alignment = UIKit::NSTextAlignment::center;
    paragraph.lineBreakMode = label_->lineBreakMode();
    UIKit::NSAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = paragraph;
    attributes.foregroundColor =
        isSelected_ ? feedbackSheetColor(0x426EFE, 0x6799FE) : feedbackSheetColor(0x545557, 0xE5E5E5);
    label_->setAttributedText(UIKit::NSAttributedString(
        Foundation::localizedString(feedbackTagTitleKey(feedbackTag_)), attributes));
    updateBorder();
    setBackgroundColor(isSelected_ ? feedbackSheetColor(0xEDF3FE, 0x283142) : UIKit::UIColor::clear());
    // The text was just replaced, so the label has to be measured again.
    UIKit::ViewFlexLayout::markDirty(*label_);
}

void FeedbackTagView::updateBorder() {
    layer()->borderWidth = 1;
    layer()->borderColor =
        (isSelected_ ? feedbackSheetColor(0xD3E2FF, 0x33436B) : feedbackSheetColor(0xEDEDED, 0x3C3C3D))
            .cgColor(traitCollection());
}
