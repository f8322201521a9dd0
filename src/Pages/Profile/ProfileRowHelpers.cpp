/*
 * Makes the icon and text pieces of a settings row. Both icon functions only work out a drawn size
 * and pass it to drawCentred, whose square canvas is the same for any image, so titles beside
 * different icons line up. The text functions set a colour and leave the font to whoever shows the
 * string.
 */
#include "src/Pages/Profile/ProfileRowHelpers.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CGContext.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"

namespace {

constexpr UIKit::CGFloat iconSide = 24;
constexpr UIKit::CGFloat drawingScale = 3;

// At scale 1 an image drawn 20 × 16 lands at (2, 4) on the 24 point square. A null image leaves
// the canvas empty but still full size, so the row keeps its text column.
UIKit::UIImagePtr drawCentred(const UIKit::UIImagePtr& image, UIKit::CGSize drawn, bool keepsOriginalColors) {
    const auto side = iconSide * ProfileStyle::iconScale();
    UIKit::CGContext context({side, side}, drawingScale);
    if (image) {
        const auto source = keepsOriginalColors
                                ? image
                                : image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate);
        // Drawn black here; the row tints the whole canvas at drawing time.
        const auto black = UIKit::UIColor::black().cgColor(UIKit::UITraitCollection{});
        context.drawImage(*source,
                          {(side - drawn.width) / 2, (side - drawn.height) / 2, drawn.width, drawn.height},
                          keepsOriginalColors ? nullptr : &black);
    }
    const auto canvas = context.makeImage();
    // The canvas is a new image and does not take over the source's rendering mode, so the mode is
    // set again for the view that shows it.
    return canvas->withRenderingMode(keepsOriginalColors ? UIKit::UIImageRenderingMode::alwaysOriginal
                                                         : UIKit::UIImageRenderingMode::alwaysTemplate);
}

}  // namespace

UIKit::UIImagePtr makeRowIcon(const UIKit::UIImagePtr& image, bool keepsOriginalColors,
                              std::optional<UIKit::CGSize> size) {
    const auto scale = ProfileStyle::iconScale();
    // An explicit size wins over the image's own; with neither, the size is zero. At scale 1.5 an
    // image of 20 is drawn at 30 on a canvas of 36.
    const auto own = size ? *size : (image ? image->size() : UIKit::CGSize{});
    return drawCentred(image, {own.width * scale, own.height * scale}, keepsOriginalColors);
}

UIKit::UIImagePtr makeRowSystemIcon(const std::string& name) {
    const auto symbol = UIKit::UIImage::systemImageNamed(name);
    // The 4 points are not scaled: the height is 20 of 24 at scale 1, and 32 of 36 at scale 1.5.
    const auto pointSize = iconSide * ProfileStyle::iconScale() - 4;
    if (!symbol) return drawCentred(nullptr, {}, false);
    // Keeps the symbol's proportions, and a height of zero falls back to a square instead of
    // dividing by it.
    const auto ratio = symbol->size().height > 0 ? symbol->size().width / symbol->size().height : 1;
    return drawCentred(symbol, {pointSize * ratio, pointSize}, false);
}

UIKit::NSAttributedString makeRowTitle(const std::string& key) {
    UIKit::NSAttributes attributes;
    attributes.foregroundColor = ProfileStyle::primaryText();
    return UIKit::NSAttributedString(Foundation::localizedString(key), attributes);
}

std::optional<UIKit::NSAttributedString> makeRowSecondaryText(const std::optional<std::string>& text) {
    // Only a missing text gives none; an empty one still gives a string, and the row then reserves
    // its gap.
    if (!text) return std::nullopt;
    UIKit::NSAttributes attributes;
    attributes.foregroundColor = ProfileStyle::secondaryText();
    return UIKit::NSAttributedString(*text, attributes);
}
