// The sliding sidebar container driven by touches in a window, on a test clock: where a drag leaves
// the main view, which releases open and close it, when a pan may begin over a button, the mask and
// the right-to-left mirror; then the button-aware table view's scroll rule and the view hop.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "platform/uikit/UITableViewCell.hpp"
#include "platform/uikit/UITableViewDataSource.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Views/UIKit/SideViewController/SidebarViewController.hpp"
#include "src/Views/UIKit/SideViewController/SlideGestureRecognizer.hpp"
#include "src/Views/UIKit/TouchIntentionAwareTableView.hpp"
#include "src/Views/UIKit/ViewJump.hpp"
#include "src/foundation/TouchIntention.hpp"

namespace SidebarContainerTests {
using namespace UIKit;

namespace {

// A hundred 50-point rows; rows 4 to 11 are buttons from edge to edge.
struct ButtonRows : UITableViewDataSource {
    int numberOfRowsInSection(UITableView&, int) override { return 100; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& view, IndexPath indexPath) override {
        auto cell = view.dequeueReusableCell("row", indexPath);
        for (const auto& sub : std::vector(cell->contentView().subviews())) sub->removeFromSuperview();
        if (indexPath.row() >= 4 && indexPath.row() < 12) {
            auto button = UIButton::make(UIButtonType::system);
            button->setFrame({0, 0, 393, 50});
            cell->contentView().addSubview(button);
        }
        return cell;
    }
};

struct OpeningWatch : SidebarViewController::SideGestureDelegate {
    int opened = 0;
    void sidebarWillOpen() override { ++opened; }
};

}  // namespace

class SidebarContainer : public ::testing::Test {
  protected:
    void SetUp() override {
        TouchIntention::clock() = [this] { return t; };
        UIImpactFeedbackGenerator::clearRecordedImpacts();
    }
    void TearDown() override {
        TouchIntention::clock() = [] { return 0.0; };
        UIApplication::shared().userInterfaceLayoutDirection = UIUserInterfaceLayoutDirection::leftToRight;
        UIAnimationClock::finishAll();
        UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
    }

    void build() {
        main = std::make_shared<UIViewController>();
        side = std::make_shared<UIViewController>();
        container = SidebarViewController::make(main, side, 300, [this] { ++changedToSide; });
        container->sideGestureDelegate = watch;
        window.setRootViewController(container);
        window.makeKeyAndVisible();
        window.layoutIfNeeded();
    }
    // A drag along the points, `step` seconds apart; the finger stays down when `lift` is false.
    void drag(const std::vector<CGPoint>& points, double step, bool lift = true, double holdBeforeLift = 0) {
        window.sendTouch(1, UITouchPhase::began, points.front(), t);
        for (std::size_t i = 1; i < points.size(); ++i) {
            t += step;
            window.sendTouch(1, UITouchPhase::moved, points[i], t);
        }
        t += holdBeforeLift;
        if (lift) window.sendTouch(1, UITouchPhase::ended, points.back(), t);
        t += 1;
    }
    // A slow horizontal drag by `distance`, held still before the release.
    void slowDrag(CGFloat fromX, CGFloat distance, CGFloat y = 400) {
        std::vector<CGPoint> points;
        const int steps = 40;
        for (int i = 0; i <= steps; ++i) points.push_back({fromX + distance * i / steps, y});
        drag(points, 0.05, true, 0.3);
    }
    CGFloat mainX() const { return main->view()->frame().origin.x; }

