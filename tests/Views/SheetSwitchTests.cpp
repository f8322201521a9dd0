#include "KitTestSupport.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "src/Views/UIKit/FlexiblePresentedTransitioningDelegate.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTSwitch.hpp"

namespace SheetSwitchTests {
using namespace UIKit;

namespace {

struct SheetController : UIViewController, FlexiblePresentedLayout {
    FlexiblePresentedLayoutPosition position = FlexiblePresentedLayoutPosition::containerBottomCenter;
    int applied = 0;
    FlexiblePresentedLayoutResult layout(CGSize size, const UIEdgeInsets&, const UITraitCollection&) const override {
        if (position == FlexiblePresentedLayoutPosition::containerCenter)
            return {{size.width / 2 - 150, size.height / 2 - 150, 300, 300}, position, 0};
        return {{0, size.height - 400, size.width, 400}, position, 0};
    }
    void apply(const FlexiblePresentedLayoutResult&) override { ++applied; }
};

class Sheets : public KitTest {
protected:
    void present(bool bounces, FlexiblePresentedLayoutPosition position = FlexiblePresentedLayoutPosition::containerBottomCenter) {
        delegate = std::make_shared<FlexiblePresentedTransitioningDelegate>(bounces);
        sheet = std::make_shared<SheetController>();
        sheet->position = position;
        sheet->modalPresentationStyle = UIModalPresentationStyle::custom;
        sheet->transitioningDelegate = delegate;
        root->present(sheet, false);
        UIAnimationClock::finishAll();
        window->layoutIfNeeded();
        pc = std::dynamic_pointer_cast<FlexiblePresentedLayoutPresentationController>(sheet->presentationController());
        ASSERT_TRUE(pc);
    }
    CGRect frame() const { return sheet->view()->frame(); }
    void drag(CGFloat ty, CGFloat velocity) {
        pc->dragBegan();
        pc->dragChanged(ty);
        pc->dragEnded(ty, velocity);
    }
    bool dismissedAfter(double seconds) {
        advance(seconds);
        return root->presentedViewController() == nullptr;
    }
    std::shared_ptr<FlexiblePresentedTransitioningDelegate> delegate;
    std::shared_ptr<SheetController> sheet;
    std::shared_ptr<FlexiblePresentedLayoutPresentationController> pc;
};

}  // namespace

TEST_F(Sheets, PresentationPlacesTheSheetAndDims) {
    present(true);
    EXPECT_EQ(frame(), (CGRect{0, 852 - 400, 393, 400}));
    EXPECT_EQ(pc->currentPosition(), FlexiblePresentedLayoutPosition::containerBottomCenter);
    EXPECT_GE(sheet->applied, 1);
    EXPECT_EQ(pc->dimmingView()->alpha(), 1);
    EXPECT_EQ(pc->dimmingView()->frame(), pc->containerView()->bounds());
}

TEST_F(Sheets, SlowDragsSpringBackOrDismissByDistance) {
    present(true);
    drag(0.6 * 400, 10);
    EXPECT_TRUE(pc->restorationAnimator());
    advance(0.6);
    EXPECT_EQ(frame(), *pc->currentTargetFrame());
    EXPECT_EQ(root->presentedViewController(), sheet);
    drag(0.7 * 400, 10);
    EXPECT_TRUE(dismissedAfter(0.6));
}

TEST_F(Sheets, AFlickDismisses) {
    present(true);
    drag(8, 301);
    EXPECT_TRUE(dismissedAfter(0.6));
}

TEST_F(Sheets, DimmingFollowsTheDragAndUpwardPullResists) {
    present(true);
    pc->dragBegan();
    pc->dragChanged(200);  // half of the distance from the sheet's top to the container's bottom
    EXPECT_DOUBLE_EQ(pc->dimmingView()->alpha(), 0.5);
    pc->dragChanged(-200);
    const CGRect pulled = frame();
    EXPECT_GT(pulled.minY(), 452 - 96);
    EXPECT_LT(pulled.minY(), 452);
    EXPECT_DOUBLE_EQ(pulled.maxY(), 852);  // a bottom sheet grows instead of leaving the edge
    EXPECT_EQ(pc->dimmingView()->alpha(), 1);
    pc->dragEnded(-200, 0);
    advance(0.6);
    EXPECT_EQ(frame(), (CGRect{0, 452, 393, 400}));
}

TEST_F(Sheets, CentredCardMovesUpWithoutGrowingAndWithoutBouncesNothingMoves) {
    present(true, FlexiblePresentedLayoutPosition::containerCenter);
    const CGRect rest = frame();
    pc->dragBegan();
    pc->dragChanged(-200);
    EXPECT_LT(frame().minY(), rest.minY());
    EXPECT_EQ(frame().height(), rest.height());
    pc->dragEnded(-200, 0);
    advance(0.6);
    root->dismiss(false);
    UIAnimationClock::finishAll();

    present(false);
    pc->dragBegan();
    pc->dragChanged(-200);
    EXPECT_EQ(frame(), (CGRect{0, 452, 393, 400}));
    pc->dragEnded(-200, 0);
}

TEST_F(Sheets, TappingTheDimmingDismisses) {
    present(true);
    pc->onTapDimmingView();
    EXPECT_TRUE(dismissedAfter(1));
}

TEST_F(Sheets, SizeChangeTakesTheNewLayoutAndBlocksTheDragMeanwhile) {
    present(true);
    pc->viewWillTransitionToSize({852, 393}, 0.3);
    EXPECT_EQ(frame(), (CGRect{0, 393 - 400, 852, 400}));
    EXPECT_TRUE(pc->isTransitioning());
    EXPECT_FALSE(pc->panGestureRecognizer()->isEnabled());
    advance(0.31);
    EXPECT_FALSE(pc->isTransitioning());
    EXPECT_TRUE(pc->panGestureRecognizer()->isEnabled());
}

namespace {

class Switches : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        control = VTSwitch::make({"Preview", "Code", Palette::textPrimary(), UIFont::systemFont(13, UIFontWeightMedium),
                                  Palette::textSecondary(), UIFont::systemFont(13), 8, 2, Palette::switchSlider()});
        control->setLeftItemMargin({4, 8, 4, 8});
        control->setRightItemMargin({4, 8, 4, 8});
        control->addAction([this](UIControl&) { ++changes; }, UIControlEvents::valueChanged);
        host(*root->view(), control, {20, 100, 200, 30});
    }
    // A horizontal drag in window coordinates over the switch, ending with a flick or slowly.
    void drag(CGFloat dx, double duration, double restBeforeLift) {
        const CGPoint start{60, 115};
        window->sendTouch(1, UITouchPhase::began, start, 10);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i)
            window->sendTouch(1, UITouchPhase::moved, {start.x + dx * i / steps, start.y}, 10 + duration * i / steps);
        window->sendTouch(1, UITouchPhase::ended, {start.x + dx, start.y}, 10 + duration + restBeforeLift);
    }
    std::shared_ptr<VTSwitch> control;
    int changes = 0;
};

}  // namespace

