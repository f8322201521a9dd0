/*
 * Reads the screen's orientation and works out the sizes, in points, that bound a generated image.
 * The orientation picks a container size, and only the container's width affects the largest
 * image; its height is fixed.
 */
#include "src/Mermaid/MermaidOrientation.hpp"

#include <algorithm>

#include "platform/uikit/UIScreen.hpp"
#include "src/foundation/ScreenMetrics.hpp"

MermaidOrientation currentMermaidOrientation() {
    const auto size = UIKit::UIScreen::main().bounds().size;
    return size.width > size.height ? MermaidOrientation::horizontal : MermaidOrientation::vertical;
}

UIKit::CGSize containerSize(MermaidOrientation orientation) {
    return orientation == MermaidOrientation::horizontal ? landscapeScreenSize() : portraitScreenSize();
}

UIKit::CGSize maxGenerationSize(UIKit::CGSize container) {
    // A 390-point container gives 390 - 64 = 326; a 1024-point one is capped first, giving 768 -
    // 64 = 704.
    return {std::min<UIKit::CGFloat>(container.width, 768) - 16 - 48, 368};
}

UIKit::CGSize maxGenerationSize(MermaidOrientation orientation) {
    static const UIKit::CGSize vertical = maxGenerationSize(containerSize(MermaidOrientation::vertical));
    static const UIKit::CGSize horizontal = maxGenerationSize(containerSize(MermaidOrientation::horizontal));
    return orientation == MermaidOrientation::horizontal ? horizontal : vertical;
}
