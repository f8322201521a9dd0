#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/UIView.hpp"

namespace UIKit {

enum class UIBlurEffectStyle { systemUltraThinMaterial, systemThinMaterial, systemMaterial, systemThickMaterial, systemChromeMaterial, regular, prominent, light, dark };

// What a visual-effect view shows. Here every effect is a plain translucent fill: blur
// materials by style, glass with its tint.
struct UIVisualEffect {
    enum class Kind { blur, glass };
    Kind kind = Kind::blur;
    UIBlurEffectStyle blurStyle = UIBlurEffectStyle::systemMaterial;
    std::optional<UIColor> tintColor;  // glass
    bool isInteractive = false;        // glass

    static UIVisualEffect blur(UIBlurEffectStyle style) { return {Kind::blur, style, std::nullopt, false}; }
    static UIVisualEffect glass(std::optional<UIColor> tint = std::nullopt, bool interactive = false) {
        return {Kind::glass, UIBlurEffectStyle::systemMaterial, std::move(tint), interactive};
    }
    // The fill that stands in for the effect.
    UIColor fillColor() const;
};

class UIVisualEffectView : public UIView {
public:
    explicit UIVisualEffectView(std::optional<UIVisualEffect> effect = std::nullopt);
    static std::shared_ptr<UIVisualEffectView> make(std::optional<UIVisualEffect> effect = std::nullopt) {
        return std::make_shared<UIVisualEffectView>(std::move(effect));
    }
    std::string_view className() const override { return "UIVisualEffectView"; }

    const std::optional<UIVisualEffect>& effect() const { return effect_; }
    void setEffect(std::optional<UIVisualEffect> effect);
    // Content goes here, above the fill.
    const std::shared_ptr<UIView>& contentView() const { return content_; }
    void layoutSubviews() override;

private:
    std::optional<UIVisualEffect> effect_;
    std::shared_ptr<UIView> content_;
};

}  // namespace UIKit
