/*
 * Shows the voice icon as a template image in the input text's primary colour, set at construction
 * and again whenever the text size changes.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceButton.hpp"

#include "src/Pages/Session/SessionMessage/InputAreaView/BottomBarIcon.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/foundation/ImageAssets.hpp"

VoiceButton::VoiceButton() : VTImageButton(nullptr) {
    updateImage();
}

void VoiceButton::updateImage() {
    setTintColor(TextInputView::primaryTextColor());
    setImage(BottomBarIcon::templateImage(Asset::ChatBottomBar::voice().image()),
             UIKit::UIControlState::normal);
}

void VoiceButton::contentSizeCategoryDidChange() {
    VTImageButton::contentSizeCategoryDidChange();
    // The image already set does not follow the text size by itself.
    updateImage();
}