    UIWindow window{CGRect{0, 0, 393, 852}};
    std::shared_ptr<UIViewController> main;
    std::shared_ptr<UIViewController> side;
    std::shared_ptr<SidebarViewController> container;
    std::shared_ptr<OpeningWatch> watch = std::make_shared<OpeningWatch>();
    int changedToSide = 0;
    double t = 10;
};

// Dragged the closing way the closed sidebar stays shut; dragged past the open place it stops at
// the width with the mask fully shown.
TEST_F(SidebarContainer, ADragMovesTheMainViewWithinZeroAndTheWidth) {
    build();
    EXPECT_FALSE(container->isSiderOpen());
    EXPECT_FALSE(side->isViewLoaded()) << "the closed sidebar's view waits for its first opening";
    drag({{200, 400}, {190, 400}, {150, 400}, {120, 400}}, 0.05, false);
    EXPECT_EQ(container->offset(), 0);
    EXPECT_EQ(container->maskView()->alpha(), 0);
    window.sendTouch(1, UITouchPhase::ended, {120, 400}, t);
    t += 1;

    std::vector<CGPoint> far;
    for (int i = 0; i <= 40; ++i) far.push_back({20 + 9.0 * i, 400});
    drag(far, 0.05, false);
    EXPECT_EQ(container->offset(), 300);
    EXPECT_EQ(container->maskView()->alpha(), 1);
    EXPECT_EQ(mainX(), 300);
    EXPECT_EQ(side->view()->frame().maxX(), 300) << "the sidebar sits just outside the main view";
    EXPECT_TRUE(side->view()->accessibilityElementsHidden) << "until the opening completes";
    EXPECT_FALSE(container->isSiderOpen()) << "the state changes when the open completes";
    window.sendTouch(1, UITouchPhase::ended, far.back(), t + 0.3);
    EXPECT_TRUE(container->isSiderOpen());
}

// Released slowly, a third of the width decides: 99 points closes, 100 opens. An opening pan tells
// the delegate, plays one soft haptic and reports the opening; closing a pan that began open plays
// another.
TEST_F(SidebarContainer, ASlowReleaseOpensFromAThirdOfTheWidth) {
    build();
    slowDrag(50, 99);
    EXPECT_FALSE(container->isSiderOpen());
    EXPECT_EQ(container->offset(), 0);
    EXPECT_TRUE(UIImpactFeedbackGenerator::recordedImpacts().empty()) << "closed to closed is no change";
    EXPECT_EQ(watch->opened, 0);

    slowDrag(50, 100);
    EXPECT_TRUE(container->isSiderOpen());
    EXPECT_EQ(container->offset(), 300);
    EXPECT_EQ(watch->opened, 1);
    EXPECT_EQ(changedToSide, 1);
    ASSERT_EQ(UIImpactFeedbackGenerator::recordedImpacts().size(), 1u);
    EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts()[0].style, UIImpactFeedbackStyle::soft);
    EXPECT_FALSE(side->view()->accessibilityElementsHidden);
    EXPECT_TRUE(container->maskView()->isUserInteractionEnabled());

    slowDrag(350, -201);
    EXPECT_FALSE(container->isSiderOpen()) << "99 points left of the width is below a third";
    EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts().size(), 2u);
    EXPECT_EQ(watch->opened, 1);
}

// A fling over 300 points per second whose last change came within 0.1 s opens from anywhere.
TEST_F(SidebarContainer, AFlingOpensFromAnyOffset) {
    build();
    drag({{40, 400}, {52, 400}, {64, 400}, {76, 400}}, 0.016);
    EXPECT_TRUE(container->isSiderOpen());
    // The same short drag held before the release is no fling.
    container->closeWithoutAnimation();
    drag({{40, 400}, {52, 400}, {64, 400}, {76, 400}}, 0.016, true, 0.2);
    EXPECT_FALSE(container->isSiderOpen());
}

// Over a button a pan begins only as a quick flick in the opening direction; elsewhere any pan
// within 35 degrees of horizontal begins.
TEST_F(SidebarContainer, OverAButtonOnlyAQuickOpeningFlickBegins) {
    build();
    auto button = UIButton::make(UIButtonType::system);
    button->setFrame({0, 300, 393, 200});
    main->view()->addSubview(button);
    window.layoutIfNeeded();

    slowDrag(50, 150);
    EXPECT_FALSE(container->isSiderOpen()) << "a slow drag leaves the touch to the button";
    EXPECT_EQ(container->offset(), 0);

    std::vector<CGPoint> late;
    window.sendTouch(1, UITouchPhase::began, {50, 400}, t);
    t += 0.35;
    for (int i = 1; i <= 8; ++i) {
        t += 0.016;
        window.sendTouch(1, UITouchPhase::moved, {50 + 15.0 * i, 400}, t);
    }
    window.sendTouch(1, UITouchPhase::ended, {170, 400}, t);
    t += 1;
    EXPECT_FALSE(container->isSiderOpen()) << "more than 0.3 s after touch-down";

    std::vector<CGPoint> quick;
    for (int i = 0; i <= 10; ++i) quick.push_back({50 + 15.0 * i, 400});
    drag(quick, 0.016);
    EXPECT_TRUE(container->isSiderOpen()) << "a quick flick opens over the button";

    container->closeWithoutAnimation();
    std::vector<CGPoint> steep;
    for (int i = 0; i <= 10; ++i) steep.push_back({50 + 5.0 * i, 100 + 10.0 * i});
    drag(steep, 0.016);
    EXPECT_FALSE(container->isSiderOpen()) << "more than 35 degrees from horizontal";
}

