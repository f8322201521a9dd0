/*
 * Checks the gesture helpers by sending touches through a real UIWindow and by asking the
 * delegates and the direction classifier directly. Touch times are passed in as numbers, so press
 * lengths are exact and nothing waits. The tap tests also replace the clock that TapGesture shares
 * across the program, and the event timestamps and that clock must tell the same time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/foundation/BlockGestureDelegate.hpp"
#include "src/foundation/LongPress.hpp"
#include "src/foundation/PanDirection.hpp"
#include "src/foundation/SimultaneouslyGestureDelegate.hpp"
#include "src/foundation/TapGesture.hpp"

namespace GestureHelpersTests {
using namespace UIKit;

namespace {
// Puts one view over the whole of a visible window and makes TapGesture read now. The clock is
// shared by the whole program, so the old one is saved on entry and put back on exit; otherwise
// later code would call a closure pointing to a destroyed fixture.
class TapGestureTest : public ::testing::Test {
protected:
    TapGestureTest() : window({0, 0, 200, 200}) {
        window.setHidden(false);
        view = UIView::make({0, 0, 200, 200});
        window.addSubview(view);
        saved = TapGesture::clock();
        TapGesture::clock() = [this] { return now; };
    }
    ~TapGestureTest() override { TapGesture::clock() = saved; }
    // Touches the same point for the given time, then lets one more second pass so that successive
    // presses stay apart. From 100, press(0.6) runs from 100 to 100.6 and the next press begins at
    // 101.6.
    void press(double seconds) {
        window.sendTouch(1, UITouchPhase::began, {50, 50}, now);
        now += seconds;
        window.sendTouch(1, UITouchPhase::ended, {50, 50}, now);
        now += 1;
    }
    UIWindow window;
    std::shared_ptr<UIView> view;
    double now = 100;
    std::function<double()> saved;
};
}  // namespace

TEST_F(TapGestureTest, MaximumPressDurationIsInclusive) {
    int taps = 0;
    auto tap = addTapGesture(*view, [&] { ++taps; });
    tap->setMaxPressDuration(0.5);
    press(0.6);
    EXPECT_EQ(taps, 0);
    // Exactly the limit still counts, while the 0.6 before it did not.
    press(0.5);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tap->numberOfTapsRequired, 1);
    EXPECT_TRUE(view->isUserInteractionEnabled());
}

TEST_F(TapGestureTest, ClosureRegistrationAndRemoval) {
    auto silent = TapGesture::make();
    view->addGestureRecognizer(silent);
    press(0.1);  // no closure: nothing happens
    view->removeGestureRecognizer(*silent);

    int first = 0, second = 0;
    auto tap = addTapGesture(*view, [&] { ++first; });
    tap->setOnTap([&] { ++second; });
    press(0.1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "replacing the closure keeps one registration";

    auto pan = UIPanGestureRecognizer::make([](UIGestureRecognizer&) {});
    view->addGestureRecognizer(pan);
    UIView& same = removeTapGestures(*view);
    EXPECT_EQ(&same, view.get());
    // Only the pan is left: removal picks out tap gestures and keeps other recognizers in place.
    ASSERT_EQ(view->gestureRecognizers().size(), 1u);
    EXPECT_EQ(view->gestureRecognizers()[0], pan);
    auto bare = UIView::make();
    EXPECT_TRUE(removeTapGestures(*bare).gestureRecognizers().empty());
}

TEST(GestureDelegates, BlockAndSimultaneousAnswers) {
    UIPanGestureRecognizer a, b;
    BlockGestureDelegate open([] { return false; });
    UITouch touch;
    // The begin closure's answer is handed on as it is, so false here refuses the gesture.
    EXPECT_FALSE(open.gestureRecognizerShouldBegin(a));
    EXPECT_TRUE(open.shouldReceiveTouch(a, touch)) << "no touch closure lets every touch through";
    BlockGestureDelegate picky([] { return true; }, [](const UITouch& t) { return t.tapCount > 1; });
    // A fresh touch does not have a tapCount above 1, so the touch closure turns it away.
    EXPECT_FALSE(picky.shouldReceiveTouch(a, touch));
    EXPECT_FALSE(picky.shouldRecognizeSimultaneously(a, b));
    SimultaneouslyGestureDelegate together;
    EXPECT_TRUE(together.shouldRecognizeSimultaneously(a, b));
    EXPECT_TRUE(together.gestureRecognizerShouldBegin(a));
}

TEST(PanDirection, ClassifiesWithTheTolerance) {
    const double tolerance = std::tan(M_PI / 6);
    struct Case {
        double dx, dy;
        std::optional<PanDirection> expected;
    };
    for (const Case c : {Case{0, 0, std::nullopt}, Case{0, 5, PanDirection::down}, Case{0, -5, PanDirection::up},
                         Case{5, 0, PanDirection::right}, Case{-5, 0, PanDirection::left}, Case{10, 5, PanDirection::right},
                         Case{10, 10, std::nullopt}, Case{1, 10, PanDirection::down}, Case{-1, -10, PanDirection::up},
                         Case{-10, 3, PanDirection::left}})
        EXPECT_EQ(classifyPanDirection(tolerance, c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
    // A tolerance above 1 passes both tests; horizontal wins.
    EXPECT_EQ(classifyPanDirection(2, 10, 10), PanDirection::right);
    EXPECT_LT(static_cast<int>(PanDirection::down), 2);
}

TEST(LongPressGesture, BeginCallsThePressAndEveryEndTheCompletion) {
    UIWindow window({0, 0, 200, 200});
    window.setHidden(false);
    auto view = UIView::make({0, 0, 200, 200});
    window.addSubview(view);
    std::vector<std::string> calls;
    auto press = LongPress::make(false, [&] { calls.push_back("press"); }, [&] { calls.push_back("done"); });
    view->addGestureRecognizer(press);

    window.sendTouch(1, UITouchPhase::began, {50, 50}, 0);
    // No touch event arrives here: the passing of time alone makes the press begin, 0.6 seconds
    // after the finger went down.
    window.advanceTouchTime(0.6);
    window.sendTouch(1, UITouchPhase::moved, {55, 50}, 0.7);
    EXPECT_EQ(calls, (std::vector<std::string>{"press"})) << "a change calls nothing";
    window.sendTouch(1, UITouchPhase::ended, {55, 50}, 0.8);
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "done"}));

    // The second round uses later times, as touch time has to move forward within one window.
    calls.clear();
    window.sendTouch(1, UITouchPhase::began, {50, 50}, 5);
    window.advanceTouchTime(5.6);
    window.sendTouch(1, UITouchPhase::cancelled, {50, 50}, 5.7);
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "done"})) << "a cancelled press completes too";

    calls.clear();
    window.sendTouch(1, UITouchPhase::began, {50, 50}, 9);
    window.sendTouch(1, UITouchPhase::ended, {50, 50}, 9.1);
    EXPECT_TRUE(calls.empty()) << "a short touch is no long press";
}

TEST(LongPressGesture, OnlyANonExclusivePressRunsBesideOthers) {
    UIPanGestureRecognizer pan;
    // Both closures are left empty, since only the answer about running beside the pan is asked
    // for.
    auto shared = LongPress::make(false, {});
    auto exclusive = LongPress::make(true, {});
    EXPECT_TRUE(shared->canRecognizeSimultaneouslyWith(pan));
    EXPECT_FALSE(exclusive->canRecognizeSimultaneouslyWith(pan));
}

}  // namespace GestureHelpersTests
