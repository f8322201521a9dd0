#pragma once

#include <memory>

#include "src/Views/UIKit/VTColorThemeKit.hpp"

namespace UIKit {
class UIWindow;
}

// Objects that follow the app's colour theme.
class ThemeAdapter {
public:
    virtual ~ThemeAdapter() = default;
    virtual void applyColorTheme(VTColorTheme theme) = 0;
    // Applies the stored theme.
    virtual void applyCurrentColorTheme();
};

// The window's way: its override style and its root controller's follow the theme.
void applyColorTheme(UIKit::UIWindow& window, VTColorTheme theme);
void applyStoredColorTheme(UIKit::UIWindow& window);

// A window as a theme adapter (held weakly).
class UIWindowThemeAdapter final : public ThemeAdapter {
public:
    explicit UIWindowThemeAdapter(std::weak_ptr<UIKit::UIWindow> window) : window_(std::move(window)) {}
    void applyColorTheme(VTColorTheme theme) override;

private:
    std::weak_ptr<UIKit::UIWindow> window_;
};
