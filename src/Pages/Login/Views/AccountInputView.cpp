/*
 * Builds the login row around one text field, with the placeholder, keyboard and layout chosen by
 * mode. Phone mode adds the area code label and installs fixPhoneNumber() as the field's fix for
 * edits, which leaves the rule itself to ValidationService. Focus requests and touches on the row
 * are handed on to the field.
 */
#include "src/Pages/Login/Views/AccountInputView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/UILabelExtensions.hpp"
#include "src/foundation/ValidationService.hpp"

namespace {

constexpr UIKit::CGFloat accountRowLineHeight = 24;

const char* placeholderKey(AccountInputView::Mode mode) {
    switch (mode) {
        case AccountInputView::Mode::email:
            return "emailPlaceholder";
        case AccountInputView::Mode::phone:
            return "phoneNumberPlaceholder";
        case AccountInputView::Mode::emailOrPhone:
            return "emailPhonePlaceholder";
    }
    // Reached only by a value outside the enumerators; the switch itself covers each mode.
    return "emailPhonePlaceholder";
}

}  // namespace

AccountInputView::AccountInputView(Mode mode)
    : mode_(mode),
      textField_(PlaceholderTextField::make(Foundation::localizedString(placeholderKey(mode)), 16)) {
    auto& field = *textField_;
    switch (mode) {
        case Mode::email:
            field.traits.keyboardType = UIKit::UIKeyboardType::emailAddress;
            field.traits.textContentType = UIKit::UITextContentType::emailAddress;
            break;
        case Mode::phone:
            field.traits.keyboardType = UIKit::UIKeyboardType::numberPad;
            field.traits.textContentType = UIKit::UITextContentType::telephoneNumber;
            break;
        // No content type is set here, since the field may hold either kind.
        case Mode::emailOrPhone:
            field.traits.keyboardType = UIKit::UIKeyboardType::defaultType;
            break;
    }
    addSubview(textField_);
    field.setTranslatesAutoresizingMaskIntoConstraints(false);
    if (mode == Mode::phone) {
        field.autoFixBlock = fixPhoneNumber;
        const auto font = UIKit::UIFont::systemFont(16, UIKit::UIFontWeightMedium);
        areaCodeLabel_ = UIKit::UILabel::make();
        auto attributes = fixedLineHeightAttributes(
            font, accountRowLineHeight, UIKit::NSTextAlignment::center, areaCodeLabel_->lineBreakMode());
        attributes.foregroundColor = Palette::textPrimary();
        areaCodeLabel_->setAttributedText(UIKit::NSAttributedString("+86", attributes));
        // Priority 1000 for both hugging and compression holds the label at its natural width, so
        // the field takes the rest of the row.
        areaCodeLabel_->setContentHuggingPriority(1000, UIKit::UILayoutConstraintAxis::horizontal);
        areaCodeLabel_->setContentCompressionResistancePriority(1000,
                                                                UIKit::UILayoutConstraintAxis::horizontal);
        areaCodeLabel_->isAccessibilityElement = true;
        addSubview(areaCodeLabel_);
        areaCodeLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The label's line is set to 24 points, taller than the font's own. Half of the difference
        // is taken off the baseline: with a font line of 19, (24 - 19) / 2 = 2.5, so the field's
        // baseline sits 2.5 points above the label's.
        const UIKit::CGFloat baselineShift = (accountRowLineHeight - font->lineHeight()) / 2;
        UIKit::NSLayoutConstraint::activate({
            areaCodeLabel_->leadingAnchor().constraintEqualTo(leadingAnchor(), 16),
            areaCodeLabel_->centerYAnchor().constraintEqualTo(centerYAnchor()),
            field.leadingAnchor().constraintEqualTo(areaCodeLabel_->trailingAnchor(), 8),
            field.trailingAnchor().constraintEqualTo(trailingAnchor(), -16),
            field.firstBaselineAnchor().constraintEqualTo(areaCodeLabel_->firstBaselineAnchor(),
                                                          -baselineShift),
        });
    } else {
        UIKit::NSLayoutConstraint::activate({
            field.leadingAnchor().constraintEqualTo(leadingAnchor(), 16),
            field.trailingAnchor().constraintEqualTo(trailingAnchor(), -16),
            field.centerYAnchor().constraintEqualTo(centerYAnchor()),
        });
    }
}

bool AccountInputView::becomeFirstResponder() {
    return textField_->becomeFirstResponder();
}

// A touch outside the row stays null. Until the field has focus, a hit on the label, the padding
// or a view inside the field becomes the field itself; once it is being edited, the ordinary
// result stands.
std::shared_ptr<UIKit::UIView> AccountInputView::hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) {
    auto found = UIKit::UIView::hitTest(point, event);
    if (!found || found == textField_ || textField_->isFirstResponder()) return found;
    return textField_;
}

// Null leaves the text alone, either because it is not valid yet, as while typing, or because it
// is already normalised. The comparison avoids rewriting a text with itself.
std::optional<std::string> AccountInputView::fixPhoneNumber(const std::string& text) {
    const auto check = ValidationService::shared().checkPhoneNumber(text);
    if (check.isValid && check.normalized != text) return check.normalized;
    return std::nullopt;
}
