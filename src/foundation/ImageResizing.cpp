/*
 * Resizes by delegating to UIImage with the main screen's scale.
 */
#include "src/foundation/ImageResizing.hpp"

#include "platform/uikit/UIScreen.hpp"

std::shared_ptr<const UIKit::UIImage> resized(const UIKit::UIImage& image, UIKit::CGSize size) {
    return image.resized(size, UIKit::UIScreen::main().scale());
}
