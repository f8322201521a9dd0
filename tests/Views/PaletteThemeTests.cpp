#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iterator>

#include "KitTestSupport.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "src/storage/APPKVStorage.hpp"
#include "src/storage/AppMMKVEngine.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/ThemeAdapter.hpp"
#include "src/Views/UIKit/VTColorThemeKit.hpp"

namespace PaletteThemeTests {
using namespace UIKit;

namespace {
UITraitCollection traits(UIUserInterfaceStyle style) {
    UITraitCollection t;
    t.userInterfaceStyle = style;
    return t;
}
}  // namespace

using PaletteTheme = KitTest;

TEST_F(PaletteTheme, ColoursResolveByStyleUnspecifiedGivesLight) {
    EXPECT_EQ(argbValue(Palette::textPrimary().resolvedColor(traits(UIUserInterfaceStyle::unspecified))), 0xFF0F0F0Fu);
    EXPECT_EQ(argbValue(Palette::textPrimary().resolvedColor(traits(UIUserInterfaceStyle::dark))), 0xFFF8F8F8u);
    EXPECT_EQ(argbValue(Palette::toastBackground().resolvedColor(traits(UIUserInterfaceStyle::light))), 0xFF333333u);
    EXPECT_EQ(Palette::fillCapsule().cgColor(traits(UIUserInterfaceStyle::dark)).alpha, 0);
    EXPECT_EQ(Palette::overlayMask().cgColor(traits(UIUserInterfaceStyle::dark)).alpha, 0.6);
    EXPECT_EQ(choose(traits(UIUserInterfaceStyle::unspecified), 1, 2), 1);
}

TEST_F(PaletteTheme, EveryPaletteColourHasItsLightAndDarkValue) {
    struct Row {
        const char* name;
        const UIColor& (*color)();
        unsigned light;
        double lightAlpha;
        unsigned dark;
        double darkAlpha;
    };
    const Row rows[] = {
        {"textSecondary", Palette::textSecondary, 0x7D7F85, 1, 0xB9BABB, 1},
        {"textTertiary", Palette::textTertiary, 0xA2A4A6, 1, 0x8E9094, 1},
        {"iconChevron", Palette::iconChevron, 0xB9BABB, 1, 0x7D7F85, 1},
        {"textSecondaryStrong", Palette::textSecondaryStrong, 0x545557, 1, 0xE5E5E5, 1},
        {"textCaption", Palette::textCaption, 0x8E9094, 1, 0x8E9094, 1},
        {"textPrimary", Palette::textPrimary, 0x0F0F0F, 1, 0xF8F8F8, 1},
        {"fillPlaceholder", Palette::fillPlaceholder, 0xD4D4D4, 1, 0x5E6063, 1},
        {"iconOnAccent", Palette::iconOnAccent, 0xFFFFFF, 1, 0xFFFFFF, 1},
        {"borderPrimary", Palette::borderPrimary, 0xEDEDED, 1, 0x3C3C3D, 1},
        {"borderInput", Palette::borderInput, 0xD4D4D4, 1, 0x474849, 1},
        {"tableSeparator", Palette::tableSeparator, 0xDCDCDC, 1, 0x474849, 1},
        {"fillCapsule", Palette::fillCapsule, 0xEDEDED, 1, 0xFFFFFF, 0},
        {"borderToggle", Palette::borderToggle, 0xEDEDED, 1, 0x474849, 1},
        {"fillButtonSecondary", Palette::fillButtonSecondary, 0xE5E5E5, 1, 0x474849, 1},
        {"divider", Palette::divider, 0xD4D4D4, 1, 0x474849, 1},
        {"dialogSeparator", Palette::dialogSeparator, 0xD4D4D4, 1, 0x5E6063, 1},
        {"overlayMask", Palette::overlayMask, 0x000000, 0.24, 0x000000, 0.6},
        {"fillTranslucent", Palette::fillTranslucent, 0x000000, 0.05, 0xFFFFFF, 0.1},
        {"fillSecondary", Palette::fillSecondary, 0xF5F5F5, 1, 0x333333, 1},
        {"backgroundElevated", Palette::backgroundElevated, 0xFFFFFF, 1, 0x292929, 1},
        {"backgroundPrimary", Palette::backgroundPrimary, 0xFFFFFF, 1, 0x0F0F0F, 1},
        {"backgroundFloating", Palette::backgroundFloating, 0xFFFFFF, 1, 0x3C3C3D, 1},
        {"backgroundGrouped", Palette::backgroundGrouped, 0xF8F8F8, 1, 0x1E1E1E, 1},
        {"backgroundCard", Palette::backgroundCard, 0xFFFFFF, 1, 0x333333, 1},
        {"fillButtonTertiary", Palette::fillButtonTertiary, 0xF5F5F5, 1, 0x3C3C3D, 1},
        {"fillInput", Palette::fillInput, 0xF5F5F5, 1, 0x292929, 1},
        {"accent", Palette::accent, 0x426EFE, 1, 0x507BF2, 1},
        {"textLink", Palette::textLink, 0x426EFE, 1, 0x6799FE, 1},
        {"voiceMaskBackground", Palette::voiceMaskBackground, 0xDEEAFF, 1, 0x283142, 1},
        {"destructive", Palette::destructive, 0xEF4444, 1, 0xF25A5A, 1},
        {"wechatGreen", Palette::wechatGreen, 0x22C55E, 1, 0x22C55E, 1},
        {"warning", Palette::warning, 0xF59E0B, 1, 0xF59E0B, 1},
        {"warningBorder", Palette::warningBorder, 0xF59E0B, 0.36, 0xF59E0B, 0.36},
        {"warningBackground", Palette::warningBackground, 0xF59E0B, 0.12, 0xF59E0B, 0.12},
        {"citationBackground", Palette::citationBackground, 0xEDEDED, 1, 0x333333, 1},
        {"codeBlockBackground", Palette::codeBlockBackground, 0xFAFAFA, 1, 0x1E1E1E, 1},
        {"borderMarkdown", Palette::borderMarkdown, 0xDCDCDC, 1, 0x3C3C3D, 1},
        {"blockquoteBar", Palette::blockquoteBar, 0xE5E5E5, 1, 0x545557, 1},
        {"switchTrack", Palette::switchTrack, 0xF0F0F0, 1, 0x0F0F0F, 1},
        {"switchSlider", Palette::switchSlider, 0xFFFFFF, 1, 0x333333, 1},
        {"fillNeutral", Palette::fillNeutral, 0xE5E5E5, 1, 0x474849, 1},
        {"buttonPrimaryBackground", Palette::buttonPrimaryBackground, 0x426EFE, 1, 0x507BF2, 1},
        {"floatingButtonBackground", Palette::floatingButtonBackground, 0xFFFFFF, 1, 0x292929, 1},
        {"buttonInvertedBackground", Palette::buttonInvertedBackground, 0x426EFE, 1, 0xFFFFFF, 1},
        {"fillTertiary", Palette::fillTertiary, 0xEDEDED, 1, 0x3C3C3D, 1},
        {"fillSelected", Palette::fillSelected, 0xEDF3FE, 1, 0x283142, 1},
        {"borderSelected", Palette::borderSelected, 0xD3E2FF, 1, 0x33436B, 1},
        {"userBubble", Palette::userBubble, 0xEDF3FE, 1, 0x333333, 1},
        {"toastBackground", Palette::toastBackground, 0x333333, 1, 0x474849, 1},
        {"dialogBackground", Palette::dialogBackground, 0xFFFFFF, 1, 0x333333, 1},
        {"inputAreaBackground", Palette::inputAreaBackground, 0xFFFFFF, 1, 0x242424, 1},
        {"inputAreaBorder", Palette::inputAreaBorder, 0xF0F0F0, 1, 0x333333, 1},
        {"voiceCancelLight", Palette::voiceCancelLight, 0xFFE8E8, 1, 0xFFE8E8, 1},
        {"voiceCancelDark", Palette::voiceCancelDark, 0x2F1818, 1, 0x2F1818, 1},
        {"captchaButtonTint", Palette::captchaButtonTint, 0xA2A4A6, 1, 0xA2A4A6, 1},
        {"textOnAccent", Palette::textOnAccent, 0xFFFFFF, 1, 0xFFFFFF, 1},
    };
    ASSERT_EQ(std::size(rows), 56u);
    // Components rounded to the nearest 8-bit step, as the values are written.
    const auto hex = [](const CGColor& c) {
        const auto step = [](double v) { return static_cast<unsigned>(std::lround(v * 255)); };
        return step(c.red) << 16 | step(c.green) << 8 | step(c.blue);
    };
    for (const Row& row : rows) {
        const CGColor light = row.color().cgColor(traits(UIUserInterfaceStyle::light));
        const CGColor dark = row.color().cgColor(traits(UIUserInterfaceStyle::dark));
        EXPECT_EQ(hex(light), row.light) << row.name;
        EXPECT_NEAR(light.alpha, row.lightAlpha, 1e-9) << row.name;
        EXPECT_EQ(hex(dark), row.dark) << row.name;
        EXPECT_NEAR(dark.alpha, row.darkAlpha, 1e-9) << row.name;
        EXPECT_EQ(row.color().cgColor(traits(UIUserInterfaceStyle::unspecified)), light) << row.name;
    }
    // Some values are exact components, not whole steps.
    EXPECT_EQ(Palette::textSecondary().cgColor(traits(UIUserInterfaceStyle::light)), (CGColor{0.4888, 0.4992, 0.52, 1}));
    EXPECT_EQ(Palette::accent().cgColor(traits(UIUserInterfaceStyle::light)), (CGColor{0.25898, 0.43097, 0.996078, 1}));
    EXPECT_EQ(Palette::voiceCancelDark().cgColor(traits(UIUserInterfaceStyle::light)),
              (CGColor{47 / 255.0, 24 / 255.0, 24 / 255.0, 1}));
}

TEST_F(PaletteTheme, ArgbValueClampsAndTruncates) {
    EXPECT_EQ(argbValue(UIColor(1, 0, 0)), 0xFFFF0000u);
    EXPECT_EQ(argbValue(UIColor(0.5, 0, 0)) & 0x00FF0000u, 0x007F0000u);
    EXPECT_EQ(argbValue(UIColor(1.7, -0.3, 0, 1)), 0xFFFF0000u);
}

TEST_F(PaletteTheme, ThemedColoursFollowTheStoredThemeOrTheScreen) {
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::dark);
    EXPECT_EQ(themedCGColor(Palette::textPrimary()), Palette::textPrimary().cgColor(traits(UIUserInterfaceStyle::dark)));
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::system);
    UIScreen::main().userInterfaceStyle = UIUserInterfaceStyle::dark;
    EXPECT_EQ(themedCGColor(Palette::textPrimary()), Palette::textPrimary().cgColor(traits(UIUserInterfaceStyle::dark)));
    UIScreen::main().userInterfaceStyle = UIUserInterfaceStyle::light;
    EXPECT_EQ(themedCGColor(Palette::textPrimary()), Palette::textPrimary().cgColor(traits(UIUserInterfaceStyle::light)));
}

