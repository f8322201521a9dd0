#include "src/Views/UIKit/Navigation/VTNavigationBarCloseView.hpp"

#include "src/Views/UIKit/KitImages.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

// This look is the legacy one, so legacy changes nothing here.
VTNavigationBarCloseView::VTNavigationBarCloseView(VTNavigationBarButtonStyle style, bool /*legacy*/)
    : UIView(CGRect{}),
      imageView_(makeKitIcon(Asset::NavigationBar::close(), {15, 15}, Palette::textPrimary())),
      backgroundView_(makeRoundButtonFill(style)) {
    layoutRoundButton(*this, backgroundView_, imageView_, {15, 15}, false);
}
