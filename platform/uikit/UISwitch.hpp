#pragma once

#include "platform/uikit/UIControl.hpp"

namespace UIKit {

// An on/off switch: a tap flips it and sends valueChanged; setting it in code sends nothing.
class UISwitch : public UIControl {
  public:
    UISwitch();
    static std::shared_ptr<UISwitch> make() { return std::make_shared<UISwitch>(); }
    std::string_view className() const override { return "UISwitch"; }

    static constexpr CGSize size{51, 31};

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    std::optional<UIColor> onTintColor;

    CGSize intrinsicContentSize() const override { return size; }
    CGSize sizeThatFits(CGSize) const override { return size; }
    void draw(CGContext& context, const CGRect& rect) const override;
    std::uint64_t contentVersion() const override;
    void touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) override;

  private:
    bool on_ = false;
};

}  // namespace UIKit
