#include "src/foundation/ScreenMetrics.hpp"

#include <algorithm>

#include "platform/foundation/FileLocations.hpp"
#include "platform/uikit/UIScreen.hpp"

UIKit::CGFloat hairlineWidthForScale(UIKit::CGFloat s) {
    if (s >= 3) return 2.0 / 3.0;
    if (s < 2) return 1.0;
    return 0.5;
}

UIKit::CGSize portraitSize(UIKit::CGSize b) { return {std::min(b.width, b.height), std::max(b.width, b.height)}; }
UIKit::CGSize landscapeSize(UIKit::CGSize b) { return {std::max(b.width, b.height), std::min(b.width, b.height)}; }

bool isPad() {
    static const bool value = UIKit::UIScreen::main().idiom == UIKit::UIUserInterfaceIdiom::pad;
    return value;
}

// At the scale the screen is drawn at: a third of a point is a third of a pixel in a window drawn
// at one pixel per point.
UIKit::CGFloat onePixel() { return 1 / UIKit::UIScreen::main().drawingScale(); }

UIKit::CGFloat hairlineWidth() { return hairlineWidthForScale(UIKit::UIScreen::main().drawingScale()); }

UIKit::CGSize portraitScreenSize() {
    static const UIKit::CGSize value = portraitSize(UIKit::UIScreen::main().bounds().size);
    return value;
}

UIKit::CGSize landscapeScreenSize() {
    static const UIKit::CGSize value = landscapeSize(UIKit::UIScreen::main().bounds().size);
    return value;
}

const Foundation::URL& documentsDirectoryURL() {
    static const Foundation::URL value = Foundation::URL::fileURLWithPath(Foundation::FileLocations::documentDirectory());
    return value;
}
