#pragma once

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UITraitCollection.hpp"

namespace UIKit {

// The one screen: a phone of 393 by 852 points at scale 3. Everything is a setting, so tests
// and the window host can change it (changes of style or text size reach the windows through
// UIApplication).
class UIScreen {
public:
    static UIScreen& main();

    CGRect bounds() const { return {{0, 0}, size}; }
    CGFloat scale() const { return scale_; }
    CGFloat nativeScale() const { return scale_; }
    // Pixels per point the screen is drawn at: its scale, unless a host draws it at another (the
    // desktop window shows the phone's points at a far smaller one). Hairlines follow this one.
    CGFloat drawingScale() const { return drawingScale_ > 0 ? drawingScale_ : scale_; }
    CGRect nativeBounds() const { return {{0, 0}, {size.width * scale_, size.height * scale_}}; }
    int maximumFramesPerSecond() const { return maximumFramesPerSecond_; }

    // The traits every window starts from.
    UITraitCollection traitCollection() const;

    void setScale(CGFloat scale) { scale_ = scale > 0 ? scale : 1; }
    // 0: drawn at the screen's scale.
    void setDrawingScale(CGFloat scale) { drawingScale_ = scale > 0 ? scale : 0; }
    void setMaximumFramesPerSecond(int fps) { maximumFramesPerSecond_ = fps > 0 ? fps : 60; }

    CGSize size{393, 852};
    // The device's safe area (status bar with the camera cut-out, home indicator).
    UIEdgeInsets safeAreaInsets{59, 0, 34, 0};
    UIUserInterfaceStyle userInterfaceStyle = UIUserInterfaceStyle::light;
    UIContentSizeCategory preferredContentSizeCategory = UIContentSizeCategory::large;
    UIUserInterfaceIdiom idiom = UIUserInterfaceIdiom::phone;

    // Back to the defaults above (tests).
    void reset();

private:
    CGFloat scale_ = 3;
    CGFloat drawingScale_ = 0;
    int maximumFramesPerSecond_ = 120;
};

}  // namespace UIKit
