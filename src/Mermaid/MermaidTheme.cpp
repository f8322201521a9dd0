/*
 * Picks the light or dark theme from the app's stored colour scheme, turns to the main screen's
 * interface style only when that scheme is "system", and gives a theme its text form.
 */
#include "src/Mermaid/MermaidTheme.hpp"

#include "platform/uikit/UIScreen.hpp"
#include "src/storage/VTColorThemeStore.hpp"

std::string_view toRaw(MermaidTheme theme) {
    return theme == MermaidTheme::dark ? "dark" : "light";
}

MermaidTheme currentMermaidTheme() {
    switch (VTColorThemeStore::current().appColorScheme()) {
        case VTColorTheme::dark:
            return MermaidTheme::dark;
        case VTColorTheme::light:
            return MermaidTheme::light;
        case VTColorTheme::system:
            break;
    }
    return UIKit::UIScreen::main().userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark
               ? MermaidTheme::dark
               : MermaidTheme::light;
}
