/*
 * Draws one toggle from two inputs, its operation's state and its displayMode. applyDisplayMode()
 * rebuilds subviews and constraints, while refreshAppearance() fills in text, icon and colours, so
 * a mode change needs both calls. Refreshes come from the operation's updates, from text size
 * changes and from ToggleButtonGroup while it fits the row. The press handler swaps the background
 * between refreshes.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/ToggleButton.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/Typography.hpp"
#include "src/foundation/UILabelExtensions.hpp"

#include <vector>

using namespace UIKit;

namespace {

struct ToggleColors {
    UIColor onBackground = UIColor::dynamic(UIColor::fromHex(0xEDF3FE), UIColor::fromHex(0x283142));
    UIColor onPressed = UIColor::dynamic(UIColor::fromHex(0xD3E2FF), UIColor::fromHex(0x33436B));
    UIColor offPressed = UIColor::dynamic(UIColor::fromHex(0xF5F5F5), UIColor::fromHex(0x333333));
    UIColor onTint = UIColor::dynamic(UIColor::fromHex(0x426EFE), UIColor::fromHex(0x6799FE));
    UIColor offTint = UIColor::dynamic(UIColor::fromHex(0x0F0F0F), UIColor::fromHex(0xF8F8F8));
    UIColor disabledTint = UIColor::dynamic(UIColor::fromHex(0xA2A4A6), UIColor::fromHex(0x8E9094));
    UIColor onBorder = UIColor::dynamic(UIColor::fromHex(0xD3E2FF), UIColor::fromHex(0x33436B));
    UIColor offBorder = UIColor::dynamic(UIColor::fromHex(0xEDEDED), UIColor::fromHex(0x474849));
};

// Built on the first call and kept until the program ends, so toggleTint() can return a reference
// into it.
const ToggleColors& toggleColors() {
    static const ToggleColors colors;
    return colors;
}

// Selection wins over availability: a selected toggle keeps onTint even when canSelect is false,
// and disabledTint needs both to be false.
const UIColor& toggleTint(bool isSelected, bool canSelect) {
    const auto& c = toggleColors();
    return isSelected ? c.onTint : canSelect ? c.offTint : c.disabledTint;
}

// The text style whose line height scales the icon.
const Typography::FontStyle& toggleIconStyle() {
    static const Typography::FontStyle style{{12, 12, 13, 14, 16, 18, 20, 20, 20, 20, 20, 20},
                                             {21, 21, 22, 23, 25, 26, 28, 28, 28, 28, 28, 28}};
    return style;
}

// Gives font size, then line height. No mode, fontSize14 and iconOnly all end at 14 and 21.
std::pair<CGFloat, CGFloat> toggleFont(std::optional<ToggleButton::DisplayMode> mode) {
    if (mode == ToggleButton::DisplayMode::fontSize12) return {12, 18};
    if (mode == ToggleButton::DisplayMode::fontSize10) return {10, 15};
    return {14, 21};
}

}  // namespace

// Adds no subviews and sets no mode: the button stays empty until a mode is set and
// applyDisplayMode() runs.
ToggleButton::ToggleButton(std::shared_ptr<ChatOperation> operation_) : operation(std::move(operation_)) {
    updateListener_ = operation->updatePublisher().sink([this](Combine::Void) { refreshAppearance(); });
    stateChangeConfig = std::make_pair(
        StateChangeHandler([](VTButton& button) {
            // The cast holds because this handler is installed only on a ToggleButton. Selection
            // is read at each state change, not captured here.
            auto& self = static_cast<ToggleButton&>(button);
            const auto& c = toggleColors();
            if (self.isHighlighted())
                self.setBackgroundColor(self.operation->isSelected() ? c.onPressed : c.offPressed);
            else
                self.setBackgroundColor(self.operation->isSelected() ? c.onBackground : UIColor::clear());
        }),
        StateChangeConfig::animateTouchDown);
}

// Adds to 16 the points by which the line height differs from the one at Large: a line height of
// 28 against 23 gives 16 + 5 = 21.
CGFloat ToggleButton::iconSide() {
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    return 16 + toggleIconStyle().lineHeightFor(category) -
           toggleIconStyle().lineHeightFor(UIContentSizeCategory::large);
}

UIImagePtr ToggleButton::iconImage(bool isSearch) {
    const auto image =
        (isSearch ? Asset::ChatBottomBar::searching() : Asset::ChatBottomBar::ruminex()).image();
    if (!image) return nullptr;
    const CGFloat side = iconSide();
    // Every refresh of a toggle asks again: each icon is scaled once for a side.
    struct Made {
        UIImagePtr source;
        CGFloat side;
        UIImagePtr icon;
    };
    // Shared by all toggles and never emptied, with one entry per source image and side. Handing
    // back the same pointer also lets ToggleButtonGroup see an unchanged icon as equal.
    static std::vector<Made> made;
    for (const auto& m : made)
        if (m.source == image && m.side == side) return m.icon;
    // Drawn in the view's tint, which refreshAppearance() sets from the same state.
    auto icon = image->resized({side, side})->withRenderingMode(UIImageRenderingMode::alwaysTemplate);
    made.push_back({image, side, icon});
    return icon;
}

void ToggleButton::applyDisplayMode() {
    // Old constraints must go first: after iconOnly, the icon's trailing edge would still be
    // pinned to the button and clash with the label's place. Constraints put on the button from
    // outside are dropped too.
    removeConstraints(constraints());
    label->removeConstraints(label->constraints());
    icon->removeConstraints(icon->constraints());
    label->removeFromSuperview();
    icon->removeFromSuperview();
    // Without a mode the button is left with no subviews and no height constraint.
    if (!displayMode) return;
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(icon);
    // The horizontal chain sets the button's width: with a 16 wide icon and a 40 wide label it is
    // 12 + 16 + 6 + 40 + 12 = 86, with the icon alone 12 + 16 + 12 = 40.
    std::vector<NSLayoutConstraintPtr> constraints{
        icon->leadingAnchor().constraintEqualTo(leadingAnchor(), 12),
        icon->centerYAnchor().constraintEqualTo(centerYAnchor()),
        heightAnchor().constraintEqualToConstant(32)};
    if (*displayMode == DisplayMode::iconOnly) {
        constraints.push_back(icon->trailingAnchor().constraintEqualTo(trailingAnchor(), -12));
    } else {
        addSubview(label);
        constraints.push_back(label->leadingAnchor().constraintEqualTo(icon->trailingAnchor(), 6));
        constraints.push_back(label->trailingAnchor().constraintEqualTo(trailingAnchor(), -12));
        constraints.push_back(label->centerYAnchor().constraintEqualTo(centerYAnchor()));
    }
    NSLayoutConstraint::activate(constraints);
}

void ToggleButton::refreshAppearance() {
    const bool selected = operation->isSelected();
    const bool canSelect = operation->canSelect();
    const bool isSearch = operation->type() == ChatOperationType::search;
    setBackgroundColor(selected ? toggleColors().onBackground : UIColor::clear());
    const UIColor& tint = toggleTint(selected, canSelect);
    const std::string text = isSearch ? Foundation::localizedString("messageSearchButton")
                                      : Foundation::localizedString("messageZ4Button") +
                                            AppSettings::ruminexButtonSuffix().value();
    // The font follows displayMode, so a width measured after a mode change is right only once
    // this has run.
    const auto [size, lineHeight] = toggleFont(displayMode);
    setText(*label, text, tint, UIFont::systemFont(size, UIFontWeightMedium), lineHeight,
            NSTextAlignment::natural);
    icon->setImage(iconImage(isSearch));
    icon->setTintColor(tint);
    icon->setContentMode(UIViewContentMode::scaleAspectFit);
    // The border colour depends on selection as well as on the theme, so a refresh repaints it
    // through the theme path.
    themeDidChange();
}

void ToggleButton::layoutSubviews() {
    VTButton::layoutSubviews();
    // Half the height gives round ends: 16 at the constrained height of 32.
    layer()->cornerRadius = bounds().height() / 2;
}

void ToggleButton::themeDidChange() {
    VTButton::themeDidChange();
    const auto& c = toggleColors();
    // A layer's border colour does not follow the theme by itself, so it is set again for the
    // current style.
    setBorder(*this, operation->isSelected() ? c.onBorder : c.offBorder, traitCollection().userInterfaceStyle,
              1);
}

void ToggleButton::contentSizeCategoryDidChange() {
    VTButton::contentSizeCategoryDidChange();
    // The icon's side depends on the text size category, so iconImage() has to be asked again;
    // toggleFont() does not look at the category.
    refreshAppearance();
}
