#pragma once

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UITraitCollection.hpp"

// The one place that reads the main screen; every value is the screen's at the moment of reading.
class ScreenManager {
public:
    static ScreenManager& shared();

    UIKit::UIUserInterfaceStyle userInterfaceStyle() const;
    UIKit::UITraitCollection traitCollection() const;
    UIKit::CGRect bounds() const;
    UIKit::CGRect nativeBounds() const;
    UIKit::CGFloat scale() const;
    UIKit::CGFloat nativeScale() const;
    int maximumFramesPerSecond() const;
    // The screen's fixed coordinate space, as its bounds.
    UIKit::CGRect coordinateSpace() const;

private:
    ScreenManager() = default;
};
