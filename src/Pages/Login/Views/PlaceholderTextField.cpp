/*
 * Shows its own placeholder over an empty text field and takes most edits into its own hands. An
 * edit arrives through the delegate callback, and shouldChange either writes the resulting text
 * itself and refuses the system's edit, or lets the system insert into a field that is still
 * empty. The text setters refresh the placeholder directly, while a system insert reaches it
 * through the editingChanged action added in make().
 */
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"

#include "platform/uikit/UILabel.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/UITextFieldExtensions.hpp"

std::shared_ptr<PlaceholderTextField> PlaceholderTextField::make(const std::string& placeholder,
                                                                 UIKit::CGFloat fontSize) {
    auto field = std::make_shared<PlaceholderTextField>(Token{}, placeholder, fontSize);
    // Both this and the action below need a shared_ptr to the field, which does not exist yet
    // while the constructor runs.
    field->delegate = field;
    // The field stores this action, so the capture is weak: a strong pointer would let the field
    // keep itself alive.
    field->addAction(
        [weak = std::weak_ptr<PlaceholderTextField>(field)](UIKit::UIControl&) {
            if (const auto self = weak.lock()) self->updatePlaceholderVisibility();
        },
        UIKit::UIControlEvents::editingChanged);
    return field;
}

PlaceholderTextField::PlaceholderTextField(Token, const std::string& placeholder, UIKit::CGFloat fontSize)
    : placeholderLabel_(UIKit::UILabel::make()) {
    const auto textFont = UIKit::UIFont::systemFont(fontSize, UIKit::UIFontWeightMedium);
    const auto placeholderFont = UIKit::UIFont::systemFont(fontSize);
    setBackgroundColor(UIKit::UIColor::clear());
    traits.autocapitalizationType = UIKit::UITextAutocapitalizationType::none;
    setTextStyle(*this, textFont, Palette::textPrimary());

    // The label lies on top of the field, so a touch has to pass through it to start editing.
    placeholderLabel_->setUserInteractionEnabled(false);
    placeholderLabel_->isAccessibilityElement = false;
    UIKit::NSAttributes attributes;
    attributes.font = placeholderFont;
    attributes.foregroundColor = Palette::textSecondary();
    UIKit::NSParagraphStyle paragraph;
    paragraph.alignment = UIKit::NSTextAlignment::natural;
    // A paragraph style in attributed text overrides the label's own setting, so the label's line
    // break mode is carried over.
    paragraph.lineBreakMode = placeholderLabel_->lineBreakMode();
    attributes.paragraphStyle = paragraph;
    const UIKit::NSAttributedString placeholderText(placeholder, attributes);
    placeholderLabel_->setAttributedText(placeholderText);
    addSubview(placeholderLabel_);
    placeholderLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({
        placeholderLabel_->leadingAnchor().constraintEqualTo(leadingAnchor()),
        placeholderLabel_->centerYAnchor().constraintEqualTo(centerYAnchor()),
    });

    traits.returnKeyType = UIKit::UIReturnKeyType::done;
    isAccessibilityElement = true;
    accessibilityLabel = placeholder;
}

void PlaceholderTextField::setText(std::string_view text) {
    UIKit::UITextField::setText(text);
    updatePlaceholderVisibility();
}

void PlaceholderTextField::setAttributedText(const UIKit::NSAttributedString& text) {
    UIKit::UITextField::setAttributedText(text);
    updatePlaceholderVisibility();
}

void PlaceholderTextField::updatePlaceholderVisibility() {
    if (placeholderLabel_) placeholderLabel_->setHidden(!text().empty());
}

bool PlaceholderTextField::shouldChange(UIKit::NSRange range, std::string_view replacement) {
    const UIKit::NSAttributedString current(text());
    // autoFixBlock gets the whole text as it would be after the edit, not the replacement alone.
    // With no block set, or nullopt from it, the edit goes on to the steps below.
    if (autoFixBlock && range.end() <= current.length()) {
        UIKit::NSAttributedString result = current;
        result.replaceCharacters(range, replacement);
        if (const auto fixed = autoFixBlock(result.string()); fixed && *fixed != text()) {
            setText(*fixed);
            // Still the person's edit: whoever follows the text hears of it.
            sendActions(UIKit::UIControlEvents::editingChanged);
            return false;
        }
    }
    if (replacement == "\n") {
        resignFirstResponder();
        return false;
    }
    // The system makes the first insert into an empty field, and its editingChanged then hides the
    // placeholder.
    if (text().empty()) return true;
    UIKit::NSAttributedString edited = current;
    edited.replaceCharacters(range, replacement);
    setText(edited.string());
    // Setting the text moves the caret to the end, so it is put back behind the replacement,
    // counted in UTF-16 units. With "1234", range {1, 2} and "9", the text becomes "194" and the
    // caret stands at 1 + 1 = 2.
    setSelectedRange({range.location + UIKit::utf16Length(replacement), 0});
    sendActions(UIKit::UIControlEvents::editingChanged);
    return false;
}

bool PlaceholderTextField::textFieldShouldChangeCharactersIn(UIKit::UITextField&, UIKit::NSRange range,
                                                             std::string_view replacement) {
    return shouldChange(range, replacement);
}

bool PlaceholderTextField::textFieldShouldReturn(UIKit::UITextField&) {
    // Return only ends editing: nothing is submitted from a field.
    resignFirstResponder();
    return false;
}
