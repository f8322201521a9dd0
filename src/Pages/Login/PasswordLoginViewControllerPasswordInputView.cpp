/*
 * Builds a row with a masked text field and an eye button, both governed by the hidePassword flag.
 * A tap on the eye flips the flag; the icon follows through a subscription, while the field's
 * masking is set in the tap handler. Hit testing sends touches on the rest of the row to the
 * field.
 */
#include "src/Pages/Login/PasswordLoginViewControllerPasswordInputView.hpp"

#include "platform/uikit/UIImageView.hpp"
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonImageConfig.hpp"
#include "src/foundation/ImageAssets.hpp"

using PasswordInputView = PasswordLoginViewController::PasswordInputView;

// Two steps are needed because build() calls shared_from_this(), which works only after
// make_shared has returned.
std::shared_ptr<PasswordInputView> PasswordInputView::make(const std::string& placeholder,
                                                           UIKit::UITextContentType textContentType) {
    auto view = std::make_shared<PasswordInputView>(Token{}, placeholder, textContentType);
    view->build();
    return view;
}

PasswordInputView::PasswordInputView(Token, const std::string& placeholder,
                                     UIKit::UITextContentType textContentType)
    : AutoStackLayout(Direction::horizontal), passwordInput_(PlaceholderTextField::make(placeholder, 16)) {
    passwordInput_->traits.isSecureTextEntry = true;
    passwordInput_->traits.textContentType = textContentType;
}

void PasswordInputView::build() {
    auto button = VTButton::make();
    button->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::animateTouchDown);
    auto image = std::make_shared<VTButton::ImageConfig>();
    // Drawn in the text colour, so that the eye shows on the dark field too.
    image->bind(hidePassword.publisher().map([](bool hidden) {
        const auto icon = hidden ? Asset::Login::passwordHide().image() : Asset::Login::passwordShow().image();
        // A missing icon is passed on as null instead of being dereferenced.
        return icon ? icon->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate) : icon;
    }));
    image->imageView()->setTintColor(Palette::textPrimary());
    button->apply(image);
    button->isAccessibilityElement = false;
    // With both priorities at the required level the eye keeps its width, and the text field takes
    // what is left.
    button->setContentHuggingPriority(1000, UIKit::UILayoutConstraintAxis::horizontal);
    button->setContentCompressionResistancePriority(1000, UIKit::UILayoutConstraintAxis::horizontal);
    const std::weak_ptr<PasswordInputView> weak =
        std::static_pointer_cast<PasswordInputView>(shared_from_this());
    button->setOnTap([weak] {
        const auto self = weak.lock();
        if (!self) return;
        // The flag changes first, since the next line copies it into the field. Setting
        // hidePassword elsewhere updates the icon alone, so masking must then be set as well.
        self->hidePassword = !self->hidePassword.wrappedValue();
        self->passwordInput_->traits.isSecureTextEntry = self->hidePassword.wrappedValue();
        self->passwordInput_->setNeedsDisplay();
    });
    visibleChangeButton_ = button;

    addPadding(16).addStackSubview(passwordInput_);
    addPadding(8).addStackSubview(visibleChangeButton_).setLastSubviewSize({20, 20});
    addPadding(16).pinLastSubviewToEnd();
    layer()->cornerRadius = 25;
    setBackgroundColor(Palette::fillInput());
}

// A miss stays null, so touches outside the row aren't claimed. A touch in the left padding finds
// the row itself and is turned over to the field, whereas one on the image inside the eye stays
// with the eye. Once the field has focus, hits are left as found.
std::shared_ptr<UIKit::UIView> PasswordInputView::hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) {
    auto found = AutoStackLayout::hitTest(point, event);
    if (!found) return nullptr;
    if (found == passwordInput_ || found == visibleChangeButton_ || passwordInput_->isFirstResponder())
        return found;
    if (found->isDescendant(*visibleChangeButton_)) return found;
    return passwordInput_;
}
