#pragma once

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIMenu.hpp"
#include "src/Views/UIKit/VTColorThemeKit.hpp"

#include <functional>
#include <memory>

// The theme row's pop-up button: the stored theme's name and an up-and-down chevron; a tap opens the
// menu of system, dark and light with a check mark at the stored one. Main thread.
class ProfileThemePicker : public UIKit::UIButton {
  public:
    static std::shared_ptr<ProfileThemePicker> make(std::function<void(VTColorTheme)> onThemeChange);
    explicit ProfileThemePicker(std::function<void(VTColorTheme)> onThemeChange);
    std::string_view className() const override { return "ProfileViewController.ThemePicker"; }

    const std::shared_ptr<UIKit::UIMenu>& menu() const { return menu_; }
    void updateMenu();
    // Opens the menu, as a tap does.
    void performPrimaryAction();
    // Stores the theme, tells the windows and the screen; the stored theme again changes nothing.
    void select(VTColorTheme theme);

    // Its natural width whatever it is offered.
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

  private:
    std::function<void(VTColorTheme)> onThemeChange_;
    std::shared_ptr<UIKit::UIMenu> menu_;
};

// The plain pop-up button look both pickers share, with the title.
UIKit::UIButton::Configuration profilePickerConfiguration(const std::string& title);
