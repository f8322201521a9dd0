/*
 * Checks the small value types around diagram generation: error texts, equality of params, size
 * limits, orientation and the choice of theme. The tests of the current orientation and theme
 * change the shared UIScreen, and the theme test also changes the shared color theme store. They
 * put that state back at their end, because later tests in the same process read the same objects.
 */
#include <gtest/gtest.h>

#include "platform/uikit/UIScreen.hpp"
#include "src/Mermaid/MermaidGenerationError.hpp"
#include "src/Mermaid/MermaidGenerationParams.hpp"
#include "src/Mermaid/MermaidOrientation.hpp"
#include "src/Mermaid/MermaidTheme.hpp"
#include "src/storage/VTColorThemeStore.hpp"

namespace MermaidModelTests {

namespace {

TEST(MermaidGenerationErrorTest, TextFormsNameTheCaseAndQuoteThePayload) {
    const std::vector<std::pair<MermaidGenerationError, std::string>> cases{
        {MermaidGenerationError::invokeFailed("abc"), R"(invokeFailed(message: "abc"))"},
        {MermaidGenerationError::renderFailed(""), R"(renderFailed(message: ""))"},
        {MermaidGenerationError::base64ToImageError("x"), R"(base64ToImageError(message: "x"))"},
        {MermaidGenerationError::unknownStatus("ok"), R"(unknownStatus("ok"))"},
        {MermaidGenerationError::unknownFailedReason("NOPE"), R"(unknownFailedReason("NOPE"))"},
        {MermaidGenerationError::wip(), "wip"},
        {MermaidGenerationError::missingMessageBody(), "missingMessageBody"},
        {MermaidGenerationError::missingParams(), "missingParams"},
        {MermaidGenerationError::renderFailed("say \"hi\"\\\n\tend\x01"),
         R"(renderFailed(message: "say \"hi\"\\\n\tend\u{1}"))"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.description(), text);
}

TEST(MermaidGenerationParamsTest, EqualityIgnoresTheRepairPermissionAndTheCompletion) {
    int calls = 0;
    // Differs from b in the last two fields alone. The hash has to leave them out too, since equal
    // values must hash alike.
    const MermaidGenerationParams a{"s", 1, 2, "graph TD", true, [&](const MermaidGeneration&) { ++calls; }};
    const MermaidGenerationParams b{"s", 1, 2, "graph TD", false, nullptr};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<MermaidGenerationParams>{}(a), std::hash<MermaidGenerationParams>{}(b));
    EXPECT_NE(a, (MermaidGenerationParams{"s", 1, 3, "graph TD", true, nullptr}));
    EXPECT_NE(a, (MermaidGenerationParams{"s", 1, 2, "graph LR", true, nullptr}));
}

TEST(MermaidOrientationTest, TheLargestImageIsCappedAt704PointsWideAnd368High) {
    // A width of 390 gives 326, which is 64 less and under the cap, while 844 and 1366 both end at
    // 704. All three heights are above 368 and are cut to it.
    EXPECT_EQ(maxGenerationSize(UIKit::CGSize{390, 844}), (UIKit::CGSize{326, 368}));
    EXPECT_EQ(maxGenerationSize(UIKit::CGSize{844, 390}), (UIKit::CGSize{704, 368}));
    EXPECT_EQ(maxGenerationSize(UIKit::CGSize{1366, 1024}), (UIKit::CGSize{704, 368}));
}

TEST(MermaidOrientationTest, TheCurrentOrientationFollowsTheScreenButContainerSizesStay) {
    auto& screen = UIKit::UIScreen::main();
    screen.reset();
    // Read while the screen is upright, so the check after the turn compares against values taken
    // before it.
    const auto portrait = containerSize(MermaidOrientation::vertical);
    const auto landscape = containerSize(MermaidOrientation::horizontal);
    EXPECT_EQ(currentMermaidOrientation(), MermaidOrientation::vertical);
    EXPECT_LT(portrait.width, portrait.height);
    EXPECT_EQ(landscape, (UIKit::CGSize{portrait.height, portrait.width}));

    // Both old sides are read before the assignment takes place, so this is a true swap.
    screen.size = {screen.size.height, screen.size.width};
    EXPECT_EQ(currentMermaidOrientation(), MermaidOrientation::horizontal);
    EXPECT_EQ(containerSize(MermaidOrientation::vertical), portrait);
    // A square screen counts as vertical: horizontal needs a width greater than the height.
    screen.size = {500, 500};
    EXPECT_EQ(currentMermaidOrientation(), MermaidOrientation::vertical);
    screen.reset();
}

TEST(MermaidThemeTest, TheAppThemeWinsAndSystemFollowsTheScreen) {
    auto& screen = UIKit::UIScreen::main();
    auto& store = VTColorThemeStore::current();
    const auto saved = store.appColorScheme();
    struct Case {
        VTColorTheme app;
        UIKit::UIUserInterfaceStyle screen;
        MermaidTheme expected;
    };
    // Under system, an unspecified screen style falls back to light. The last two rows give the
    // screen the opposite of the app's theme, so a theme taken from the screen would fail them.
    const Case cases[] = {
        {VTColorTheme::system, UIKit::UIUserInterfaceStyle::dark, MermaidTheme::dark},
        {VTColorTheme::system, UIKit::UIUserInterfaceStyle::light, MermaidTheme::light},
        {VTColorTheme::system, UIKit::UIUserInterfaceStyle::unspecified, MermaidTheme::light},
        {VTColorTheme::light, UIKit::UIUserInterfaceStyle::dark, MermaidTheme::light},
        {VTColorTheme::dark, UIKit::UIUserInterfaceStyle::light, MermaidTheme::dark},
    };
    for (const auto& c : cases) {
        store.setAppColorScheme(c.app);
        screen.userInterfaceStyle = c.screen;
        EXPECT_EQ(currentMermaidTheme(), c.expected);
    }
    // The loop uses EXPECT and not ASSERT, so a failed row still reaches this restore.
    store.setAppColorScheme(saved);
    screen.reset();
    EXPECT_EQ(toRaw(MermaidTheme::dark), "dark");
    EXPECT_EQ(toRaw(MermaidTheme::light), "light");
}

}  // namespace

}  // namespace MermaidModelTests
