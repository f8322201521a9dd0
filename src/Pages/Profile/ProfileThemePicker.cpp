/*
 * Shows the stored theme as a button title and changes it through a menu. A tap runs
 * performPrimaryAction, which presents menu_, and the chosen action calls select. That method
 * writes the store first and then brings the menu, the rest of the app, the title and the owner's
 * callback up to date from it. Pickers should come from make, which adds the tap action and the
 * menu.
 */
#include "src/Pages/Profile/ProfileThemePicker.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"
#include "src/Views/UIKit/VTColorThemeKit.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "src/foundation/NotificationNames.hpp"

UIKit::UIButton::Configuration profilePickerConfiguration(const std::string& title) {
    auto configuration = UIKit::UIButton::Configuration::plain();
    configuration.title = title;
    // Without the symbol the button shows its title alone.
    if (const auto symbol = UIKit::UIImage::systemImageNamed("chevron.up.chevron.down")) {
        configuration.image = symbol->resized({7.5, 12})->withTintColor(ProfileStyle::chevronGrey());
    }
    configuration.imagePlacement = UIKit::UIButton::Configuration::ImagePlacement::trailing;
    configuration.baseForegroundColor = ProfileStyle::secondaryText();
    configuration.contentInsets.trailing = 0;
    configuration.imagePadding = 8;
    return configuration;
}

// The action and the menu need a weak pointer to the picker, which exists only once a shared_ptr
// owns it, so they are set up here and not in the constructor.
std::shared_ptr<ProfileThemePicker> ProfileThemePicker::make(
    std::function<void(VTColorTheme)> onThemeChange) {
    auto picker = std::make_shared<ProfileThemePicker>(std::move(onThemeChange));
    const std::weak_ptr<ProfileThemePicker> weak = picker;
    picker->addAction(
        [weak](UIKit::UIControl&) {
            if (const auto self = weak.lock()) self->performPrimaryAction();
        },
        UIKit::UIControlEvents::touchUpInside);
    picker->updateMenu();
    return picker;
}

ProfileThemePicker::ProfileThemePicker(std::function<void(VTColorTheme)> onThemeChange)
    : onThemeChange_(std::move(onThemeChange)) {
    setConfiguration(
        profilePickerConfiguration(localizedName(VTColorThemeStore::current().appColorScheme())));
    setFrame({{0, 0}, sizeThatFits({})});
}

void ProfileThemePicker::updateMenu() {
    const auto stored = VTColorThemeStore::current().appColorScheme();
    // The picker owns the menu and the menu owns these actions, so a strong capture would keep the
    // picker alive for good.
    const std::weak_ptr<ProfileThemePicker> weak =
        std::static_pointer_cast<ProfileThemePicker>(weak_from_this().lock());
    std::vector<std::shared_ptr<UIKit::UIMenuElement>> actions;
    for (const auto theme : allColorThemes) {
        auto action = UIKit::UIAction::make(localizedName(theme), nullptr, [weak, theme](UIKit::UIAction&) {
            if (const auto self = weak.lock()) self->select(theme);
        });
        // The check mark is fixed when the menu is built, so a new theme needs a new menu.
        action->state = theme == stored ? UIKit::UIMenuElementState::on : UIKit::UIMenuElementState::off;
        actions.push_back(std::move(action));
    }
    menu_ = UIKit::UIMenu::make("", std::move(actions));
}

void ProfileThemePicker::performPrimaryAction() {
    UIKit::UIButtonMenuPresentation::present(menu_, *this);
}

void ProfileThemePicker::select(VTColorTheme theme) {
    if (VTColorThemeStore::current().appColorScheme() == theme) return;
    VTColorThemeStore::current().setAppColorScheme(theme);
    // This has to follow the write to the store, because updateMenu reads the store to place the
    // check mark.
    updateMenu();
    Foundation::Notification notification{NotificationName::themeChange, nullptr, {}};
    notification.userInfo[NotificationName::themeChangeObjectKey] = theme;
    Foundation::NotificationCenter::defaultCenter().post(notification);
    if (auto configuration = this->configuration()) {
        configuration->title = localizedName(theme);
        setConfiguration(configuration);
    }
    // Theme names differ in width, so the button is resized to the new title at the same origin.
    setFrame({frame().origin, sizeThatFits({})});
    // The callback comes last and so finds the store, the menu and the title already changed.
    if (onThemeChange_) onThemeChange_(theme);
}

UIKit::CGSize ProfileThemePicker::sizeThatFits(UIKit::CGSize) const {
    return intrinsicContentSize();
}
