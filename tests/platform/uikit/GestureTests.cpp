/*
 * Sends scripted touches with explicit times through a window and checks which recognisers fire
 * and what the touched view is told. sendTouch delivers one phase of a finger, while
 * advanceTouchTime lets time pass without a touch, for recognisers that wait. Times only rise
 * within a test, because taps and presses are judged by the gaps between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uikit/UILongPressGestureRecognizer.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace GestureTests {
using namespace UIKit;

namespace {

// Logs the phases in the order they arrive, so a test can tell a touch that ended from one a
// recogniser took away.
struct TouchView : UIView {
    using UIView::UIView;
    std::vector<std::string> events;
    void touchesBegan(const std::set<UITouch*>&, const UIEvent*) override { events.push_back("began"); }
    void touchesMoved(const std::set<UITouch*>&, const UIEvent*) override { events.push_back("moved"); }
    void touchesEnded(const std::set<UITouch*>&, const UIEvent*) override { events.push_back("ended"); }
    void touchesCancelled(const std::set<UITouch*>&, const UIEvent*) override { events.push_back("cancelled"); }
};

class GestureTest : public ::testing::Test {
protected:
    GestureTest() : window({0, 0, 400, 400}) {
        window.setHidden(false);
        // The view is offset from the window so that the two coordinate spaces differ: (150, 160)
        // in the window is (50, 60) in the view.
        view = std::make_shared<TouchView>(CGRect{100, 100, 200, 200});
        window.addSubview(view);
    }
    void tap(CGPoint p, double t) {
        window.sendTouch(1, UITouchPhase::began, p, t);
        window.sendTouch(1, UITouchPhase::ended, p, t + 0.05);
    }

    UIWindow window;
    std::shared_ptr<TouchView> view;
};

// Answers from plain flags that a test may flip between drags. The defaults let a recogniser
// receive touches and begin, but not run beside another.
class Decider : public UIGestureRecognizerDelegate {
public:
    bool begin = true;
    bool simultaneous = false;
    bool receive = true;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return begin; }
    bool shouldRecognizeSimultaneously(UIGestureRecognizer&, UIGestureRecognizer&) override { return simultaneous; }
    bool shouldReceiveTouch(UIGestureRecognizer&, const UITouch&) override { return receive; }
};

}  // namespace

TEST_F(GestureTest, TapRecognisesAndCancelsTheViewsTouches) {
    int taps = 0;
    CGPoint where;
    auto tapRecognizer = UITapGestureRecognizer::make([&](UIGestureRecognizer& g) {
        ++taps;
        where = g.locationInView(view.get());
        // The ended state is seen only inside the action; once the sequence is over the recogniser
        // is back at possible.
        EXPECT_EQ(g.state(), UIGestureRecognizerState::ended);
    });
    view->addGestureRecognizer(tapRecognizer);
    tap({150, 160}, 0);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(where, (CGPoint{50, 60}));
    // The view hears of the touch at once, before the tap is decided; recognition then replaces
    // its end with a cancel.
    EXPECT_EQ(view->events, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(tapRecognizer->state(), UIGestureRecognizerState::possible);  // reset after the sequence

    view->events.clear();
    tapRecognizer->cancelsTouchesInView = false;
    tap({150, 160}, 1);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(view->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(GestureTest, TapFailsWhenTheFingerMovesOrStaysTooLong) {
    int taps = 0;
    view->addGestureRecognizer(UITapGestureRecognizer::make([&](UIGestureRecognizer&) { ++taps; }));
    window.sendTouch(1, UITouchPhase::began, {150, 150}, 0);
    // Moving 30 points is too far for a tap, so lifting the finger fires nothing.
    window.sendTouch(1, UITouchPhase::moved, {180, 150}, 0.05);
    window.sendTouch(1, UITouchPhase::ended, {180, 150}, 0.1);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(view->events.back(), "ended");  // the view saw the whole sequence
    window.sendTouch(1, UITouchPhase::began, {150, 150}, 1);
    // Held still, but for a whole second, which is too long for a tap.
    window.sendTouch(1, UITouchPhase::ended, {150, 150}, 2);
    EXPECT_EQ(taps, 0);
    // A quick tap afterwards shows that the earlier failures do not stick.
    tap({150, 150}, 3);
    EXPECT_EQ(taps, 1);
}

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
    std::vector<std::string> fired;
    auto single = UITapGestureRecognizer::make([&](UIGestureRecognizer&) { fired.push_back("single"); });
    auto twice = UITapGestureRecognizer::make([&](UIGestureRecognizer&) { fired.push_back("double"); });
    twice->numberOfTapsRequired = 2;
    // The single tap may fire only after the double tap has failed, so it is held back while a
    // second tap could still come.
    single->requireGestureRecognizerToFail(twice);
    view->addGestureRecognizer(single);
    view->addGestureRecognizer(twice);

    tap({150, 150}, 0);
    EXPECT_TRUE(fired.empty());
    // Passing time alone fails the double tap and releases the single one; no further touch is
    // needed.
    window.advanceTouchTime(0.5);  // the second tap never comes
    EXPECT_EQ(fired, (std::vector<std::string>{"single"}));

    fired.clear();
    tap({150, 150}, 10);
    // A second tap 0.2 seconds later and 2 points away still counts as part of the double tap.
    tap({152, 150}, 10.2);
    EXPECT_EQ(fired, (std::vector<std::string>{"double"}));
    // Waiting on shows that the single tap was dropped, not merely delayed.
    window.advanceTouchTime(11);
    EXPECT_EQ(fired, (std::vector<std::string>{"double"}));
}

TEST_F(GestureTest, LongPressBeginsAfterTheMinimumDuration) {
    std::vector<UIGestureRecognizerState> states;
    auto press = UILongPressGestureRecognizer::make([&](UIGestureRecognizer& g) { states.push_back(g.state()); });
    view->addGestureRecognizer(press);
    window.sendTouch(1, UITouchPhase::began, {150, 150}, 0);
    window.advanceTouchTime(0.3);
    EXPECT_TRUE(states.empty());
    // The press begins from time alone, with the finger still down and no new event; 0.3 seconds
    // was too short.
    window.advanceTouchTime(0.5);
    window.sendTouch(1, UITouchPhase::moved, {160, 150}, 0.6);
    window.sendTouch(1, UITouchPhase::ended, {160, 150}, 0.7);
    EXPECT_EQ(states, (std::vector{UIGestureRecognizerState::began, UIGestureRecognizerState::changed,
                                   UIGestureRecognizerState::ended}));
    // Released early: no gesture.
    states.clear();
    window.sendTouch(1, UITouchPhase::began, {150, 150}, 5);
    window.sendTouch(1, UITouchPhase::ended, {150, 150}, 5.2);
    EXPECT_TRUE(states.empty());
}

TEST_F(GestureTest, PanReportsTranslationAndVelocity) {
    std::vector<CGPoint> translations;
    CGPoint velocity;
    auto pan = UIPanGestureRecognizer::make([&](UIGestureRecognizer& g) {
        // The action receives the base type; the cast holds because this action belongs to a pan
        // recogniser.
        auto& p = static_cast<UIPanGestureRecognizer&>(g);
        translations.push_back(p.translationInView(view.get()));
        velocity = p.velocityInView(view.get());
    });
    view->addGestureRecognizer(pan);
    window.sendTouch(1, UITouchPhase::began, {150, 150}, 0);
    window.sendTouch(1, UITouchPhase::moved, {155, 150}, 0.01);
    EXPECT_TRUE(translations.empty());  // still under the hysteresis
    window.sendTouch(1, UITouchPhase::moved, {170, 150}, 0.02);
    window.sendTouch(1, UITouchPhase::moved, {190, 160}, 0.03);
    ASSERT_EQ(translations.size(), 2u);
    // Translation counts from where the finger went down, not from where the pan began: 190 - 150
    // = 40 and 160 - 150 = 10.
    EXPECT_EQ(translations[1], (CGPoint{40, 10}));
    // Setting zero makes the finger's present place, (190, 160), the new origin, so the move to
    // (200, 160) reads as (10, 0).
    pan->setTranslation({0, 0}, view.get());
    window.sendTouch(1, UITouchPhase::moved, {200, 160}, 0.04);
    EXPECT_EQ(translations.back(), (CGPoint{10, 0}));
    window.sendTouch(1, UITouchPhase::ended, {200, 160}, 0.045);
    EXPECT_EQ(pan->state(), UIGestureRecognizerState::possible);
    // The finger covers 50 points in 0.04 seconds, about 1250 a second; the loose bound does not
    // depend on how the speed is averaged.
    EXPECT_GT(velocity.x, 500);
    EXPECT_EQ(view->events.back(), "cancelled");
}

TEST_F(GestureTest, DelegateDecisionsAndSimultaneousRecognition) {
    auto decider = std::make_shared<Decider>();
    int outerPans = 0, innerPans = 0;
    auto inner = UIPanGestureRecognizer::make([&](UIGestureRecognizer&) { ++innerPans; });
    auto outer = UIPanGestureRecognizer::make([&](UIGestureRecognizer&) { ++outerPans; });
    view->addGestureRecognizer(inner);
    window.addGestureRecognizer(outer);
    // A pan that runs calls its action twice per drag, once as the move begins it and once at the
    // lift, so the counts below rise in twos.
    auto drag = [&](double t) {
        window.sendTouch(1, UITouchPhase::began, {150, 150}, t);
        window.sendTouch(1, UITouchPhase::moved, {180, 150}, t + 0.01);
        window.sendTouch(1, UITouchPhase::ended, {180, 150}, t + 0.02);
    };
    // The innermost recogniser wins by default.
    drag(0);
    EXPECT_EQ(innerPans, 2);
    EXPECT_EQ(outerPans, 0);
    // Allowed together, both run.
    inner->delegate = decider;
    // Only the inner recogniser has a delegate, so consent from one side is enough for both to
    // run.
    decider->simultaneous = true;
    drag(1);
    EXPECT_EQ(innerPans, 4);
    EXPECT_EQ(outerPans, 2);
    // An inner recogniser that may not begin leaves the touch to the outer one.
    decider->simultaneous = false;
    decider->begin = false;
    drag(2);
    EXPECT_EQ(innerPans, 4);
    EXPECT_EQ(outerPans, 4);
    // One that does not receive the touch never sees it.
    decider->begin = true;
    decider->receive = false;
    drag(3);
    EXPECT_EQ(innerPans, 4);
    EXPECT_EQ(outerPans, 6);
    // Disabled recognisers see nothing.
    outer->setEnabled(false);
    // The inner recogniser still refuses touches here, so nothing but the disabling keeps the
    // outer count at 6.
    drag(4);
    EXPECT_EQ(outerPans, 6);
}

}  // namespace GestureTests
