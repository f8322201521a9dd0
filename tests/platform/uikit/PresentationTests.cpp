/*
 * Checks that a view's presentation state, what is shown, moves along an animation while the
 * view's own properties already hold the end values. The tests step the shared animation clock by
 * hand, so in-between values can be worked out from the time advanced. In immediate mode, called
 * headless here, an animation ends at once; in stepped mode it waits for advance or finishAll. The
 * mode belongs to the clock and not to a test, so whoever sets it to stepped has to put it back to
 * immediate. The table from propertyCases drives one test over many properties; the others cover
 * layout, springs, interruption, hit testing and the property animator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/UIViewPropertyAnimator.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace PresentationTests {
using namespace UIKit;

// Uses no fixture, so it switches the clock by hand. It relies on finding immediate mode at its
// start and leaves the same mode for the next test.
TEST(Presentation, TimedAnimationsShowInBetweenValuesAndHeadlessShowsTheModel) {
    UIWindow window({0, 0, 200, 200});
    window.setHidden(false);
    auto view = UIView::make({0, 0, 100, 100});
    window.addSubview(view);

    // The clock is still in immediate mode here, so the one second takes no time and the
    // presentation reads 0 without an advance.
    UIView::animate(1, [&] { view->setAlpha(0); });
    EXPECT_EQ(presentationState(*view).alpha, 0) << "headless: the end state at once";

    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    // Set outside an animation block, this undoes the fade above. Without it the next animation
    // would go from 0 to 0 and show no movement.
    view->setAlpha(1);
    UIView::animate(1, 0, UIViewAnimationOptions::curveLinear, [&] {
        view->setAlpha(0);
        // The frame {0, 0, 100, 100} puts the centre at {50, 50}, so x has 100 points to travel
        // and y stays at 50.
        view->setCenter({150, 50});
    });
    EXPECT_EQ(view->alpha(), 0) << "the model takes the end value";
    UIAnimationClock::advance(0.25);
    // A quarter of a linear second gives 1 + (0 - 1) * 0.25 = 0.75 for alpha, and 75 for the
    // centre's x on the next line.
    EXPECT_NEAR(presentationState(*view).alpha, 0.75, 1e-9);
    EXPECT_NEAR(presentationState(*view).center.x, 50 + 100 * 0.25, 1e-9);
    // A change without animation wins over the one in flight.
    view->setAlpha(0.3);
    EXPECT_EQ(presentationState(*view).alpha, 0.3);
    UIAnimationClock::advance(1);
    // 1.25 seconds have passed in all, more than the duration. The centre reached its end although
    // alpha was taken out of the animation on the way.
    EXPECT_EQ(presentationState(*view).center.x, 150);
    EXPECT_EQ(runningPresentationCount(), 0u);
    UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
}

namespace {

// A window on the stepped clock, as the window host runs it.
class WindowAnimation : public ::testing::Test {
protected:
    // The window is shared because hit testing hands back shared pointers, which a test compares
    // with it. The view is put in place first and the clock set to stepped last, so the set-up
    // itself is not animated.
    WindowAnimation() : window(std::make_shared<UIWindow>(CGRect{0, 0, 400, 400})) {
        window->setHidden(false);
        view = UIView::make({0, 0, 100, 100});
        window->addSubview(view);
        UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    }
    // Runs even when an ASSERT leaves a test early, so a failure here does not leave the clock
    // stepped for later tests.
    ~WindowAnimation() override { UIAnimationClock::setMode(UIAnimationClock::Mode::immediate); }

    // The linear curve makes progress equal to elapsed time over duration, so tests can state
    // expected values as plain fractions.
    void animateLinearly(double duration, const std::function<void()>& body,
                         UIView::Completion completion = {}) {
        UIView::animate(duration, 0, UIViewAnimationOptions::curveLinear, body, std::move(completion));
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> view;
};

// One animated property: its start and end values and how the presentation reads it, as numbers.
struct PropertyCase {
    std::string name;
    // Start is applied outside an animation and end inside the animation's body. Both get the same
    // view in each case, so start must undo whatever earlier cases left in the properties it uses.
    std::function<void(UIView&)> start, end;
    std::function<std::vector<double>(const UIViewPresentationState&)> read;
    // Both lists need the length and order that read returns, since the quarter value is worked
    // out index by index. They hold what is shown, which can differ from what was set: a
    // background that appears from nothing starts as the new colour with alpha 0.
    std::vector<double> from, to;
};

std::vector<PropertyCase> propertyCases() {
    using State = UIViewPresentationState;
    // Flattens a colour to red, green, blue, alpha. No colour gives an empty list, so a missing
    // one fails the size check in expectNear and is not mistaken for black.
    auto colour = [](const std::optional<CGColor>& c) {
        return c ? std::vector{c->red, c->green, c->blue, c->alpha} : std::vector<double>{};
    };
    // The rows run in this order on one view. For the row where green appears from no background,
    // a quarter of the way reads {0, 1, 0, 0.25}: the hue is there from the start and only alpha
    // moves.
    return {
        {"bounds size",
         [](UIView& v) { v.setBounds({0, 0, 100, 100}); },
         [](UIView& v) { v.setBounds({0, 0, 300, 20}); },
         [](const State& s) { return std::vector{s.bounds.width(), s.bounds.height()}; },
         {100, 100},
         {300, 20}},
        {"frame",
         [](UIView& v) { v.setFrame({0, 0, 100, 100}); },
         [](UIView& v) { v.setFrame({100, 200, 200, 50}); },
         [](const State& s) {
             // The presentation is read by centre and bounds, so the expected numbers are
             // converted: frame {100, 200, 200, 50} has its centre at {200, 225}.
             return std::vector{s.center.x, s.center.y, s.bounds.width(), s.bounds.height()};
         },
         {50, 50, 100, 100},
         {200, 225, 200, 50}},
        {"background colour",
         [](UIView& v) { v.setBackgroundColor(UIColor::red()); },
         [](UIView& v) { v.setBackgroundColor(UIColor(0, 0, 1, 0.5)); },
         [=](const State& s) { return colour(s.backgroundColor); },
         {1, 0, 0, 1},
         {0, 0, 1, 0.5}},
        {"background appearing",
         [](UIView& v) { v.setBackgroundColor(std::nullopt); },
         [](UIView& v) { v.setBackgroundColor(UIColor::green()); },
         [=](const State& s) { return colour(s.backgroundColor); },
         {0, 1, 0, 0},
         {0, 1, 0, 1}},
        {"layer background",
         [](UIView& v) {
             // The row before leaves the view green, so the view's background is cleared before
             // the layer gets its own colour.
             v.setBackgroundColor(std::nullopt);
             v.layer()->backgroundColor = CGColor{1, 1, 1, 1};
         },
         [](UIView& v) { v.layer()->backgroundColor = CGColor{0, 0, 0, 1}; },
         [=](const State& s) { return colour(s.backgroundColor); },
         {1, 1, 1, 1},
         {0, 0, 0, 1}},
        {"corner radius",
         [](UIView& v) { v.layer()->cornerRadius = 0; },
         [](UIView& v) { v.layer()->cornerRadius = 40; },
         [](const State& s) { return std::vector{s.cornerRadius}; },
         {0},
         {40}},
        {"border",
         [](UIView& v) {
             v.layer()->borderWidth = 0;
             v.layer()->borderColor = {0, 0, 0, 1};
         },
         [](UIView& v) {
             v.layer()->borderWidth = 8;
             v.layer()->borderColor = {1, 1, 0, 1};
         },
         [=](const State& s) {
             // The width goes after the four colour components, which fixes the order of the
             // expected lists. A quarter of the way they read {0.25, 0.25, 0, 1, 2}.
             auto r = colour(s.borderColor);
             r.push_back(s.borderWidth);
             return r;
         },
         {0, 0, 0, 1, 0},
         {1, 1, 0, 1, 8}},
        {"shadow opacity",
         [](UIView& v) { v.layer()->shadowOpacity = 0; },
         [](UIView& v) { v.layer()->shadowOpacity = 0.8f; },
         [](const State& s) { return std::vector<double>{s.shadowOpacity}; },
         {0},
         {0.8}},
    };
}

// The tolerance of 1e-6 leaves room for the shadow opacity, a float: 0.8f widened to double is
// about 1.2e-8 away from 0.8.
void expectNear(const std::vector<double>& actual, const std::vector<double>& expected,
                const std::string& what) {
    // A failed ASSERT returns from this helper only, not from the test that called it. It keeps
    // the loop below from reading past the shorter list.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " [" << i << "]";
}

}  // namespace

TEST_F(WindowAnimation, PropertiesMoveAlongTheCurveWhileTheModelHoldsTheEndValue) {
    for (const auto& c : propertyCases()) {
        SCOPED_TRACE(c.name);
        // Headless: the end at once, the completion at once.
        UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
        c.start(*view);
        int completions = 0;
        // Adding 1 or 100 lets one number check two things. A total of 1 means exactly one call
        // with finished true; a second call would give 2, an unfinished one 100.
        animateLinearly(1, [&] { c.end(*view); }, [&](bool finished) { completions += finished ? 1 : 100; });
        expectNear(c.read(presentationState(*view)), c.to, c.name + " headless");
        EXPECT_EQ(completions, 1);

        UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
        // The headless pass left the end value in the model, so the start is set again to give the
        // stepped pass a distance to cover.
        c.start(*view);
        completions = 0;
        animateLinearly(1, [&] { c.end(*view); }, [&](bool finished) { completions += finished ? 1 : 100; });
        UIAnimationClock::advance(0.25);
        std::vector<double> quarter;
        // For the frame case the centre's x becomes 50 + (200 - 50) * 0.25 = 87.5.
        for (std::size_t i = 0; i < c.from.size(); ++i)
            quarter.push_back(c.from[i] + (c.to[i] - c.from[i]) * 0.25);
        expectNear(c.read(presentationState(*view)), quarter, c.name + " at a quarter");
        // Must come before the iteration ends: the completion holds a reference to the loop's own
        // counter, and the next case needs the view free of running animations.
        UIAnimationClock::finishAll();
        expectNear(c.read(presentationState(*view)), c.to, c.name + " at the end");
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(runningPresentationCount(), 0u);
    }
}

TEST_F(WindowAnimation, LayoutInTheBodyAnimatesTheFramesItChangesOnly) {
    auto child = UIView::make();
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->addSubview(child);
    auto width = child->widthAnchor().constraintEqualToConstant(20);
    NSLayoutConstraint::activate({width, child->heightAnchor().constraintEqualToConstant(10),
                                  child->leadingAnchor().constraintEqualTo(view->leadingAnchor()),
                                  child->topAnchor().constraintEqualTo(view->topAnchor())});
    // Settles the child at 20 by 10 before the animation, so that the body has a laid-out frame to
    // start from.
    window->layoutIfNeeded();
    ASSERT_EQ(child->frame(), (CGRect{0, 0, 20, 10}));

    std::shared_ptr<UIView> added;
    animateLinearly(1, [&] {
        // Changing the constant alone moves no frame. The layoutIfNeeded at the end of the body
        // does, and because it runs inside the body the change of frame is animated.
        width->setConstant(80);
        added = UIView::make({10, 10, 30, 30});
        view->addSubview(added);
        UIView::performWithoutAnimation([&] { view->setAlpha(0.5); });
        view->layoutIfNeeded();
    });
    EXPECT_EQ(child->frame(), (CGRect{0, 0, 80, 10})) << "the model is laid out at the end";
    UIAnimationClock::advance(0.5);
    const auto shown = presentationState(*child);
    // Width runs from 20 to 80 and is 50 halfway. With the leading edge fixed at 0 the centre runs
    // from 10 to 40, so it shows 25.
    EXPECT_NEAR(shown.bounds.width(), 50, 1e-9);
    EXPECT_NEAR(shown.center.x, 25, 1e-9);
    EXPECT_EQ(presentationState(*added).center, (CGPoint{25, 25}))
        << "a view that joins shows where it is put";
    EXPECT_EQ(presentationState(*view).alpha, 0.5) << "a change without animation in the body shows at once";
    // Only the child is running: its bounds and centre together count once, and neither the added
    // view nor the parent's alpha adds to the count.
    EXPECT_EQ(runningPresentationCount(), 1u);
}

TEST_F(WindowAnimation, ABodyReadsOnlyTheViewsItChanges) {
    // A colour resolved for the traits of its view tells which views an animation read.
    int resolved = 0;
    const UIColor watched([&](const UITraitCollection&) {
        ++resolved;
        return UIColor::gray();
    });
    auto list = UIView::make({0, 100, 400, 300});
    window->addSubview(list);
    for (int i = 0; i < 1000; ++i) {
        // A thousand rows, each 0.3 high, fill the list's 300 points.
        auto row = UIView::make({0, i * 0.3, 400, 0.3});
        row->setBackgroundColor(watched);
        list->addSubview(row);
    }
    // Drops whatever reads the set-up caused, so the count below belongs to the animation alone.
    resolved = 0;
    animateLinearly(1, [&] { view->setAlpha(0); });
    EXPECT_EQ(resolved, 0) << "fading one view reads none of the others";
    UIAnimationClock::advance(0.5);
    EXPECT_NEAR(presentationState(*view).alpha, 0.5, 1e-9);

    // The rows a body changes, directly or by their layer, are read and move.
    const auto& rows = list->subviews();
    animateLinearly(1, [&] {
        rows[7]->setCenter({300, 200});
        rows[9]->layer()->cornerRadius = 8;
    });
    EXPECT_GT(resolved, 0);
    EXPECT_LE(resolved, 8) << "a few reads of the two rows, not of the thousand";
    UIAnimationClock::advance(0.25);
    // Row 7 starts with its centre at x = 200, half of its width of 400, and heads for 300, which
    // makes 225 after a quarter. Row 9 goes from radius 0 to 8 and shows 2.
    EXPECT_NEAR(presentationState(*rows[7]).center.x, 200 + 100 * 0.25, 1e-9);
    EXPECT_NEAR(presentationState(*rows[9]).cornerRadius, 2, 1e-9);
}

TEST_F(WindowAnimation, SpringsOvershootByTheirDampingAndLandOnTheModel) {
    struct Case {
        double damping, velocity;
        double overshoot;  // the largest share past the target
    };
    // Under-damped springs swing past by exp(-pi d / sqrt(1 - d^2)); a critically damped one only
    // when it is thrown faster than it would pull by itself.
    const Case cases[] = {{0.5, 0, 0.163}, {0.7, 0, 0.046}, {1, 0, 0}, {1, 10, 0}, {1, 30, 0.047}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "damping " << c.damping << ", velocity " << c.velocity);
        // The previous case ended at 100, so the view is put back without animation before each
        // spring.
        view->setCenter({0, 0});
        bool done = false;
        UIView::animateSpring(0.5, 0, c.damping, c.velocity, UIViewAnimationOptions::none,
                              [&] { view->setCenter({100, 0}); }, [&](bool) { done = true; });
        double most = 0, previous = 0;
        bool monotonic = true;
        // 70 frames of a 120th are about 0.58 seconds, a little more than the spring's 0.5. The
        // cap makes a completion that never comes fail the check below and not loop forever.
        for (int frame = 0; frame < 70 && !done; ++frame) {
            UIAnimationClock::advance(1.0 / 120);
            const double x = presentationState(*view).center.x;
            most = std::max(most, x);
            monotonic = monotonic && x >= previous - 1e-9;
            previous = x;
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(presentationState(*view).center.x, 100);
        if (c.overshoot == 0) {
            EXPECT_LE(most, 100 + 1e-9);
            EXPECT_TRUE(monotonic);
        } else {
            // Frames sample the motion and can miss the exact peak, hence the 1.5 points. With
            // damping 0.5 the peak is expected near 116.3.
            EXPECT_NEAR(most - 100, 100 * c.overshoot, 1.5);
        }
    }
}

TEST_F(WindowAnimation, AnInterruptedAnimationGoesOnFromWhereItIsShownAndEveryCompletionRunsOnce) {
    std::vector<std::string> completed;
    animateLinearly(1, [&] { view->setAlpha(0); },
                    [&](bool finished) { completed.push_back(finished ? "out" : "out?"); });
    UIAnimationClock::advance(0.5);
    ASSERT_NEAR(presentationState(*view).alpha, 0.5, 1e-9);
    // The model already says 0 here while 0.5 is shown. The new fade has to start from the shown
    // value, so half of its second later alpha is 0.5 + (1 - 0.5) * 0.5 = 0.75.
    animateLinearly(1, [&] {
        view->setAlpha(1);
        view->layer()->cornerRadius = 10;
    }, [&](bool finished) { completed.push_back(finished ? "in" : "in?"); });
    EXPECT_NEAR(presentationState(*view).alpha, 0.5, 1e-9) << "no jump back to where the first one began";
    UIAnimationClock::advance(0.5);
    EXPECT_NEAR(presentationState(*view).alpha, 0.75, 1e-9);
    // The first animation is one second old at this point. It reports finished as true although
    // its only property was taken over halfway.
    EXPECT_EQ(completed, (std::vector<std::string>{"out"})) << "the first one ends at its own time";
    // A change without animation shows at once; the animation's completion still comes, once.
    view->layer()->cornerRadius = 3;
    EXPECT_EQ(presentationState(*view).cornerRadius, 3);
    EXPECT_NEAR(presentationState(*view).alpha, 0.75, 1e-9) << "other properties keep moving";
    UIAnimationClock::advance(2);
    EXPECT_EQ(completed, (std::vector<std::string>{"out", "in"}));
    EXPECT_EQ(presentationState(*view).alpha, 1);
    EXPECT_EQ(UIAnimationClock::pendingCount(), 0u);
}

TEST_F(WindowAnimation, TouchesFindViewsWhereTheModelPutsThem) {
    animateLinearly(1, [&] { view->setFrame({200, 0, 100, 100}); });
    UIAnimationClock::advance(0.5);
    ASSERT_NEAR(presentationState(*view).center.x, 150, 1e-9) << "shown from 100 to 200";
    EXPECT_EQ(window->hitTest({250, 50}, nullptr), view);
    // {150, 50} lies inside the view as it is shown, from 100 to 200, but outside its model frame
    // from 200 to 300, so the touch falls through to the window.
    EXPECT_EQ(window->hitTest({150, 50}, nullptr), window);
    EXPECT_EQ(view->convertPointFrom({250, 50}, nullptr), (CGPoint{50, 50}));
}

TEST_F(WindowAnimation, PropertyAnimatorChangesFollowItsFractionAndStandStillWhenPaused) {
    // No curve is named here, so the checks on moving values give ranges and not exact numbers.
    auto animator = UIViewPropertyAnimator::make(1, [&] { view->setBounds({0, 0, 300, 100}); });
    animator->startAnimation();
    EXPECT_EQ(view->bounds().width(), 300);
    UIAnimationClock::advance(0.2);
    const double moving = presentationState(*view).bounds.width();
    EXPECT_GT(moving, 100);
    EXPECT_LT(moving, 300);
    animator->pauseAnimation();
    UIAnimationClock::advance(0.3);
    // Exact equality: the clock went on by 0.3 seconds, but a paused animator must not move at
    // all.
    EXPECT_EQ(presentationState(*view).bounds.width(), moving);
    // Added while it runs, an animation takes the rest of the run.
    animator->addAnimations([&] { view->setAlpha(0); });
    EXPECT_EQ(presentationState(*view).alpha, 1);
    animator->startAnimation();
    UIAnimationClock::advance(0.4);
    EXPECT_GT(presentationState(*view).alpha, 0);
    EXPECT_LT(presentationState(*view).alpha, 1);
    // The running parts add up to 0.2 + 0.4 + 0.5 = 1.1 seconds without the pause, enough to
    // finish the one-second run.
    UIAnimationClock::advance(0.5);
    EXPECT_EQ(animator->state(), UIViewAnimatingState::inactive);
    EXPECT_EQ(presentationState(*view).bounds.width(), 300);
    EXPECT_EQ(presentationState(*view).alpha, 0);
}

}  // namespace PresentationTests
