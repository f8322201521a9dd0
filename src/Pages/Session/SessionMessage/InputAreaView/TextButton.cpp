/*
 * Draws its picture as a template tinted with the prompt's text colour, and sets it again when the
 * text size changes.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/TextButton.hpp"

#include "src/Pages/Session/SessionMessage/InputAreaView/BottomBarIcon.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/foundation/ImageAssets.hpp"

TextButton::TextButton() : VTImageButton(nullptr) {
    updateImage();
}

void TextButton::updateImage() {
    setTintColor(TextInputView::primaryTextColor());
    setImage(BottomBarIcon::templateImage(Asset::ChatBottomBar::text().image()),
             UIKit::UIControlState::normal);
}

void TextButton::contentSizeCategoryDidChange() {
    // The base class reacts first, so the picture set afterwards is the one that stays.
    VTImageButton::contentSizeCategoryDidChange();
    updateImage();
}
