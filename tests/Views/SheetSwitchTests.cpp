/*
 * Presents a sheet controller and hosts a two-segment switch in a test window, feeds them
 * synthetic touches, and checks the resulting frames, dimming, dismissal and selection. A sheet
 * test first calls present(), which builds the delegate, the controller and the presentation
 * controller that the later steps read, and then sends touches through the fixture's helpers.
 * Touches carry timestamps chosen by the tests, while animations move on through advance() or
 * UIAnimationClock::finishAll(). A test therefore has to move the animation clock after a release
 * before it can expect a sheet to be back at rest or gone.
 */
#include "KitTestSupport.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "src/Views/UIKit/FlexiblePresentedTransitioningDelegate.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTSwitch.hpp"

namespace SheetSwitchTests {
using namespace UIKit;

namespace {

// Stands in for a real sheet: it supplies the layout rule and records what the presentation
// controller calls on it, so the tests can check both the geometry and the callbacks.
struct SheetController : UIViewController, FlexiblePresentedLayout {
    FlexiblePresentedLayoutPosition position = FlexiblePresentedLayoutPosition::containerBottomCenter;
    int applied = 0;
    // In a 393 x 852 container a bottom sheet gets {0, 452, 393, 400}. In an 852 x 393 one the
    // width passes 600, so the result is the card {276, 46.5, 300, 300} with containerCenter, even
    // though `position` still says bottom.
    FlexiblePresentedLayoutResult layout(CGSize size, const UIEdgeInsets&, const UITraitCollection&) const override {
        // A wide container gets the card whatever the sheet asked for.
        if (position == FlexiblePresentedLayoutPosition::containerCenter || size.width >= 600)
            return {{size.width / 2 - 150, size.height / 2 - 150, 300, 300}, FlexiblePresentedLayoutPosition::containerCenter, 0};
        return {{0, size.height - 400, size.width, 400}, position, 0};
    }
    // Keeps the position that was handed over, not the requested one, which is how the resize test
    // sees that the card layout really reached the controller.
    void apply(const FlexiblePresentedLayoutResult& result) override {
        ++applied;
        lastApplied = result.position;
    }
    std::optional<FlexiblePresentedLayoutPosition> lastApplied;
    int sizeChanges = 0;
    void prepareForSizeChange() override { ++sizeChanges; }

