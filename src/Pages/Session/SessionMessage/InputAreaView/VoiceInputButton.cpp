#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceInputButton.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/NSAttributedString.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"

using namespace UIKit;

VoiceInputButton::VoiceInputButton() {
    const auto& label = button();
    accessibilityLabel = label->text();
    addSubview(label);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({label->leadingAnchor().constraintEqualTo(leadingAnchor()),
                                  label->trailingAnchor().constraintEqualTo(trailingAnchor()),
                                  label->topAnchor().constraintEqualTo(topAnchor()),
                                  label->bottomAnchor().constraintEqualTo(bottomAnchor())});
}

const std::shared_ptr<UILabel>& VoiceInputButton::button() {
    if (button_) return button_;
    button_ = UILabel::make();
    const std::string text = Foundation::localizedString("voiceInputButton");
    const auto font = UIFont::systemFont(17, UIFontWeightMedium);
    NSParagraphStyle paragraph;
    paragraph.lineBreakMode = button_->lineBreakMode();
    paragraph.alignment = NSTextAlignment::center;
    NSAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = paragraph;
    attributes.foregroundColor = TextInputView::primaryTextColor();
    button_->setFont(font);
    button_->setAttributedText(NSAttributedString(text, attributes));
    // A long translation shrinks to fit its line rather than being cut.
    button_->adjustsFontSizeToFitWidth = true;
    return button_;
}
