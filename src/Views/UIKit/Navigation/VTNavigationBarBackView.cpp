/*
 * Builds the back button by choosing the look once and passing it to the shared helpers that make
 * the fill and lay out the icon.
 */
#include "src/Views/UIKit/Navigation/VTNavigationBarBackView.hpp"

#include "src/Views/UIKit/KitImages.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

namespace {
constexpr CGSize oldLookBackIconSize{10, 24};
}

// The version is asked once and handed on as newLook, so the icon, its size, the fill and the
// constraints cannot disagree about the look.
VTNavigationBarBackView::VTNavigationBarBackView(VTNavigationBarButtonStyle style)
    : VTNavigationBarBackView(style, navigationButtonsHaveNewLook()) {}

VTNavigationBarBackView::VTNavigationBarBackView(VTNavigationBarButtonStyle style, bool newLook)
    : UIView(CGRect{}),
      imageView_(newLook ? makeKitIcon(Asset::NavigationBar::back24pt(), navigationNewLookIconSize, Palette::textPrimary())
                         : makeKitIcon(Asset::NavigationBar::back(), oldLookBackIconSize, Palette::textPrimary())),
      backgroundView_(makeRoundButtonFill(style, newLook)) {
    layoutRoundButton(*this, backgroundView_, imageView_, newLook ? navigationNewLookIconSize : oldLookBackIconSize,
                      newLook, true);
}
