/*
 * Shows toasts and the loading overlay in their own windows and checks visibility, touches and
 * sizes at chosen moments. The shared Toast and Loading objects are pointed at a window made by
 * the fixture and cleared again afterwards. A toast is hidden by a main-actor timer and then faded
 * by the animation clock, so its fixture moves both in step. Alpha is the value an animation ends
 * on, so it changes when a fade starts, while touches tell when the overlay's fade has finished.
 */
#include "KitTestSupport.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "src/Views/UIKit/Loading.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTLoadingToastWindow.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"

namespace ToastLoadingTests {
using namespace UIKit;

namespace {

// The hide is a timer of the main actor, on manual time; the fades run on the stepped animation clock.
class Toasts : public KitTest {
protected:
    // Manual time has to be on before the first toast, otherwise its hide would wait on the real
    // clock.
    void SetUp() override {
        KitTest::SetUp();
        Concurrency::MainActor::setManualTime(true);
        toastWindow = std::make_shared<VTToastWindow>(scene);
        Toast::shared().window = toastWindow;
        toastWindow->layoutIfNeeded();
    }
    // The pending hide needs manual time to run, so that mode is switched off after the advance
    // and after the remaining fades are finished.
    void TearDown() override {
        Toast::shared().window.reset();
        // A hide still waiting holds its container (as the real timer would until it fires): let it run.
        advance(VTToastContainerView::displayDuration + 1);
        UIAnimationClock::finishAll();
        Concurrency::MainActor::setManualTime(false);
        KitTest::TearDown();
    }
    // Moves both clocks together, in steps of 10 ms.
    static void advance(double seconds) {
        // Subtracting 0.01 again and again leaves a rounding rest, which the 1e-9 limit ignores.
        // The last step can be shorter: 0.015 becomes 0.01 and 0.005. The main actor moves first,
        // so a hide that falls due starts its fade before the animation clock takes the same step.
        for (double left = seconds; left > 1e-9; left -= 0.01) {
            const double step = std::min(0.01, left);
            Concurrency::MainActor::advanceTime(Concurrency::clampedNanoseconds(step * 1e9));
            UIAnimationClock::advance(step);
        }
    }
    // Follows the current window down to its container, so it stays usable after Toast has lost
    // its window.
    VTToastContainerView& container() { return *toastWindow->toastViewController()->toastContainerView(); }
    VTToastView& bubble() { return *container().toastView(); }
    std::shared_ptr<VTToastWindow> toastWindow;
};

class Overlay : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        loadingWindow = VTLoadingToastWindow::make(scene);
        Loading::shared().window = loadingWindow;
        loadingWindow->layoutIfNeeded();
    }
    void TearDown() override {
        Loading::shared().window.reset();
        UIAnimationClock::finishAll();
        KitTest::TearDown();
    }
    VTLoadinToastWindowViewController& vc() { return *loadingWindow->vc(); }
    // The overlay blocks touches when a hit test finds a view in its window; nullptr means that
    // the touch falls through to what lies below.
    bool blocks() { return loadingWindow->hitTest({100, 100}, nullptr) != nullptr; }
    // The dimming mask and the card fade separately, so both have to be fully opaque.
    bool visible() { return vc().maskView()->alpha() == 1 && vc().loadingView()->alpha() == 1; }
    std::shared_ptr<VTLoadingToastWindow> loadingWindow;
};

}  // namespace

TEST_F(Toasts, ANewerToastRestartsTheTwoSecondTimer) {
    Toast::shared().show("first");
    EXPECT_EQ(bubble().alpha(), 1);
    advance(1.5);
    Toast::shared().show("second");
    EXPECT_EQ(*bubble().text, "second");
    // 3.4 seconds after the first toast its own timer would long have fired, at 2.0. The second
    // one is due at 1.5 + 2 = 3.5, so the next 0.2 seconds cross it.
    advance(1.9);
    EXPECT_EQ(bubble().alpha(), 1);
    advance(0.2);
    EXPECT_EQ(bubble().alpha(), 0);
    // A finished hide also clears its work item, so a set item means that a hide is still waiting.
    EXPECT_FALSE(toastWindow->toastViewController()->toastContainerView()->hideToastDispatchWorkItem());
}

