/*
 * Builds colours from components, hex values or light/dark pairs, and turns them into fixed
 * components when drawing needs them. A colour holds either clamped components or a shared
 * provider, and that choice decides how resolving, changing alpha and comparing work. Both
 * cgColor() forms go through resolvedColor(), which runs the provider for the given traits and
 * applies a stored alpha last.
 */
#include "platform/uikit/UIColor.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace UIKit {

namespace {
CGFloat clamp01(CGFloat v) { return std::clamp(v, 0.0, 1.0); }
}  // namespace

UIColor::UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
    : rgba_{clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha)} {}

UIColor::UIColor(CGFloat white, CGFloat alpha) : UIColor(white, white, white, alpha) {}

UIColor::UIColor(Provider provider) : provider_(std::make_shared<const Provider>(std::move(provider))) {}

UIColor UIColor::fromHex(std::uint32_t rgb, CGFloat alpha) {
    // Bits above the low 24 are masked off. 0x0A84FF gives 10/255, 132/255 and 1.
    return UIColor(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha);
}

std::optional<UIColor> UIColor::fromHexString(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // The length check also keeps the value within 32 bits, since eight hex digits fill them
    // exactly.
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char ch : text) {
        // Must come before std::stoi, which throws on a character that is no digit. The cast
        // matters because std::isxdigit is undefined for negative values.
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(std::stoi(std::string(1, ch), nullptr, 16));
    }
    if (text.size() == 6) return fromHex(value);
    // With eight digits the last two are the alpha: FF000080 splits into 0xFF0000 and 128/255,
    // about 0.5.
    return fromHex(value >> 8, (value & 0xff) / 255.0);
}

// Any style other than dark gets the light variant. Each call makes its own provider, so the
// results of two calls compare unequal, while copies of one result stay equal.
UIColor UIColor::dynamic(UIColor light, UIColor dark) {
    return UIColor(Provider([light, dark](const UITraitCollection& t) {
        return t.userInterfaceStyle == UIUserInterfaceStyle::dark ? dark : light;
    }));
}

UIColor UIColor::systemBlue() { return dynamic(fromHex(0x007AFF), fromHex(0x0A84FF)); }
UIColor UIColor::systemBackground() { return dynamic(white(), black()); }
UIColor UIColor::label() { return dynamic(black(), white()); }
UIColor UIColor::secondaryLabel() {
    return dynamic(UIColor(60 / 255.0, 60 / 255.0, 67 / 255.0, 0.6), UIColor(235 / 255.0, 235 / 255.0, 245 / 255.0, 0.6));
}
UIColor UIColor::separator() {
    return dynamic(UIColor(60 / 255.0, 60 / 255.0, 67 / 255.0, 0.29), UIColor(84 / 255.0, 84 / 255.0, 88 / 255.0, 0.6));
}

UIColor UIColor::resolvedColor(const UITraitCollection& traits) const {
    if (!provider_) return *this;
    // A provider may return another dynamic colour; resolve until fixed (bounded).
    UIColor c = (*provider_)(traits.merged(UITraitCollection::current()));
    for (int i = 0; i < 8 && c.provider_; ++i) c = (*c.provider_)(traits.merged(UITraitCollection::current()));
    // Still dynamic after nine provider calls, so fall back to clear. The result therefore never
    // has a provider, which cgColor() relies on when it reads the components directly.
    if (c.provider_) c = UIColor();
    if (alphaOverride_ >= 0) c.rgba_.alpha = alphaOverride_;
    return c;
}

CGColor UIColor::cgColor() const { return cgColor(UITraitCollection::current()); }
CGColor UIColor::cgColor(const UITraitCollection& traits) const { return resolvedColor(traits).rgba_; }

UIColor UIColor::withAlphaComponent(CGFloat alpha) const {
    UIColor c = *this;
    // The components of a dynamic colour are unknown until it is resolved, so the alpha is kept
    // aside. Clamping keeps it at 0 or more, distinct from the -1 that means no override.
    if (provider_) c.alphaOverride_ = clamp01(alpha);
    else c.rgba_.alpha = clamp01(alpha);
    return c;
}

bool operator==(const UIColor& a, const UIColor& b) {
    if (a.provider_ || b.provider_) return a.provider_ == b.provider_ && a.alphaOverride_ == b.alphaOverride_;
    return a.rgba_ == b.rgba_;
}

}  // namespace UIKit
