#pragma once

#include "platform/uikit/UITextField.hpp"
#include "platform/uikit/UITextFieldDelegate.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UILabel;
}

// The login screens' one-line field: its own placeholder label, shown exactly while the text is
// empty, and an optional fix that may rewrite what an edit would produce. Every edit goes through
// the field's own text setter, and every edit of the person's sends editingChanged. It is its own
// delegate.
class PlaceholderTextField : public UIKit::UITextField, public UIKit::UITextFieldDelegate {
  public:
    static std::shared_ptr<PlaceholderTextField> make(const std::string& placeholder,
                                                      UIKit::CGFloat fontSize);
    struct Token {};  // make() is the way to create one
    PlaceholderTextField(Token, const std::string& placeholder, UIKit::CGFloat fontSize);

    std::string_view className() const override { return "PlaceholderTextField"; }

    const std::shared_ptr<UIKit::UILabel>& placeholderLabel() const { return placeholderLabel_; }
    // Takes the text an edit would produce; gives the text to show instead, or nothing.
    std::function<std::optional<std::string>(const std::string&)> autoFixBlock;

    void setText(std::string_view text) override;
    void setAttributedText(const UIKit::NSAttributedString& text) override;
    virtual void updatePlaceholderVisibility();
    // The body of the change callback: false refuses the system's own edit.
    virtual bool shouldChange(UIKit::NSRange range, std::string_view replacement);

    bool textFieldShouldChangeCharactersIn(UIKit::UITextField& field, UIKit::NSRange range,
                                           std::string_view replacement) override;
    bool textFieldShouldReturn(UIKit::UITextField& field) override;

  private:
    std::shared_ptr<UIKit::UILabel> placeholderLabel_;
};
