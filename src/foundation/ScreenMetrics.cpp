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

UIKit::CGFloat onePixel() {
    static const UIKit::CGFloat value = 1 / UIKit::UIScreen::main().scale();
    return value;
}

UIKit::CGFloat hairlineWidth() {
    static const UIKit::CGFloat value = hairlineWidthForScale(UIKit::UIScreen::main().scale());
    return value;
}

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