    // With a scroller: a tall content that fills the sheet and cooperates with its drag.
    struct Scroll final : FlexiblePresentedDragScrollView {
        // The scroll view is owned here, and the raw pointers returned below point into it, so
        // they hold only as long as this adapter and its view live.
        std::shared_ptr<UIScrollView> view_ = UIScrollView::make();
        UIPanGestureRecognizer* panGestureRecognizer() override { return &view_->panGestureRecognizer(); }
        UIView* view() override { return view_.get(); }
        CGFloat contentOffsetY() const override { return view_->contentOffset().y; }
    };
    // Has to be filled before the view loads, because viewDidLoad reads it once and adds no
    // scroller when it is empty.
    std::optional<Scroll> scroll;
    void viewDidLoad() override {
        if (!scroll) return;
        view()->addSubview(scroll->view_);
        scroll->view_->setFrame({0, 0, 393, 400});
        // 2000 points of content in a 400-point frame leave 1600 to scroll, so an offset of 300 is
        // in range and has room both ways.
        scroll->view_->setContentSize({393, 2000});
    }
    FlexiblePresentedDragScrollView* dragScrollView() override { return scroll ? &*scroll : nullptr; }
};

class Sheets : public KitTest {
protected:
    void present(bool bounces, FlexiblePresentedLayoutPosition position = FlexiblePresentedLayoutPosition::containerBottomCenter,
                 bool scrolls = false) {
        delegate = std::make_shared<FlexiblePresentedTransitioningDelegate>(bounces);
        sheet = std::make_shared<SheetController>();
        // The scroller and the position are set before presenting, since loading the view and
        // laying out the sheet read them.
        if (scrolls) sheet->scroll.emplace();
        sheet->position = position;
        sheet->modalPresentationStyle = UIModalPresentationStyle::custom;
        sheet->transitioningDelegate = delegate;
        root->present(sheet, false);
        // Ends whatever the presentation animates, so a test starts with the sheet at rest.
        UIAnimationClock::finishAll();
        window->layoutIfNeeded();
        pc = std::dynamic_pointer_cast<FlexiblePresentedLayoutPresentationController>(sheet->presentationController());
        ASSERT_TRUE(pc);
    }
    CGRect frame() const { return sheet->view()->frame(); }
    // A finger on the sheet, through the window's touches: down at a point, moved by ty over some
    // seconds in a few steps, lifted after a rest.
    void down(CGPoint at) {
        finger = at;
        window->sendTouch(1, UITouchPhase::began, finger, now);
    }
    void move(CGFloat ty, double seconds) {
        const int steps = 8;
        // A copy of the start is needed because the loop overwrites `finger`; computing from
        // `finger` itself would add up the partial distances.
        const CGPoint from = finger;
        for (int i = 1; i <= steps; ++i) {
            finger = {from.x, from.y + ty * i / steps};
            // Each sample also advances `now` by an eighth of the duration, so distance and
            // `seconds` together set the speed: 24 points in 0.04 s is 600 points per second.
            window->sendTouch(1, UITouchPhase::moved, finger, now += seconds / steps);
        }
    }
    // A rest puts time between the last movement and the release while the finger stays put, so
    // the release does not count as a flick. With 0 the release has the same time as the last
    // sample.
    void lift(double rest = 0) { window->sendTouch(1, UITouchPhase::ended, finger, now += rest); }
    void drag(CGPoint at, CGFloat ty, double seconds) {
        down(at);
        move(ty, seconds);
        lift();
    }
    // The last point sent. A second move() continues from here, and lift() ends the touch here.
    CGPoint finger;
    double now = 10;
    // Moves the animation clock even when the answer is false, but leaves `now` alone, so later
    // touches need their own time offset.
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
    // A lower bound, because the number of layout passes during a presentation is not part of what
    // is tested.
    EXPECT_GE(sheet->applied, 1);
    EXPECT_EQ(pc->dimmingView()->alpha(), 1);
    EXPECT_EQ(pc->dimmingView()->frame(), pc->containerView()->bounds());
}

TEST_F(Sheets, SlowDragsSpringBackOrDismissByDistance) {
    struct Case {
        CGFloat fraction;  // of the sheet's height, over two seconds
        bool dismisses;
    };
    // The drags cover 240 and 280 points at 120 and 140 points per second. The speeds are close,
    // so it is the distance that decides, with the limit somewhere between 0.6 and 0.7 of the
    // height.
    for (const Case& c : {Case{0.6, false}, Case{0.7, true}}) {
        present(true);
        drag({196, 470}, c.fraction * 400, 2);
        if (!c.dismisses) {
            EXPECT_TRUE(pc->restorationAnimator()) << c.fraction;
            advance(0.6);
            EXPECT_EQ(frame(), *pc->currentTargetFrame()) << c.fraction;
            EXPECT_EQ(pc->dimmingView()->alpha(), 1) << c.fraction;
            EXPECT_EQ(root->presentedViewController(), sheet) << c.fraction;
            // The sheet that sprang back is still presented and must go before the next round
            // presents another from the same root.
            root->dismiss(false);
            UIAnimationClock::finishAll();
        } else {
            EXPECT_TRUE(dismissedAfter(0.6)) << c.fraction;
        }
    }
}

TEST_F(Sheets, AFlickDismissesASlowShortDragDoesNot) {
    struct Case {
        CGFloat ty;
        double seconds;
        bool dismisses;
    };
    // Both drags cover 24 points, 6% of the sheet's height, so distance cannot dismiss. At 600
    // points per second the sheet goes, at 24 it stays.
    for (const Case& c : {Case{24, 0.04, true}, Case{24, 1, false}}) {
        present(true);
        drag({196, 470}, c.ty, c.seconds);
        EXPECT_EQ(dismissedAfter(0.6), c.dismisses) << c.seconds;
        if (!c.dismisses) {
            root->dismiss(false);
            UIAnimationClock::finishAll();
        }
    }
}

TEST_F(Sheets, DimmingFollowsTheDragAndUpwardPullResists) {
    present(true);
    down({196, 470});
    move(200, 1);  // half of the distance from the sheet's top to the container's bottom
    EXPECT_NEAR(pc->dimmingView()->alpha(), 0.5, 1e-9);
    EXPECT_EQ(frame().minY(), 452 + 200);
    // Continues the same touch from y = 670 to 270, which is 200 points above where the finger
    // went down.
    move(-400, 1);
    const CGRect pulled = frame();
    // 200 points up: R = 96, e = 0.24 * 200 = 48, so the sheet rises 96 * 48 / (48 + 48) = 48.
    EXPECT_NEAR(pulled.minY(), 452 - 48, 1e-6);
    EXPECT_DOUBLE_EQ(pulled.maxY(), 852);  // a bottom sheet grows instead of leaving the edge
    // Pulling above the resting place does not push the dimming past its full value.
    EXPECT_EQ(pc->dimmingView()->alpha(), 1);
    lift(0.5);
    advance(0.6);
    EXPECT_EQ(frame(), (CGRect{0, 452, 393, 400}));
}

// The card rests at {46.5, 276, 300, 300}. The same 200-point pull gives the same 48-point rise as
// for the bottom sheet, but here the whole card moves and its lower edge rises with it.
TEST_F(Sheets, CentredCardMovesUpWithoutGrowingAndWithoutBouncesNothingMoves) {
    present(true, FlexiblePresentedLayoutPosition::containerCenter);
    const CGRect rest = frame();
    down({196, 426});
    move(-200, 1);
    EXPECT_NEAR(frame().minY(), rest.minY() - 48, 1e-6);
    EXPECT_EQ(frame().height(), rest.height());
    lift(0.5);
    advance(0.6);
    EXPECT_EQ(frame(), rest);
    root->dismiss(false);
    UIAnimationClock::finishAll();

    present(false);
    down({196, 600});
    move(-200, 1);
    // Read while the finger is still down, so it shows that the sheet never followed the pull, not
    // that it came back afterwards.
    EXPECT_EQ(frame(), (CGRect{0, 452, 393, 400}));
    lift(0.5);
}

TEST_F(Sheets, AtTheTopOfItsScrollerADownwardDragMovesTheSheetElseTheContentScrolls) {
    struct Case {
        CGFloat offset;
        bool sheetMoves;
    };
    // At offset 0 the content has nothing above it, so the sheet takes the full 120 points. At 300
    // the drag scrolls the content back towards its top, and 120 points are too few to reach it.
    for (const Case& c : {Case{0, true}, Case{300, false}}) {
        present(true, FlexiblePresentedLayoutPosition::containerBottomCenter, true);
        auto& scroller = *sheet->scroll->view_;
        scroller.setContentOffset({0, c.offset});
        down({196, 600});
        move(120, 1);
        if (c.sheetMoves) {
            EXPECT_EQ(frame().minY(), 452 + 120) << c.offset;
            EXPECT_FALSE(scroller.panGestureRecognizer().isEnabled()) << "off while the sheet is dragged";
            EXPECT_EQ(scroller.contentOffset().y, 0);
        } else {
            EXPECT_EQ(frame().minY(), 452) << c.offset;
            EXPECT_LT(scroller.contentOffset().y, c.offset) << "the content scrolls";
        }
        lift(0.5);
        advance(0.6);
        // The scroller's own pan was switched off for a sheet drag and has to be on again
        // afterwards, or the content could no longer be scrolled.
        EXPECT_TRUE(scroller.panGestureRecognizer().isEnabled()) << c.offset;
        EXPECT_EQ(frame().minY(), 452) << c.offset;
        root->dismiss(false);
        UIAnimationClock::finishAll();
    }
}

TEST_F(Sheets, TappingTheDimmingDismissesTappingTheSheetDoesNot) {
    present(true);
    // y = 600 lies on the sheet, which spans 452 to 852; y = 200 below lies on the dimming above
    // it.
    tap(*window, {196, 600}, now);
    EXPECT_FALSE(dismissedAfter(1));
    tap(*window, {196, 200}, now + 1);
    EXPECT_TRUE(dismissedAfter(1));
}

TEST_F(Sheets, AWindowResizeGivesTheSheetItsNewLayoutAndPlace) {
    present(true);
    EXPECT_EQ(sheet->lastApplied, FlexiblePresentedLayoutPosition::containerBottomCenter);
    window->setFrame({0, 0, 852, 393});
    window->layoutIfNeeded();
    EXPECT_EQ(sheet->sizeChanges, 1);
    // 393.0 keeps the half at 196.5; integer division would give 196 and put the expected card
    // half a point too high.
    EXPECT_EQ(frame(), (CGRect{852 / 2 - 150, 393.0 / 2 - 150, 300, 300}));
    EXPECT_EQ(pc->currentPosition(), FlexiblePresentedLayoutPosition::containerCenter);
    EXPECT_EQ(sheet->lastApplied, FlexiblePresentedLayoutPosition::containerCenter);
    EXPECT_EQ(pc->dimmingView()->frame().size, (CGSize{852, 393}));
    advance(0.01);
    EXPECT_FALSE(pc->isTransitioning());
    EXPECT_TRUE(pc->panGestureRecognizer()->isEnabled());
    // A drag afterwards springs back to the new resting frame.
    drag({426, 200}, 40, 1);
    advance(0.6);
    EXPECT_EQ(frame(), (CGRect{852 / 2 - 150, 393.0 / 2 - 150, 300, 300}));
    window->layoutIfNeeded();
    EXPECT_EQ(sheet->sizeChanges, 1) << "a layout at the same size is no size change";
}

namespace {

// Hosts one switch over x 20 to 220 and y 100 to 130 in the window, and counts the valueChanged
// events it sends.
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
        // Starts 40 points into the left half, at mid-height. Every drag begins at time 10,
        // whatever came before it.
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
        // Resets the selection without sending an event, so the count at the end holds only what
        // the drags caused: nothing for 80 points, which stays left, and one change for 100
        // points, which reaches the middle.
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
        // The spring's start velocity that the release should give. 20 points in 0.02 s are 1000
        // points per second and give 10; on that scale the first case's 12500 would give 125, but
        // the cap holds it at 50. The rest in the third case leaves 0.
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
        // Lets the slider finish its way back to the left, so each case starts from a slider at
        // rest.
        advance(1);
        auto reference = UIView::make();
        host(*root->view(), reference, {0, 300, 10, 10});
        drag(c.dx, c.duration, c.restBeforeLift);
        // Started right after the release with no clock step between, so both springs begin at the
        // same moment. The reference's centre goes from x = 5 to 105, which is why its share is (x
        // - 5) / 100.
        UIView::animateSpring(VTSwitch::springDuration, 0, 1, c.initialVelocity,
                              UIViewAnimationOptions::allowUserInteraction,
                              [&] { reference->setCenter({105, 305}); });
        ASSERT_EQ(control->selectedItem(), VTSwitch::Item::right);
        const CGFloat endX = control->slider()->center().x;
        const CGFloat releasedX = presentationState(*control->slider()).center.x;
        // The shares below divide by this distance, so it must not be zero.
        EXPECT_NE(releasedX, endX);
        double elapsed = 0;
        for (double t : {0.02, 0.05, 0.1}) {
            // The listed times count from the release, so the clock moves by the difference: 0.02,
            // 0.03, then 0.05.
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
    // Equal titles in equal fonts give both segments the same width, 50 of the 100 points. The
    // slider then keeps 2 points clear on each side: 46 x 26 at {2, 2}.
    auto same = VTSwitch::make({"Ab", "Ab", Palette::textPrimary(), UIFont::systemFont(13), Palette::textSecondary(),
                                UIFont::systemFont(13), 8, 2, Palette::switchSlider()});
    host(*root->view(), same, {0, 0, 100, 30});
    EXPECT_EQ(same->leftContainer()->frame().width(), 50);
    const CGFloat width = same->slider()->frame().width();
    EXPECT_EQ(same->slider()->frame(), (CGRect{2, 2, 46, 26}));
    same->layoutSlider(0.5, false);
    EXPECT_EQ(same->slider()->frame().width(), width);
    // A share below 0 is held at the left end instead of moving the slider out of the track.
    same->layoutSlider(-3, false);
    EXPECT_EQ(same->slider()->frame().minX(), 2);
    // The proposed size has no influence: even {1, 1} yields the intrinsic size.
    EXPECT_EQ(same->sizeThatFits({1, 1}), same->intrinsicContentSize());
    EXPECT_EQ(same->backgroundColor(), Palette::switchTrack());
}

}  // namespace SheetSwitchTests
