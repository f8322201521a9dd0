/*
 * Lays the text field and the voice button over one another and lets the shown one set the
 * container's height. The constructor activates the constraints both faces keep for good and
 * stores two further top-and-bottom pairs, one for each face. switchTo activates one pair,
 * deactivates the other and fades the hidden face to zero. Until switchTo has run once, neither
 * face is tied to the container's top and bottom.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/PromptInputView.hpp"

using namespace UIKit;

PromptInputView::PromptInputView(TextInputView::OnAfterResize onHeightChange,
                                 TextInputView::OnText onTextChange, TextInputView::OnText onReturn)
    : textInputView(TextInputView::make(std::move(onHeightChange), std::move(onTextChange),
                                        std::move(onReturn), true)) {
    separaterView->setBackgroundColor(
        UIColor::dynamic(UIColor::fromHex(0xEDEDED), UIColor::fromHex(0x3C3C3D)));
    addSubview(textInputView);
    addSubview(voiceInput);
    addSubview(separaterView);
    for (UIView* view : {static_cast<UIView*>(textInputView.get()), static_cast<UIView*>(voiceInput.get()),
                         separaterView.get()})
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({textInputView->leadingAnchor().constraintEqualTo(leadingAnchor()),
                                  textInputView->trailingAnchor().constraintEqualTo(trailingAnchor()),
                                  voiceInput->leadingAnchor().constraintEqualTo(leadingAnchor()),
                                  voiceInput->trailingAnchor().constraintEqualTo(trailingAnchor()),
                                  voiceInput->heightAnchor().constraintEqualToConstant(46),
                                  separaterView->heightAnchor().constraintEqualToConstant(1),
                                  separaterView->leadingAnchor().constraintEqualTo(leadingAnchor(), -10),
                                  separaterView->trailingAnchor().constraintEqualTo(trailingAnchor(), 10),
                                  separaterView->bottomAnchor().constraintEqualTo(bottomAnchor())});
    // Stored here, not activated. The bottom gap of 4 points adds to the face's height, so the
    // voice face at 46 makes the container 50 points high.
    textInputConstraint_ = {textInputView->topAnchor().constraintEqualTo(topAnchor()),
                            textInputView->bottomAnchor().constraintEqualTo(bottomAnchor(), -4)};
    voiceInputConstraint_ = {voiceInput->topAnchor().constraintEqualTo(topAnchor()),
                             voiceInput->bottomAnchor().constraintEqualTo(bottomAnchor(), -4)};
}

void PromptInputView::switchTo(AccountContext::InputMode mode) {
    if (mode == AccountContext::InputMode::voice) {
        textInputView->setAlpha(0);
        // An alpha of 0 doesn't take focus away, so editing is ended by hand; otherwise the
        // keyboard would stay up for a field that can't be seen.
        textInputView->endEditing();
        (void)voiceInput->button();
        voiceInput->setAlpha(1);
        separaterView->setAlpha(1);
        // The old pair goes before the new one comes. With both active the container would have to
        // fit the text field's height and the voice face's 46 at once, which conflict as soon as
        // the text grows.
        NSLayoutConstraint::deactivate(textInputConstraint_);
        NSLayoutConstraint::activate(voiceInputConstraint_);
    } else {
        textInputView->setAlpha(1);
        voiceInput->setAlpha(0);
        separaterView->setAlpha(0);
        NSLayoutConstraint::deactivate(voiceInputConstraint_);
        NSLayoutConstraint::activate(textInputConstraint_);
    }
}
