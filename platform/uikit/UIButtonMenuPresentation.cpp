/*
 * Shows a menu as a card of button rows inside the source view's window, over an overlay that
 * catches touches outside the card. present() checks the input, ends the menu already showing and
 * calls show(), which builds the views and stores the object in one static slot. That slot keeps
 * the menu alive, so the overlay and the rows refer back to it only weakly. Both ways out, a row
 * tap through choose() and a touch on the overlay, go through dismiss(), which takes effect once.
 */
#include "platform/uikit/UIButtonMenuPresentation.hpp"

#include <algorithm>

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace UIKit {

namespace {

constexpr CGFloat menuWidth = 220;
constexpr CGFloat menuRowHeight = 44;
// A row with a second line under its title.
constexpr CGFloat menuTwoLineRowHeight = 58;
// Used twice: as the space between the card and its source, and as the margin to the window's
// edges.
constexpr CGFloat menuGap = 8;

// The menu on screen is owned here until it ends.
std::shared_ptr<UIButtonMenuPresentation>& presentedMenu() {
    static std::shared_ptr<UIButtonMenuPresentation> menu;
    return menu;
}

// Covers the window while a menu shows; a touch that ends on it (outside the card) ends the menu.
class MenuOverlayView final : public UIView {
  public:
    explicit MenuOverlayView(std::weak_ptr<UIButtonMenuPresentation> menu) : menu_(std::move(menu)) {}
    std::string_view className() const override { return "_UIContextMenuOverlay"; }
    void touchesEnded(const std::set<UITouch*>&, const UIEvent*) override {
        // The menu owns this overlay, so a strong pointer back would keep both alive for good. The
        // locked pointer also holds the menu until dismiss() returns.
        if (const auto menu = menu_.lock()) menu->dismiss();
    }

  private:
    std::weak_ptr<UIButtonMenuPresentation> menu_;
};

UIColor menuBackground() {
    return UIColor::dynamic(UIColor::fromHex(0xFFFFFF), UIColor::fromHex(0x2C2C2E));
}
UIColor menuSeparator() {
    return UIColor::dynamic(UIColor::fromHex(0xE5E5E5), UIColor::fromHex(0x3A3A3C));
}

}  // namespace

UIButtonMenuPresentation::UIButtonMenuPresentation(std::shared_ptr<UIMenu> menu, Callbacks callbacks,
                                                   RowLook look)
    : menu_(std::move(menu)), callbacks_(std::move(callbacks)), look_(std::move(look)) {
    // A null menu leaves the list empty; menu() dereferences the pointer and must not be called
    // then.
    if (menu_) actions_ = menu_->flattenedActions();
}

std::shared_ptr<UIButtonMenuPresentation> UIButtonMenuPresentation::present(std::shared_ptr<UIMenu> menu,
                                                                            UIView& source, Callbacks callbacks,
                                                                            RowLook look) {
    // Checked before the previous menu is ended, so a refused call leaves the one on screen alone.
    if (source.window() == nullptr || !menu || menu->flattenedActions().empty()) return nullptr;
    // The old menu's willEnd therefore runs before the new menu's willDisplay.
    if (const auto previous = presented()) previous->dismiss();
    // Has to be owned by a shared_ptr before show() runs, which takes weak and shared pointers to
    // itself.
    auto interaction = std::make_shared<UIButtonMenuPresentation>(std::move(menu), std::move(callbacks),
                                                                  std::move(look));
    interaction->show(source);
    return interaction;
}

std::shared_ptr<UIButtonMenuPresentation> UIButtonMenuPresentation::presented() {
    return presentedMenu();
}

void UIButtonMenuPresentation::show(UIView& source) {
    UIWindow* window = source.window();
    if (callbacks_.willDisplay) callbacks_.willDisplay();
    overlay_ = std::make_shared<MenuOverlayView>(weak_from_this());
    overlay_->setFrame(window->bounds());
    card_ = UIView::make();
    card_->setBackgroundColor(menuBackground());
    card_->layer()->cornerRadius = 12;
    card_->layer()->shadowOpacity = 0.15F;
    card_->layer()->shadowRadius = 16;
    card_->layer()->shadowOffset = {0, 4};
    // The shadow is drawn outside the card's bounds and clipping would cut it off.
    card_->setClipsToBounds(false);
    const auto hasSubtitle = [](const std::shared_ptr<UIAction>& a) { return !a->subtitle.empty(); };
    // One subtitle makes all rows tall, so rows stay evenly spaced: three items with one subtitle
    // give 3 * 58 = 174 points instead of 132.
    const bool twoLines = std::any_of(actions_.begin(), actions_.end(), hasSubtitle);
    const CGFloat rowHeight = twoLines ? menuTwoLineRowHeight : menuRowHeight;
    const CGFloat height = rowHeight * static_cast<CGFloat>(actions_.size());
    const CGRect anchor = source.convertRectTo(source.bounds(), window);
    const CGRect area = window->bounds();
    // Above the source by preference: with its top at 500 and a card of 132, y is 360. With its
    // top at 100, y would be -40, less than the margin, so the card goes below instead.
    CGFloat y = anchor.minY() - menuGap - height;
    if (y < area.minY() + menuGap) y = anchor.maxY() + menuGap;
    // Lines up with the source's left edge but stays inside the margins: in a window 390 wide, a
    // source at x 300 gives 162. The inner max keeps the upper bound from falling below the lower
    // one in a narrow window, which std::clamp does not allow.
    const CGFloat x = std::clamp(anchor.minX(), area.minX() + menuGap,
                                 std::max(area.minX() + menuGap, area.maxX() - menuGap - menuWidth));
    card_->setFrame({x, y, menuWidth, height});
    // With images at the leading edge, a row without one keeps its text in line with the others.
    CGFloat leadingImageRoom = 0;
    if (look_.imageLeading)
        for (const auto& action : actions_)
            if (action->image) leadingImageRoom = std::max(leadingImageRoom, action->image->size().width + 8);
    std::weak_ptr<UIButtonMenuPresentation> weak = weak_from_this();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const auto& item = *actions_[i];
        auto configuration = UIButton::Configuration::plain();
        configuration.title = item.title;
        if (!item.subtitle.empty()) configuration.subtitle = item.subtitle;
        configuration.image = item.image;
        // An item's own image wins; the checkmark stands in only for a chosen item without one.
        if (!configuration.image && item.state == UIMenuElementState::on)
            configuration.image = UIImage::systemImageNamed("checkmark");
        configuration.imagePlacement = look_.imageLeading ? UIButton::Configuration::ImagePlacement::leading
                                                          : UIButton::Configuration::ImagePlacement::trailing;
        configuration.imagePadding = 8;
        configuration.titlePadding = 2;
        configuration.titleAlignment = NSTextAlignment::left;
        // With a widest image of 24, the room is 32: a row without an image starts its text at 16
        // + 32 = 48, the same as 16 + 24 + 8 in the row that has it.
        const CGFloat leading = 16 + (configuration.image ? 0 : leadingImageRoom);
        configuration.contentInsets = {0, leading, 0, 16};
        configuration.baseForegroundColor = look_.titleColor.value_or(UIColor::label());
        if (look_.titleFont)
            configuration.titleTextAttributesTransformer = [font = look_.titleFont](NSAttributes attributes) {
                attributes.font = font;
                return attributes;
            };
        // The look is captured by copy, so the row's transformer does not depend on this object's
        // lifetime.
        if (look_.subtitleFont || look_.subtitleColor)
            configuration.subtitleTextAttributesTransformer = [look = look_](NSAttributes attributes) {
                if (look.subtitleFont) attributes.font = look.subtitleFont;
                if (look.subtitleColor) attributes.foregroundColor = *look.subtitleColor;
                return attributes;
            };
        auto row = UIButton::make(configuration);
        // The text fills the row from its leading edge; a trailing image sits at the far edge.
        row->contentHorizontalAlignment = UIControlContentHorizontalAlignment::fill;
        row->setFrame({0, rowHeight * static_cast<CGFloat>(i), menuWidth, rowHeight});
        row->addAction(
            [weak, i](UIControl&) {
                if (const auto self = weak.lock()) self->choose(i);
            },
            UIControlEvents::touchUpInside);
        card_->addSubview(row);
        // Added after its row, so the line draws over that row's top edge; the first row has none.
        if (i > 0) {
            auto line = UIView::make();
            line->setBackgroundColor(menuSeparator());
            line->setFrame({0, rowHeight * static_cast<CGFloat>(i), menuWidth, 0.5});
            card_->addSubview(line);
        }
        rows_.push_back(std::move(row));
    }
    overlay_->addSubview(card_);
    window->addSubview(overlay_);
    overlay_->layoutIfNeeded();
    presentedMenu() = shared_from_this();
}

void UIButtonMenuPresentation::dismiss() {
    // Set before anything else happens, so a second call, even one made from willEnd, returns here
    // and willEnd runs only once.
    if (ended_) return;
    ended_ = true;
    // Emptying the slot may release the last other reference, and callbacks_ is still read after
    // that.
    const auto keep = shared_from_this();
    if (overlay_) overlay_->removeFromSuperview();
    // The slot is emptied only if it still holds this menu, so a different one on screen is not
    // dropped.
    if (presented().get() == this) presentedMenu().reset();
    if (callbacks_.willEnd) callbacks_.willEnd();
}

void UIButtonMenuPresentation::choose(std::size_t index) {
    if (ended_ || index >= actions_.size()) return;
    // The item outlives the menu's end, which may release this object.
    const auto item = actions_[index];
    const auto keep = shared_from_this();
    dismiss();
    // A disabled item still closes the menu; only its handler is skipped.
    if (!contains(item->attributes, UIMenuElementAttributes::disabled)) item->perform();
}

}  // namespace UIKit
