/*
 * Renders a system alert over a white screen and checks it by sampling single pixels and counting
 * pixels of a colour, not by comparing with a stored picture. The alert is presented without
 * animation, drawn once in the light style and once in the dark one, and the view frames tell
 * where to look. Small tolerances and minimum counts leave room for antialiasing and font
 * differences.
 */
#include <gtest/gtest.h>
#include "tests/support/TestPaths.hpp"

#include <filesystem>

#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIAlertController.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace AlertSnapshotTests {
using namespace UIKit;

namespace {

// How many pixels of the area satisfy the test.
template <class Test>
int countPixels(const UIImage& image, const CGRect& area, Test test) {
    // Edges are cut to whole pixels and the right and bottom ones are left out, so areas that
    // share a whole-pixel edge do not count a pixel twice.
    int n = 0;
    for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y)
        for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x)
            n += test(image.pixelColor(x, y));
    return n;
}

}  // namespace

TEST(AlertSnapshot, ACardWithItsTextsAndColouredButtonsOverADimmedScreen) {
    UIWindow window(CGRect{0, 0, 393, 852});
    auto root = std::make_shared<UIViewController>();
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    root->view()->setBackgroundColor(UIColor::white());
    auto alert =
        UIAlertController::make("Photo access needed", "Allow access to your photo library in Settings.",
                                UIAlertControllerStyle::alert);
    auto confirm = UIAlertAction::make("Go to Settings", UIAlertActionStyle::default_);
    auto remove = UIAlertAction::make("Delete", UIAlertActionStyle::destructive);
    alert->addAction(confirm);
    alert->addAction(remove);
    alert->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel));
    root->present(alert, false);

    // Scale 1 makes one pixel of one point, so frames serve as pixel positions.
    const auto image = Render::Snapshot::ofWindows({&window}, 1);
    window.layoutIfNeeded();
    // The frame is used as window coordinates, which holds as long as the card's superview starts
    // at the window's origin.
    const CGRect card = alert->cardView()->frame();
    const auto inWindow = [&](const UIView& view) { return view.convertRectTo(view.bounds(), &window); };

    const CGColor dimmed = image->pixelColor(10, 10);
    // White is 1.0, and black at 0.2 over it leaves 0.8.
    EXPECT_NEAR(dimmed.red, 0.8, 0.02) << "white under a fifth of black";
    // Four points in and twelve down is past the rounded corner but still beside the texts.
    const CGColor cardColor =
        image->pixelColor(static_cast<int>(card.minX() + 4), static_cast<int>(card.minY() + 12));
    EXPECT_NEAR(cardColor.red, 0xF2 / 255.0, 0.02);
    EXPECT_NEAR(image->pixelColor(static_cast<int>(card.minX()), static_cast<int>(card.minY())).red, 0.8,
                0.05)
        << "rounded corner";

    // From the card's top down to the first button. The button's frame is relative to the card, so
    // its top is the height of the text area.
    const CGRect texts{card.minX(), card.minY(), card.width(), alert->buttonFor(*confirm)->frame().minY()};
    EXPECT_GT(countPixels(*image, texts, [](CGColor c) { return c.red < 0.3 && c.green < 0.3; }), 100)
        << "dark title and message";
    // The card's light grey has high red, so only the title's own pixels pass.
    EXPECT_GT(countPixels(*image, inWindow(*alert->buttonFor(*confirm)),
                          [](CGColor c) { return c.blue > 0.8 && c.red < 0.4; }),
              20)
        << "blue default title";
    EXPECT_GT(countPixels(*image, inWindow(*alert->buttonFor(*remove)),
                          [](CGColor c) { return c.red > 0.8 && c.blue < 0.4; }),
              20)
        << "red destructive title";

    const auto folder = VtTest::binaryDir() / "snapshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / "system-alert.png").string()));

    window.setOverrideUserInterfaceStyle(UIUserInterfaceStyle::dark);
    const auto dark = Render::Snapshot::ofWindows({&window}, 1);
    // The card's frame from the light pass is used again, so the style must not move the card.
    EXPECT_NEAR(dark->pixelColor(static_cast<int>(card.minX() + 4), static_cast<int>(card.minY() + 12)).red,
                0x2C / 255.0, 0.02);
}

}  // namespace AlertSnapshotTests