TEST_F(PaletteTheme, ThemeRawValuesAreExact) {
    EXPECT_EQ(colorThemeFromRaw("dark"), VTColorTheme::dark);
    EXPECT_EQ(colorThemeFromRaw("Dark"), std::nullopt);
    EXPECT_EQ(colorThemeFromRaw(""), std::nullopt);
    for (auto theme : allColorThemes) EXPECT_EQ(colorThemeFromRaw(toRaw(theme)), theme);
    EXPECT_EQ(allColorThemes[0], VTColorTheme::system);
    EXPECT_EQ(allColorThemes[2], VTColorTheme::light);
}

TEST_F(PaletteTheme, WindowAdapterSetsAndClearsOverrides) {
    applyColorTheme(*window, VTColorTheme::dark);
    EXPECT_EQ(window->overrideUserInterfaceStyle(), UIUserInterfaceStyle::dark);
    EXPECT_EQ(root->overrideUserInterfaceStyle(), UIUserInterfaceStyle::dark);
    EXPECT_EQ(root->view()->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::dark);
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::system);
    UIWindowThemeAdapter(window).applyCurrentColorTheme();
    EXPECT_EQ(window->overrideUserInterfaceStyle(), UIUserInterfaceStyle::unspecified);
    EXPECT_EQ(root->overrideUserInterfaceStyle(), UIUserInterfaceStyle::unspecified);

    auto bare = std::make_shared<UIWindow>(scene);
    applyColorTheme(*bare, VTColorTheme::light);
    EXPECT_EQ(bare->overrideUserInterfaceStyle(), UIUserInterfaceStyle::light);
}

