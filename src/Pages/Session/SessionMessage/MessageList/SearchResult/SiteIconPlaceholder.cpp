/*
 * Draws a small tinted glyph in the middle of a coloured badge, with the frame recomputed at each
 * layout.
 */
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SiteIconPlaceholder.hpp"

#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAsset.hpp"
#include "src/foundation/ImageResizing.hpp"

namespace {

// Used both to resize the artwork and to frame it, so the two sizes agree.
constexpr UIKit::CGFloat siteIconGlyphSide = 13;

}  // namespace

SiteIconPlaceholder::SiteIconPlaceholder() {
    setBackgroundColor(Palette::borderPrimary());
    // Touches pass through to the views behind, such as the row that handles the tap.
    setUserInteractionEnabled(false);
    // If the artwork is not found, the image view stays empty and the badge shows its colour
    // alone.
    const auto glyph = ImageAsset{"chat/search/link_icon", &resourceBundle()}.image();
    // The artwork is drawn dark: as a template it takes the text colour, so it shows on the dark badge.
    glyphView_ = UIKit::UIImageView::make(
        glyph ? resized(*glyph, {siteIconGlyphSide, siteIconGlyphSide})->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate)
              : nullptr);
    glyphView_->setContentMode(UIKit::UIViewContentMode::scaleAspectFit);
    glyphView_->setTintColor(Palette::textPrimary());
    addSubview(glyphView_);
}

void SiteIconPlaceholder::layoutSubviews() {
    UIKit::UIView::layoutSubviews();
    const auto b = bounds();
    // In a badge 20 points wide the glyph starts at (20 - 13) / 2 = 3.5.
    glyphView_->setFrame({b.origin.x + (b.size.width - siteIconGlyphSide) / 2,
                          b.origin.y + (b.size.height - siteIconGlyphSide) / 2, siteIconGlyphSide, siteIconGlyphSide});
}
