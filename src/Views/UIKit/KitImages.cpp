/*
 * Redraws a catalogue image at the asked size and shows it as a template, so its shape is kept and
 * its colours give way to the tint.
 */
#include "src/Views/UIKit/KitImages.hpp"

#include "src/foundation/ImageResizing.hpp"

using namespace UIKit;

std::shared_ptr<UIImageView> makeKitIcon(const ImageAsset& asset, CGSize size, const UIColor& tint) {
    const auto image = asset.image();
    auto view = UIImageView::make(
        image ? resized(*image, size)->withRenderingMode(UIImageRenderingMode::alwaysTemplate) : nullptr);
    view->setTintColor(tint);
    return view;
}
