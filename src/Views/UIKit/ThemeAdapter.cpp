/*
 * Turns a colour theme into an interface style and sets it on a window and its root controller,
 * from a given theme or the stored one.
 */
#include "src/Views/UIKit/ThemeAdapter.hpp"

#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Views/UIKit/VTColorThemeKit.hpp"
#include "src/storage/VTColorThemeStore.hpp"

void ThemeAdapter::applyCurrentColorTheme() { applyColorTheme(VTColorThemeStore::current().appColorScheme()); }

void applyColorTheme(UIKit::UIWindow& window, VTColorTheme theme) {
    const auto style = interfaceStyle(theme);
    window.setOverrideUserInterfaceStyle(style);
    if (auto root = window.rootViewController()) root->setOverrideUserInterfaceStyle(style);
}

void applyStoredColorTheme(UIKit::UIWindow& window) {
    applyColorTheme(window, VTColorThemeStore::current().appColorScheme());
}

void UIWindowThemeAdapter::applyColorTheme(VTColorTheme theme) {
    // The leading :: is needed because the member of the same name hides the free function. A
    // window already gone is skipped.
    if (auto window = window_.lock()) ::applyColorTheme(*window, theme);
}