TEST_F(Toasts, HeadlessTheToastStaysUpForTwoSecondsOfTheMainActorsTimer) {
    // Headless runs finish animations at once; the hide must still wait for its timer.
    UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
    Toast::shared().show("Copied");
    EXPECT_EQ(bubble().alpha(), 1);
    EXPECT_TRUE(container().hideToastDispatchWorkItem());
    // Runs what is queued without moving time, so a hide posted without its delay would show up
    // here.
    Concurrency::MainActor::drain();
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(1990));
    EXPECT_EQ(bubble().alpha(), 1);
    // 1990 + 10 reaches exactly the two seconds.
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(10));
    EXPECT_EQ(bubble().alpha(), 0);
    EXPECT_FALSE(container().hideToastDispatchWorkItem());
}

TEST_F(Toasts, AToastDuringTheFadeComesBack) {
    Toast::shared().show("first");
    advance(2.05);
    // The timer fired at 2.0 and the fade has just begun; alpha already gives its end value.
    EXPECT_EQ(bubble().alpha(), 0);
    Toast::shared().show("again");
    EXPECT_EQ(bubble().alpha(), 1);
    // The hide also changes the transform, so the new toast has to undo that as well as the alpha.
    EXPECT_TRUE(bubble().transform().isIdentity());
}

