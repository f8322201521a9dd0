#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceInputButton.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/NSAttributedString.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"

VoiceInputButton::VoiceInputButton() {
    const auto& label = button();
    accessibilityLabel = label->text();
    addSubview(label);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({label->leadingAnchor().constraintEqualTo(leadingAnchor()),
                                         label->trailingAnchor().constraintEqualTo(trailingAnchor()),
                                         label->topAnchor().constraintEqualTo(topAnchor()),
                                         label->bottomAnchor().constraintEqualTo(bottomAnchor())});
}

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
    return button_;
}
