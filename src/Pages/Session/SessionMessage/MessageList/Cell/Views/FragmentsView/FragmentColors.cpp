/*
 * Forwards each role to one entry of the shared palette and returns the palette's own reference,
 * so the colour behind a role can be changed here without touching the views that ask for it.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"

#include "src/Views/UIKit/Palette.hpp"

namespace FragmentColors {

const UIKit::UIColor& text() { return Palette::textSecondary(); }
const UIKit::UIColor& pressed() { return Palette::textTertiary(); }
const UIKit::UIColor& arrow() { return Palette::textCaption(); }
const UIKit::UIColor& primaryText() { return Palette::textPrimary(); }
const UIKit::UIColor& pageBackground() { return Palette::backgroundPrimary(); }
const UIKit::UIColor& timeline() { return Palette::tableSeparator(); }
const UIKit::UIColor& loadingDot() { return Palette::fillPlaceholder(); }

}  // namespace FragmentColors