TEST_F(Switches, SlowReleaseKeepsTheNearerSide) {
    for (auto [fraction, expected] : {std::pair{0.4, VTSwitch::Item::left}, std::pair{0.5, VTSwitch::Item::right}}) {
        control->setSelectedItem(VTSwitch::Item::left);
        drag(fraction * 200, 4, 0.5);
        EXPECT_EQ(control->selectedItem(), expected) << fraction;
        EXPECT_FALSE(control->panPercent());
    }
    EXPECT_EQ(changes, 1);
}

// The slider's way to the selection on screen is the switch's spring, started with the given
// speed: a reference view moved by such a spring shows the same share of its way at every moment.
TEST_F(Switches, TheSliderSpringsWithTheSpeedOfTheRelease) {
    struct Case {
        const char* name;
        CGFloat dx;
        double duration, restBeforeLift;
        CGFloat initialVelocity;
    };
    const Case cases[] = {
        {"a fast flick, its speed capped", 25, 0.002, 0.0001, 50},
        {"a flick just over the threshold", 20, 0.02, 0.0001, 10},
        {"a slow release past the middle", 110, 4, 0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control->setSelectedItem(VTSwitch::Item::left);
        control->layoutIfNeeded();
        advance(1);
        auto reference = UIView::make();
        host(*root->view(), reference, {0, 300, 10, 10});
        drag(c.dx, c.duration, c.restBeforeLift);
        UIView::animateSpring(VTSwitch::springDuration, 0, 1, c.initialVelocity,
                              UIViewAnimationOptions::allowUserInteraction,
                              [&] { reference->setCenter({105, 305}); });
        ASSERT_EQ(control->selectedItem(), VTSwitch::Item::right);
        const CGFloat endX = control->slider()->center().x;
        const CGFloat releasedX = presentationState(*control->slider()).center.x;
        EXPECT_NE(releasedX, endX);
        double elapsed = 0;
        for (double t : {0.02, 0.05, 0.1}) {
            advance(t - elapsed);
            elapsed = t;
            const CGFloat shown = (presentationState(*control->slider()).center.x - releasedX) / (endX - releasedX);
            const CGFloat expected = (presentationState(*reference).center.x - 5) / 100;
            EXPECT_NEAR(shown, expected, 1e-3) << t;  // the pan smooths the speed a little
        }
        advance(1);
        EXPECT_EQ(presentationState(*control->slider()).center.x, endX);
        reference->removeFromSuperview();
    }
}

TEST_F(Switches, TapsSelectAndCodeChangesSendNothing) {
    tap(*window, {40, 115});  // the selected left segment
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(control->selectedItem(), VTSwitch::Item::left);
    tap(*window, {200, 115}, 1);
    EXPECT_EQ(control->selectedItem(), VTSwitch::Item::right);
    EXPECT_EQ(changes, 1);
    control->setSelectedItem(VTSwitch::Item::left);
    EXPECT_EQ(changes, 1);  // code changes send nothing
}

TEST_F(Switches, SegmentsShareTheWidthAndTheSliderSnaps) {
    auto same = VTSwitch::make({"Ab", "Ab", Palette::textPrimary(), UIFont::systemFont(13), Palette::textSecondary(),
                                UIFont::systemFont(13), 8, 2, Palette::switchSlider()});
    host(*root->view(), same, {0, 0, 100, 30});
    EXPECT_EQ(same->leftContainer()->frame().width(), 50);
    const CGFloat width = same->slider()->frame().width();
    EXPECT_EQ(same->slider()->frame(), (CGRect{2, 2, 46, 26}));
    same->layoutSlider(0.5, false);
    EXPECT_EQ(same->slider()->frame().width(), width);
    same->layoutSlider(-3, false);
    EXPECT_EQ(same->slider()->frame().minX(), 2);
    EXPECT_EQ(same->sizeThatFits({1, 1}), same->intrinsicContentSize());
    EXPECT_EQ(same->backgroundColor(), Palette::switchTrack());
}

}  // namespace SheetSwitchTests
