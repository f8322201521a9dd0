#pragma once

#include "platform/uikit/UITextViewDelegate.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/foundation/Themable.hpp"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace Foundation {
class URL;
}
namespace UIKit {
class UIImageView;
class UITextView;
}  // namespace UIKit
class LinkItem;

// The agreement row under the sign-in buttons: a tick box and the text naming the terms and the
// privacy policy as links. A link opens through the callback; a tap anywhere else ticks or unticks.
class LoginCheckBox final : public AutoStackLayout, public UIKit::UITextViewDelegate, public Themable {
  public:
    using AccessibilityItem = std::variant<std::shared_ptr<UIKit::UIView>, std::shared_ptr<LinkItem>>;

    static std::shared_ptr<LoginCheckBox> make(std::function<void(const Foundation::URL&)> onShowLink);
    struct Token {};  // make() is the way to create one
    LoginCheckBox(Token, std::function<void(const Foundation::URL&)> onShowLink);

    std::string_view className() const override { return "LoginCheckBox"; }

    bool checked() const { return checked_; }
    void setChecked(bool checked);
    void setAttributedText(const UIKit::NSAttributedString& text);

    const std::shared_ptr<UIKit::UIImageView>& checkBox() const { return checkBox_; }
    const std::shared_ptr<UIKit::UITextView>& lb() const { return lb_; }
    const std::vector<AccessibilityItem>& accessibilityElements() const { return accessibilityElements_; }

    void updateLinkAccessibilityFrames();
    void onTap(const UIKit::UIGestureRecognizer& tap);

    void layoutSubviews() override;
    void themeDidChange() override;
    bool textViewShouldInteractWithURL(UIKit::UITextView& textView, const std::string& url,
                                       UIKit::NSRange range) override;

  private:
    void drawBox(bool resetImage);

    std::shared_ptr<UIKit::UIImageView> checkBox_;
    std::shared_ptr<UIKit::UITextView> lb_;
    bool checked_ = false;
    std::function<void(const Foundation::URL&)> onShowLink_;
    std::vector<AccessibilityItem> accessibilityElements_;
};
