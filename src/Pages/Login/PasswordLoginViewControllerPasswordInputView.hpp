#pragma once

#include "platform/uikit/UITextInputTraits.hpp"
#include "src/Pages/Login/PasswordLoginViewController.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

#include <memory>
#include <string>

class PlaceholderTextField;
class VTButton;

// The rounded password field with its show-and-hide eye. A touch anywhere on the row focuses the
// field.
class PasswordLoginViewController::PasswordInputView final : public AutoStackLayout {
  public:
    static std::shared_ptr<PasswordInputView> make(const std::string& placeholder,
                                                   UIKit::UITextContentType textContentType);
    struct Token {};  // make() is the way to create one
    PasswordInputView(Token, const std::string& placeholder, UIKit::UITextContentType textContentType);

    std::string_view className() const override { return "PasswordLoginViewController.PasswordInputView"; }

    // True while the text is masked.
    CurrentValuePublished<bool> hidePassword{true};
    const std::shared_ptr<PlaceholderTextField>& passwordInput() const { return passwordInput_; }
    const std::shared_ptr<VTButton>& visibleChangeButton() const { return visibleChangeButton_; }

    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;

  private:
    void build();

    std::shared_ptr<PlaceholderTextField> passwordInput_;
    std::shared_ptr<VTButton> visibleChangeButton_;
};
