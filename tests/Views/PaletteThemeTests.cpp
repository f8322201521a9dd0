#include <unistd.h>

#include <filesystem>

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
    UIWindowThemeAdapter(window).applyStoredColorTheme();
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
