/*
 * Checks when trait changes reach views and controllers and which collection is current at that
 * moment. The recording view stores the previous collection handed to each callback and resolves a
 * dynamic colour on the spot, so a test can read back both the number of calls and the style in
 * force. Joining a window gives the first entry, so a later change shows up as the second. The
 * tests change the shared screen or set an override and then compare these counts; the screen
 * outlives a test, so the fixture resets it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace TraitTests {
using namespace UIKit;

namespace {

struct TraitView : UIView {
    std::vector<std::optional<UITraitCollection>> previous;
    std::vector<CGColor> resolvedAtCall;
    UIColor color = UIColor::dynamic(UIColor::white(), UIColor::black());
    void traitCollectionDidChange(const std::optional<UITraitCollection>& p) override {
        previous.push_back(p);
        // cgColor() is given no collection, so it has to use the current one. Resolving here, not
        // later in the test body, is what ties the result to the callback.
        resolvedAtCall.push_back(color.cgColor());
    }
};

struct TraitController : UIViewController {
    int calls = 0;
    void traitCollectionDidChange(const std::optional<UITraitCollection>&) override { ++calls; }
};

class TraitTest : public ::testing::Test {
protected:
    void TearDown() override { UIScreen::main().reset(); }
};

}  // namespace

TEST_F(TraitTest, ViewsGetTheirFirstCollectionWhenTheyJoinAWindow) {
    UIWindow window(UIScreen::main().bounds());
    auto v = std::make_shared<TraitView>();
    EXPECT_TRUE(v->previous.empty());
    window.addSubview(v);
    ASSERT_EQ(v->previous.size(), 1u);
    EXPECT_FALSE(v->previous[0].has_value());
    EXPECT_EQ(v->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::light);
    EXPECT_EQ(v->traitCollection().displayScale, 3);
}

TEST_F(TraitTest, StyleChangesReachViewsAndControllersWithTheNewCollectionCurrent) {
    UIWindow window(UIScreen::main().bounds());
    auto vc = std::make_shared<TraitController>();
    window.setRootViewController(vc);
    window.makeKeyAndVisible();
    auto v = std::make_shared<TraitView>();
    vc->view()->addSubview(v);
    // Showing the window may already have called the controller, so only the increase from here on
    // is checked.
    const int before = vc->calls;

    UIScreen::main().userInterfaceStyle = UIUserInterfaceStyle::dark;
    UIApplication::shared().traitEnvironmentDidChange();
    // One entry from joining the window and one from the change to dark. This must be an ASSERT
    // because index 1 is read next.
    ASSERT_EQ(v->previous.size(), 2u);
    EXPECT_EQ(v->previous[1]->userInterfaceStyle, UIUserInterfaceStyle::light);
    EXPECT_EQ(v->resolvedAtCall[1], (CGColor{0, 0, 0, 1}));
    EXPECT_EQ(vc->calls, before + 1);

    // No change, no call.
    UIApplication::shared().traitEnvironmentDidChange();
    EXPECT_EQ(v->previous.size(), 2u);

    // Text size changes are trait changes too.
    UIScreen::main().preferredContentSizeCategory = UIContentSizeCategory::extraLarge;
    UIApplication::shared().traitEnvironmentDidChange();
    EXPECT_EQ(v->previous.size(), 3u);
    EXPECT_EQ(v->traitCollection().preferredContentSizeCategory, UIContentSizeCategory::extraLarge);
}

TEST_F(TraitTest, OverridesApplyToTheSubtreeOnly) {
    UIWindow window(UIScreen::main().bounds());
    window.setHidden(false);
    auto parent = std::make_shared<TraitView>();
    auto child = std::make_shared<TraitView>();
    auto sibling = std::make_shared<TraitView>();
    parent->addSubview(child);
    window.addSubview(parent);
    window.addSubview(sibling);
    parent->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::dark);
    EXPECT_EQ(child->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::dark);
    EXPECT_EQ(child->previous.size(), 2u);
    EXPECT_EQ(sibling->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::light);
    EXPECT_EQ(sibling->previous.size(), 1u);
    // A window override covers everything in it.
    window.setOverrideUserInterfaceStyle(UIUserInterfaceStyle::dark);
    EXPECT_EQ(sibling->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::dark);
    EXPECT_EQ(sibling->previous.size(), 2u);
    // The child was already dark through its parent, so the window's override changes nothing for
    // it and its count stays at 2.
    EXPECT_EQ(child->previous.size(), 2u);
}

}  // namespace TraitTests
