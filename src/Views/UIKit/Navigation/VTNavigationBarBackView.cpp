#include "src/Views/UIKit/Navigation/VTNavigationBarBackView.hpp"

#include "src/Views/UIKit/KitImages.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

VTNavigationBarBackView::VTNavigationBarBackView(VTNavigationBarButtonStyle style)
    : UIView(CGRect{}),
      imageView_(makeKitIcon(Asset::NavigationBar::back(), {10, 24}, Palette::textPrimary())),
      backgroundView_(makeRoundButtonFill(style)) {
    layoutRoundButton(*this, backgroundView_, imageView_, {10, 24}, true);
}
