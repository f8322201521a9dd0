#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/uikit/UITraitCollection.hpp"

namespace UIKit {

// A resolved colour: sRGB components in 0...1, not premultiplied.
struct CGColor {
    CGFloat red = 0, green = 0, blue = 0, alpha = 0;
    friend bool operator==(const CGColor&, const CGColor&) = default;
};

// A colour: either fixed sRGB components or a provider that picks one per trait collection
// (the light and dark variants of the palette).
class UIColor {
public:
    using Provider = std::function<UIColor(const UITraitCollection&)>;

    UIColor() = default;  // clear
    UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha = 1);
    explicit UIColor(CGFloat white, CGFloat alpha);
    explicit UIColor(Provider provider);

    // 0xRRGGBB with a separate alpha.
    static UIColor fromHex(std::uint32_t rgb, CGFloat alpha = 1);
    // "#RRGGBB", "#RRGGBBAA", "RRGGBB" and the like; absent for anything else.
    static std::optional<UIColor> fromHexString(std::string_view text);
    // Light and dark variants.
    static UIColor dynamic(UIColor light, UIColor dark);

    static UIColor clear() { return {}; }
    static UIColor black() { return UIColor(0, 0, 0); }
    static UIColor white() { return UIColor(1, 1, 1); }
    static UIColor red() { return UIColor(1, 0, 0); }
    static UIColor green() { return UIColor(0, 1, 0); }
    static UIColor blue() { return UIColor(0, 0, 1); }
    static UIColor gray() { return UIColor(0.5, 0.5, 0.5); }
    static UIColor lightGray() { return UIColor(2.0 / 3, 2.0 / 3, 2.0 / 3); }
    static UIColor darkGray() { return UIColor(1.0 / 3, 1.0 / 3, 1.0 / 3); }
    static UIColor systemBlue();
    static UIColor systemBackground();
    static UIColor label();
    static UIColor secondaryLabel();
    static UIColor separator();

    bool isDynamic() const { return provider_ != nullptr; }
    // The fixed colour for these traits (itself when not dynamic).
    UIColor resolvedColor(const UITraitCollection& traits) const;
    // Resolved against the current trait collection.
    CGColor cgColor() const;
    CGColor cgColor(const UITraitCollection& traits) const;

    UIColor withAlphaComponent(CGFloat alpha) const;

    // Identity for dynamic colours, components otherwise.
    friend bool operator==(const UIColor& a, const UIColor& b);

private:
    CGColor rgba_;
    std::shared_ptr<const Provider> provider_;
    CGFloat alphaOverride_ = -1;
};

}  // namespace UIKit