// The mask closes an open sidebar with a tap; open and close without animation set every state.
TEST_F(SidebarContainer, TheMaskClosesAndTheStatesFollow) {
    build();
    container->openWithoutAnimation(false);
    EXPECT_TRUE(container->isSiderOpen());
    EXPECT_EQ(container->maskView()->alpha(), 0) << "opened without the mask";
    EXPECT_EQ(changedToSide, 1);
    container->openWithoutAnimation(true);
    EXPECT_EQ(container->maskView()->alpha(), 1);
    EXPECT_EQ(changedToSide, 2) << "also when it was open";
    EXPECT_TRUE(container->maskView()->isAccessibilityElement);

    window.sendTouch(1, UITouchPhase::began, {350, 400}, t);
    window.sendTouch(1, UITouchPhase::ended, {350, 400}, t + 0.05);
    t += 1;
    EXPECT_FALSE(container->isSiderOpen());
    EXPECT_EQ(container->offset(), 0);
    EXPECT_FALSE(container->maskView()->isUserInteractionEnabled());
    EXPECT_TRUE(side->view()->accessibilityElementsHidden);

    container->toggleSidebar();
    EXPECT_TRUE(container->isSiderOpen());
    container->toggleSidebar();
    EXPECT_FALSE(container->isSiderOpen());
}

// In a right-to-left layout the opening drag goes right to left.
TEST_F(SidebarContainer, RightToLeftMirrorsTheDirections) {
    UIApplication::shared().userInterfaceLayoutDirection = UIUserInterfaceLayoutDirection::rightToLeft;
    build();
    std::vector<CGPoint> rightwards;
    for (int i = 0; i <= 40; ++i) rightwards.push_back({60 + 4.0 * i, 400});
    drag(rightwards, 0.05, false);
    EXPECT_EQ(container->offset(), 0) << "the closing way";
    window.sendTouch(1, UITouchPhase::ended, rightwards.back(), t + 0.3);
    t += 1;
    slowDrag(340, -150);
    EXPECT_TRUE(container->isSiderOpen());
    EXPECT_EQ(mainX(), -300);
    EXPECT_EQ(side->view()->frame().origin.x, 93) << "the sidebar comes in from the right";
}

class TouchIntentionTable : public SidebarContainer {};

// A drag that starts on a row's button scrolls the list only as a quick vertical flick soon after
// touch-down; the rule's speed is the smaller of the average and the momentary speed.
TEST_F(TouchIntentionTable, AFlickFromAButtonScrollsOnlyWhenQuickAndVertical) {
    auto table = std::make_shared<TouchIntentionAwareTableView>(CGRect{0, 0, 393, 852});
    auto rows = std::make_shared<ButtonRows>();
    table->registerClass<UITableViewCell>("row");
    table->rowHeight = 50;
    table->dataSource = rows;
    window.addSubview(table);
    window.makeKeyAndVisible();
    window.layoutIfNeeded();
    table->setContentOffset({0, 0});
    window.layoutIfNeeded();

    const CGFloat rest = table->contentOffset().y;
    std::vector<CGPoint> quick;
    for (int i = 0; i <= 10; ++i) quick.push_back({200, 500 - 12.0 * i});
    drag(quick, 0.016);
    EXPECT_GT(table->contentOffset().y, rest + 20) << "a quick upward flick scrolls";

    table->setContentOffset({0, rest});
    std::vector<CGPoint> sideways;
    for (int i = 0; i <= 10; ++i) sideways.push_back({100 + 12.0 * i, 500});
    drag(sideways, 0.016);
    EXPECT_EQ(table->contentOffset().y, rest) << "sideways never scrolls";

    std::vector<CGPoint> slow;
    for (int i = 0; i <= 10; ++i) slow.push_back({200, 500 - 1.0 * i});
    drag(slow, 0.016);
    EXPECT_EQ(table->contentOffset().y, rest) << "at most 120 points per second";

    // 100 points per second on average since touch-down, however fast the last movement.
    window.sendTouch(1, UITouchPhase::began, {200, 500}, t);
    t += 0.2;
    window.sendTouch(1, UITouchPhase::moved, {200, 494}, t);
    t += 0.01;
    window.sendTouch(1, UITouchPhase::moved, {200, 480}, t);
    window.sendTouch(1, UITouchPhase::ended, {200, 480}, t);
    t += 1;
    EXPECT_EQ(table->contentOffset().y, rest);

    std::vector<CGPoint> away;
    for (int i = 0; i <= 20; ++i) away.push_back({200, 150 - 3.0 * i});
    drag(away, 0.05);
    EXPECT_GT(table->contentOffset().y, rest) << "away from buttons it scrolls as any list";
}

// The hop rises by the height in a fifth of the time and springs back over the rest.
TEST_F(TouchIntentionTable, AHopRisesAndSpringsBack) {
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    auto view = UIView::make({0, 0, 100, 40});
    window.addSubview(view);
    bool done = false;
    jump(view, ViewJump{-12, 0.5, 0.5, 0, UIViewAnimationOptions::none}, [&] { done = true; });
    UIAnimationClock::advance(0.1);
    EXPECT_NEAR(presentationState(*view).transform.ty, -12, 0.01) << "a negative height rises too";
    EXPECT_FALSE(done);
    UIAnimationClock::advance(0.41);
    EXPECT_NEAR(presentationState(*view).transform.ty, 0, 0.01);
    EXPECT_TRUE(done);
}

}  // namespace SidebarContainerTests