TEST_F(PaletteTheme, SetBorderResolvesForTheGivenStyle) {
    auto view = UIView::make();
    setBorder(*view, Palette::accent(), UIUserInterfaceStyle::dark, 1);
    EXPECT_EQ(view->layer()->borderColor, Palette::accent().cgColor(traits(UIUserInterfaceStyle::dark)));
    EXPECT_EQ(view->layer()->borderWidth, 1);
}

TEST_F(PaletteTheme, StoredThemeComesFromTheAppWideStore) {
    const auto folder = std::filesystem::temp_directory_path() / ("vt-kit-theme-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        auto engine = std::make_shared<AppMMKVEngine>(folder);
        auto storage = APPKVStorage::make(engine, [] { return APPKVStorage::RegionPublisher(); });
        storage->setAppColorScheme(VTColorTheme::dark);
        VTColorThemeStore::install(std::make_shared<APPKVStorageColorThemeStore>(*storage));
        applyStoredColorTheme(*window);
        EXPECT_EQ(window->overrideUserInterfaceStyle(), UIUserInterfaceStyle::dark);
        VTColorThemeStore::current().setAppColorScheme(VTColorTheme::light);
        EXPECT_EQ(storage->appColorScheme(), VTColorTheme::light);
        VTColorThemeStore::install(nullptr);
        Concurrency::MainActor::drain();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace PaletteThemeTests
