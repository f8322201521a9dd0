#pragma once

#include "platform/uikit/UIView.hpp"

#include <memory>
#include <optional>
#include <string>

class PlaceholderTextField;
namespace UIKit {
class UILabel;
}

// The rounded account row of the login screens: one field asking for a phone number (after a fixed
// "+86"), an e-mail address, or either. The owner gives it its corner radius, fill and height. A
// touch anywhere on the row focuses the field.
class AccountInputView final : public UIKit::UIView {
  public:
    enum class Mode { email = 0, phone = 1, emailOrPhone = 2 };

    explicit AccountInputView(Mode mode);
    std::string_view className() const override { return "AccountInputView"; }

    const std::shared_ptr<PlaceholderTextField>& textField() const { return textField_; }
    Mode mode() const { return mode_; }
    const std::shared_ptr<UIKit::UILabel>& areaCodeLabel() const { return areaCodeLabel_; }

    bool becomeFirstResponder() override;
    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;

    // The phone field's fix of an edit's result: spaces removed and a leading "+86" dropped, when
    // that leaves a valid number different from the given text.
    static std::optional<std::string> fixPhoneNumber(const std::string& text);

  private:
    Mode mode_;
    std::shared_ptr<PlaceholderTextField> textField_;
    std::shared_ptr<UIKit::UILabel> areaCodeLabel_;
};
