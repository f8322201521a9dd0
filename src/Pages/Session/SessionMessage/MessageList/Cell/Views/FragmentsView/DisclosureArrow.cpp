/*
 * Builds the arrow as an image view with a resting tint and recolours it on demand. The maker sets
 * the resting look, and the press function changes the highlight flag and the tint together, so a
 * row only has to pass on its pressed state.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/DisclosureArrow.hpp"

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/foundation/ImageAsset.hpp"

using namespace UIKit;

std::shared_ptr<UIImageView> makeDisclosureArrow() {
    auto image = ImageAsset{"chat/think/arrow", &resourceBundle()}.image();
    // Template images take the view's tint when drawn, so both styles follow the theme.
    if (image) image = image->withRenderingMode(UIImageRenderingMode::alwaysTemplate);
    auto arrow = UIImageView::make(image);
    // Both states share one image, so highlighting the view changes nothing but the tint.
    arrow->highlightedImage = image;
    arrow->setContentMode(UIViewContentMode::scaleAspectFit);
    arrow->setTintColor(FragmentColors::arrow());
    return arrow;
}

void setDisclosureArrowPressed(UIImageView& arrow, bool pressed) {
    arrow.isHighlighted = pressed;
    arrow.setTintColor(pressed ? FragmentColors::pressed() : FragmentColors::arrow());
}
