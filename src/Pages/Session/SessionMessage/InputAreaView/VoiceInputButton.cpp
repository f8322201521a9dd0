#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceInputButton.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/NSAttributedString.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"

// The label waits for voice mode: the face is hidden in text mode, where measuring its text cost
// every start's first frame a font of its own.
VoiceInputButton::VoiceInputButton() { accessibilityLabel = Foundation::localizedString("voiceInputButton"); }

const std::shared_ptr<UIKit::UILabel>& VoiceInputButton::button() {
    if (button_) return button_;
    button_ = UIKit::UILabel::make();
    const std::string text = Foundation::localizedString("voiceInputButton");
    const auto font = UIKit::UIFont::systemFont(17, UIKit::UIFontWeightMedium);
    UIKit::NSParagraphStyle paragraph;
    paragraph.lineBreakMode = button_->lineBreakMode();
    paragraph.alignment = UIKit::NSTextAlignment::center;
    UIKit::NSAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = paragraph;
    attributes.foregroundColor = TextInputView::primaryTextColor();
    button_->setFont(font);
    button_->setAttributedText(UIKit::NSAttributedString(text, attributes));
    // A long translation shrinks to fit its line rather than being cut.
    button_->adjustsFontSizeToFitWidth = true;
    addSubview(button_);
    button_->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({button_->leadingAnchor().constraintEqualTo(leadingAnchor()),
                                         button_->trailingAnchor().constraintEqualTo(trailingAnchor()),
                                         button_->topAnchor().constraintEqualTo(topAnchor()),
                                         button_->bottomAnchor().constraintEqualTo(bottomAnchor())});
    return button_;
}
