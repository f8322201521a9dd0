/*
 * Builds the close button in the old or the new look, with the look decided once and passed to the
 * shared fill and layout helpers.
 */
#include "src/Views/UIKit/Navigation/VTNavigationBarCloseView.hpp"

#include "src/Views/UIKit/KitImages.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

namespace {
constexpr CGSize oldLookCloseIconSize{15, 15};
}

// With legacy true, newLook is false on any system and the version is not even asked; with legacy
// false the version decides.
VTNavigationBarCloseView::VTNavigationBarCloseView(VTNavigationBarButtonStyle style, bool legacy)
    : VTNavigationBarCloseView(style, legacy, !legacy && navigationButtonsHaveNewLook()) {}

// The unnamed legacy flag is already folded into newLook; it stays in the list so that this
// signature differs from the public two-argument one.
VTNavigationBarCloseView::VTNavigationBarCloseView(VTNavigationBarButtonStyle style, bool, bool newLook)
    : UIView(CGRect{}),
      imageView_(newLook ? makeKitIcon(Asset::NavigationBar::close24pt(), navigationNewLookIconSize, Palette::textPrimary())
                         : makeKitIcon(Asset::NavigationBar::close(), oldLookCloseIconSize, Palette::textPrimary())),
      backgroundView_(makeRoundButtonFill(style, newLook)) {
    layoutRoundButton(*this, backgroundView_, imageView_, newLook ? navigationNewLookIconSize : oldLookCloseIconSize,
                      newLook, false);
}
