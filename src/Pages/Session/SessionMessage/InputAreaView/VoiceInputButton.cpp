#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceInputButton.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"

using namespace UIKit;

VoiceInputButton::VoiceInputButton() {
    titleLabel->setText(Foundation::localizedString("chatInputPlaceholderVoice"));
    titleLabel->setFont(UIFont::systemFont(17, UIFontWeightMedium));
    titleLabel->setTextColor(TextInputView::primaryTextColor());
    titleLabel->setTextAlignment(NSTextAlignment::center);
    accessibilityLabel = Foundation::localizedString("voiceInputButton");
    addSubview(titleLabel);
    titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({titleLabel->centerXAnchor().constraintEqualTo(centerXAnchor()),
                                  titleLabel->centerYAnchor().constraintEqualTo(centerYAnchor())});
}
