#include <gtest/gtest.h>

#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/UIWindow.hpp"

using namespace UIKit;

TEST(Presentation, TimedAnimationsShowInBetweenValuesAndHeadlessShowsTheModel) {
    UIWindow window({0, 0, 200, 200});
    window.setHidden(false);
    auto view = UIView::make({0, 0, 100, 100});
    window.addSubview(view);

    UIView::animate(1, [&] { view->setAlpha(0); });
    EXPECT_EQ(presentationState(*view).alpha, 0) << "headless: the end state at once";

    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    view->setAlpha(1);
    UIView::animate(1, 0, UIViewAnimationOptions::curveLinear, [&] {
        view->setAlpha(0);
        view->setCenter({150, 50});
    });
    EXPECT_EQ(view->alpha(), 0) << "the model takes the end value";
    UIAnimationClock::advance(0.25);
    EXPECT_NEAR(presentationState(*view).alpha, 0.75, 1e-9);
    EXPECT_NEAR(presentationState(*view).center.x, 50 + 100 * 0.25, 1e-9);
    // A change without animation wins over the one in flight.
    view->setAlpha(0.3);
    EXPECT_EQ(presentationState(*view).alpha, 0.3);
    UIAnimationClock::advance(1);
    EXPECT_EQ(presentationState(*view).center.x, 150);
    EXPECT_EQ(runningPresentationCount(), 0u);
    UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
}
