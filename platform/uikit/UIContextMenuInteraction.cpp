#include "platform/uikit/UIContextMenuInteraction.hpp"

#include <algorithm>

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace UIKit {

namespace {

constexpr CGFloat menuWidth = 220;
constexpr CGFloat menuRowHeight = 44;
constexpr CGFloat menuGap = 8;

// The menu on screen is owned here until it ends.
std::shared_ptr<UIContextMenuInteraction>& presentedMenu() {
    static std::shared_ptr<UIContextMenuInteraction> menu;
    return menu;
}

// Covers the window while a menu shows; a touch that ends on it (outside the card) ends the menu.
class MenuOverlayView final : public UIView {
  public:
    explicit MenuOverlayView(std::weak_ptr<UIContextMenuInteraction> menu) : menu_(std::move(menu)) {}
    std::string_view className() const override { return "_UIContextMenuOverlay"; }
    void touchesEnded(const std::set<UITouch*>&, const UIEvent*) override {
        if (const auto menu = menu_.lock()) menu->dismiss();
    }

  private:
    std::weak_ptr<UIContextMenuInteraction> menu_;
};

UIColor menuBackground() {
    return UIColor::dynamic(UIColor::fromHex(0xFFFFFF), UIColor::fromHex(0x2C2C2E));
}
UIColor menuSeparator() {
    return UIColor::dynamic(UIColor::fromHex(0xE5E5E5), UIColor::fromHex(0x3A3A3C));
}

}  // namespace

UIContextMenuInteraction::UIContextMenuInteraction(UIMenu menu, Callbacks callbacks)
    : menu_(std::move(menu)), callbacks_(std::move(callbacks)) {}

std::shared_ptr<UIContextMenuInteraction> UIContextMenuInteraction::present(UIMenu menu, UIView& source,
                                                                            Callbacks callbacks) {
    if (source.window() == nullptr || menu.children.empty()) return nullptr;
    if (const auto previous = presented()) previous->dismiss();
    auto interaction = std::make_shared<UIContextMenuInteraction>(std::move(menu), std::move(callbacks));
    interaction->show(source);
    return interaction;
}

std::shared_ptr<UIContextMenuInteraction> UIContextMenuInteraction::presented() {
    return presentedMenu();
}

void UIContextMenuInteraction::show(UIView& source) {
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
    card_->setClipsToBounds(false);
    const CGFloat height = menuRowHeight * static_cast<CGFloat>(menu_.children.size());
    const CGRect anchor = source.convertRectTo(source.bounds(), window);
    const CGRect area = window->bounds();
    CGFloat y = anchor.minY() - menuGap - height;
    if (y < area.minY() + menuGap) y = anchor.maxY() + menuGap;
    const CGFloat x = std::clamp(anchor.minX(), area.minX() + menuGap,
                                 std::max(area.minX() + menuGap, area.maxX() - menuGap - menuWidth));
    card_->setFrame({x, y, menuWidth, height});
    std::weak_ptr<UIContextMenuInteraction> weak = weak_from_this();
    for (std::size_t i = 0; i < menu_.children.size(); ++i) {
        const auto& item = menu_.children[i];
        auto configuration = UIButton::Configuration::plain();
        configuration.title = item.title;
        configuration.image = item.image;
        configuration.imagePlacement = UIButton::Configuration::ImagePlacement::trailing;
        configuration.imagePadding = 8;
        configuration.titleAlignment = NSTextAlignment::left;
        configuration.contentInsets = {0, 16, 0, 16};
        configuration.baseForegroundColor = UIColor::label();
        auto row = UIButton::make(configuration);
        row->setFrame({0, menuRowHeight * static_cast<CGFloat>(i), menuWidth, menuRowHeight});
        row->addAction(
            [weak, i](UIControl&) {
                if (const auto self = weak.lock()) self->choose(i);
            },
            UIControlEvents::touchUpInside);
        card_->addSubview(row);
        if (i > 0) {
            auto line = UIView::make();
            line->setBackgroundColor(menuSeparator());
            line->setFrame({0, menuRowHeight * static_cast<CGFloat>(i), menuWidth, 0.5});
            card_->addSubview(line);
        }
        rows_.push_back(std::move(row));
    }
    overlay_->addSubview(card_);
    window->addSubview(overlay_);
    overlay_->layoutIfNeeded();
    presentedMenu() = shared_from_this();
}

void UIContextMenuInteraction::dismiss() {
    if (ended_) return;
    ended_ = true;
    const auto keep = shared_from_this();
    if (overlay_) overlay_->removeFromSuperview();
    if (presented().get() == this) presentedMenu().reset();
    if (callbacks_.willEnd) callbacks_.willEnd();
}

void UIContextMenuInteraction::choose(std::size_t index) {
    if (ended_ || index >= menu_.children.size()) return;
    // The item outlives the menu's end, which may release this object.
    const UIAction item = menu_.children[index];
    const auto keep = shared_from_this();
    dismiss();
    if (item.handler) item.handler(item);
}

}  // namespace UIKit