// The outer optional tells whether a trace id was passed at all, the inner one whether it had a
// value. The first case passes none and gets no second line even with a detail; the fourth passes
// an empty one and shows the detail alone.
TEST_F(Toasts, SecondLineFromTraceIdAndDetail) {
    using T = std::optional<std::optional<std::string>>;
    struct Case {
        T traceId;
        std::optional<std::string> detail;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {std::nullopt, "SAVE_FAILED", std::nullopt},
        {T{std::optional<std::string>{}}, std::nullopt, std::nullopt},
        {T{std::optional<std::string>{""}}, std::nullopt, std::nullopt},
        {T{std::optional<std::string>{}}, "SAVE_FAILED", "SAVE_FAILED"},
        {T{"abc"}, std::nullopt, "ID: abc"},
        {T{"abc"}, "D", "D, ID: abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(toastSecondLine(c.traceId, c.detail), c.line);

    Toast::shared().show("Failed", T{"abc"}, std::nullopt);
    EXPECT_FALSE(bubble().secondaryContentView()->isHidden());
    EXPECT_EQ(bubble().secondaryContentView()->text(), "ID: abc");
    EXPECT_EQ(bubble().level, VTToastConfig::Level::info);
    // An empty second line is treated like a missing one; otherwise the label would keep its place
    // with nothing in it.
    toastWindow->toastViewController()->toastContainerView()->show({VTToastConfig::Level::error, "x", ""});
    EXPECT_TRUE(bubble().secondaryContentView()->isHidden());
}

TEST_F(Toasts, TouchesPassOutsideTheBubbleAndWhileItFades) {
    Toast::shared().show("Copied");
    toastWindow->layoutIfNeeded();
    // Taken in window coordinates while the toast is up, so that the same point can be tried again
    // during the fade.
    const CGRect frame = bubble().convertRectTo(bubble().bounds(), nullptr);
    EXPECT_TRUE(toastWindow->hitTest({frame.midX(), frame.midY()}, nullptr));
    EXPECT_FALSE(toastWindow->hitTest({5, 5}, nullptr));
    advance(2.01);
    EXPECT_FALSE(toastWindow->hitTest({frame.midX(), frame.midY()}, nullptr));
}

TEST_F(Toasts, BubbleHugsShortTextAndWrapsLongText) {
    const std::string sentence =
        "The conversation could not be saved because the service is busy right now; please try again in a "
        "few minutes, or copy your message first so that nothing you wrote gets lost while you wait.";
    // The same sentence shown first, in a toast window of its own.
    auto fresh = std::make_shared<VTToastWindow>(scene);
    fresh->layoutIfNeeded();
    fresh->toastViewController()->toastContainerView()->show(
        {VTToastConfig::Level::info, sentence, std::nullopt});
    fresh->layoutIfNeeded();
    // The reference size: this window has not shown a short text before, so no earlier width can
    // have influenced it.
    const CGRect alone = fresh->toastViewController()->toastContainerView()->toastView()->frame();

    Toast::shared().show("Copied");
    toastWindow->layoutIfNeeded();
    const CGRect shortFrame = bubble().frame();
    EXPECT_EQ(shortFrame.height(), 50);  // one callout line at Large in the default height
    EXPECT_NEAR(shortFrame.midX(), toastWindow->bounds().midX(), 0.5);
    EXPECT_LT(shortFrame.width(), 120);

    Toast::shared().show(sentence);
    toastWindow->layoutIfNeeded();
    const auto container = toastWindow->toastViewController()->toastContainerView();
    const CGRect longFrame = bubble().frame();
    // Equal to the reference, although a much narrower toast came first in this window.
    EXPECT_EQ(longFrame, alone);
    // As wide as the margins allow, and a few lines tall.
    EXPECT_NEAR(longFrame.minX(), container->layoutMargins().left, 8);
    EXPECT_LE(longFrame.maxX(), container->bounds().width() - container->layoutMargins().right + 0.5);
    EXPECT_GT(longFrame.height(), 2 * 50);
    EXPECT_LT(longFrame.height(), 300);

    // And back: the short text hugs again.
    Toast::shared().show("Copied");
    toastWindow->layoutIfNeeded();
    EXPECT_EQ(bubble().frame(), shortFrame);
}

TEST_F(Toasts, TheBubbleFollowsTheContainersMargins) {
    const auto container = toastWindow->toastViewController()->toastContainerView();
    // The side margins differ, 40 on the left and 60 on the right, so swapping them would show.
    container->setLayoutMargins({0, 40, 0, 60});
    // A word of 300 letters cannot fit on one line, which pushes the bubble to its greatest width.
    Toast::shared().show(std::string(300, 'w') + " end");
    toastWindow->layoutIfNeeded();
    EXPECT_GE(bubble().frame().minX(), 40 - 0.5);
    EXPECT_LE(bubble().frame().maxX(), container->bounds().width() - 60 + 0.5);
    // 100 is the sum of both margins; the other 30 is slack for lines that end short of the limit.
    EXPECT_GT(bubble().frame().width(), container->bounds().width() - 100 - 30);  // wraps near the margins
}

TEST_F(Toasts, AfterAShortToastALongerOneGrowsBeforeItWraps) {
    Toast::shared().show("The verification code is wrong.");
    toastWindow->layoutIfNeeded();
    const CGRect alone = bubble().frame();
    // The short toast leaves a narrow bubble behind. If its width were used to measure the next
    // text, the longer one would wrap too early.
    Toast::shared().show("Code sent");
    toastWindow->layoutIfNeeded();
    EXPECT_LT(bubble().frame().width(), alone.width());
    Toast::shared().show("The verification code is wrong.");
    toastWindow->layoutIfNeeded();
    EXPECT_EQ(bubble().frame(), alone) << "measured afresh, not at the short toast's width";
}

TEST_F(Toasts, NoWindowNoToast) {
    Toast::shared().window.reset();
    Toast::shared().show("nothing");
    // The bubble is still reachable through the fixture's own window, which proves that nothing
    // was shown in it.
    EXPECT_EQ(bubble().alpha(), 0);
}

TEST_F(Overlay, ShowAndHideInOneTurnShowsNothingButBlocksUntilTheFadeEnds) {
    EXPECT_FALSE(blocks());
    Loading::shared().show();
    Loading::shared().hide();
    // The hide comes before the card has appeared, yet touches stay blocked until its fade is
    // over, between 0.1 and 0.25 seconds later.
    EXPECT_TRUE(blocks());
    advance(0.1);
    EXPECT_EQ(vc().loadingView()->alpha(), 0);
    EXPECT_TRUE(blocks());
    advance(0.15);
    EXPECT_FALSE(blocks());
}

TEST_F(Overlay, DelayedShowCancelledByAnEarlierHide) {
    Loading::shared().show(std::nullopt, {VTLoadingToastOptions::delay(0.3)});
    advance(0.2);
    Loading::shared().hide();
    // The show was due at 0.3 and the hide came at 0.2, so a timer still running would make the
    // mask appear within this second.
    advance(1);
    EXPECT_EQ(vc().maskView()->alpha(), 0);
    EXPECT_FALSE(blocks());
}

TEST_F(Overlay, AShowWithinTheHideFadeEndsVisibleAndBlocking) {
    Loading::shared().show("Working");
    advance(0.5);
    EXPECT_TRUE(visible());
    Loading::shared().hide();
    advance(0.1);
    // This show comes 0.1 seconds into the fade. When the old fade ends, it must not hide the
    // overlay or stop it from blocking.
    Loading::shared().show("Again");
    advance(0.5);  // past the hide fade's end
    EXPECT_TRUE(visible());
    EXPECT_TRUE(blocks());
    Loading::shared().hide();
    advance(0.3);
    EXPECT_FALSE(blocks());
}

TEST_F(Overlay, OptionsFoldLastOneWins) {
    Loading::shared().show(std::nullopt, {VTLoadingToastOptions::delay(10), VTLoadingToastOptions::delay(0.1),
                                          VTLoadingToastOptions::backgroundColor(UIColor::clear())});
    // The later delay of 0.1 replaces the 10: nothing shows at 0.05, and the card is there at
    // 0.11.
    advance(0.05);
    EXPECT_EQ(vc().loadingView()->alpha(), 0);
    advance(0.06);
    EXPECT_EQ(vc().loadingView()->alpha(), 1);
    EXPECT_EQ(vc().maskView()->backgroundColor(), UIColor::clear());
    EXPECT_TRUE(blocks());
    // A show without a delay after a long-delayed one fades in on the next turn.
    Loading::shared().show(std::nullopt, {VTLoadingToastOptions::delay(30)});
    Loading::shared().show();
    advance(0.001);
    EXPECT_TRUE(visible());
    // The clear background belonged to the earlier call; a show without options goes back to the
    // default dimming.
    EXPECT_EQ(vc().maskView()->backgroundColor(), UIColor(0, 0, 0, 0.36));
}

TEST_F(Overlay, CardSizes) {
    auto& card = *vc().loadingView();
    card.content.reset();
    // Assigning content does not change the card by itself; updateContent applies it, and the
    // layout pass then gives the frame.
    card.updateContent();
    loadingWindow->layoutIfNeeded();
    EXPECT_EQ(card.frame().size, (CGSize{56, 56}));
    card.content = "OK";
    card.updateContent();
    loadingWindow->layoutIfNeeded();
    EXPECT_GE(card.frame().width(), 100);
    // Two words of 60 letters are too long for the maximum width of 300, so the label has to grow
    // in height instead.
    card.content = std::string(60, 'x') + " " + std::string(60, 'y');
    card.updateContent();
    loadingWindow->layoutIfNeeded();
    EXPECT_LE(card.frame().width(), 300);
    EXPECT_GT(card.contentLabelView()->frame().height(), 30);
    EXPECT_TRUE(card.indicatorView()->isAnimating());
}

}  // namespace ToastLoadingTests
