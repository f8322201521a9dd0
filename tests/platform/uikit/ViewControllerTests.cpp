/*
 * Checks the life of view controllers: loading, appearance callbacks, containment, presentation,
 * navigation and sheets that are dragged between detents. Recording controllers append their
 * callbacks to one shared log, so the order across several controllers can be compared as a single
 * list. The fixture shows a window with such a controller as its root and clears the log, so a
 * test starts from an already visible root. Animations finish at once in the clock's immediate
 * mode; tests that need to see the middle of a transition, or that drag a sheet, switch to stepped
 * mode and advance the clock themselves. Touches go in through the window, with made-up
 * timestamps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIPresentationController.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UISheetPresentationController.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewControllerTransitioning.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace ViewControllerTests {
using namespace UIKit;

namespace {

using Log = std::vector<std::string>;

// Does not call the base class in its overrides; it only writes its name and the callback to the
// log. Give each recorder in a test its own name, or their entries cannot be told apart.
class Recorder : public UIViewController {
public:
    Recorder(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void viewDidLoad() override { log_.push_back(name_ + ".viewDidLoad"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ".viewWillAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".viewDidAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".viewWillDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".viewDidDisappear"); }

private:
    // Held by reference so that several recorders share one order of events. The log must outlive
    // the recorder, including callbacks that arrive while a window is being destroyed.
    Log& log_;
    std::string name_;
};

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<UIWindow>(UIScreen::main().bounds());
        root = std::make_shared<Recorder>(log, "A");
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Showing the window has logged the root's loading and appearance; without this, the
        // expected lists would have to begin with them.
        log.clear();
    }
    // The clock's mode is static and would carry over into the next test, where code that expects
    // completions before present() returns would fail.
    void TearDown() override { UIAnimationClock::setMode(UIAnimationClock::Mode::immediate); }

    // A one-finger drag at x = 200 in even steps, then a second of animation.
    void drag(CGFloat fromY, CGFloat toY, double seconds, int steps = 10) {
        // The timestamps set the speed of the drag: 60 points in 2 seconds is 30 points per
        // second, while the same 60 points in 0.05 seconds is 1200. No real time passes.
        window->sendTouch(1, UITouchPhase::began, {200, fromY}, 0);
        for (int i = 1; i <= steps; ++i)
            window->sendTouch(1, UITouchPhase::moved, {200, fromY + (toY - fromY) * i / steps},
                              seconds * i / steps);
        // The finger lifts where the last move left it, 0.01 seconds later, so this event adds no
        // distance.
        window->sendTouch(1, UITouchPhase::ended, {200, toY}, seconds + 0.01);
        UIAnimationClock::advance(1);
    }

    // Members are destroyed in reverse order, so the log goes last and the window can still cause
    // recorders to write to it while it is torn down.
    Log log;
    std::unique_ptr<UIWindow> window;
    std::shared_ptr<Recorder> root;
};

}  // namespace

TEST(ControllerLifecycle, ViewLoadsLazilyOnce) {
    Log log;
    auto vc = std::make_shared<Recorder>(log, "A");
    EXPECT_FALSE(vc->isViewLoaded());
    auto v = vc->view();
    EXPECT_TRUE(vc->isViewLoaded());
    // The second call returns the same view, and the log below still holds one viewDidLoad.
    EXPECT_EQ(vc->view(), v);
    EXPECT_EQ(log, Log{"A.viewDidLoad"});
    EXPECT_EQ(v->viewController(), vc.get());
}

TEST(ControllerLifecycle, ShowingAndHidingTheWindowDrivesTheRoot) {
    Log log;
    UIWindow window(UIScreen::main().bounds());
    auto vc = std::make_shared<Recorder>(log, "A");
    window.setRootViewController(vc);
    EXPECT_TRUE(log.empty());  // hidden windows load nothing
    window.makeKeyAndVisible();
    EXPECT_EQ(log, (Log{"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));
    EXPECT_TRUE(window.isKeyWindow());
    // The root's view is sized to fill the window without the test setting a frame.
    EXPECT_EQ(vc->view()->frame(), window.bounds());
    log.clear();
    window.setHidden(true);
    EXPECT_EQ(log, (Log{"A.viewWillDisappear", "A.viewDidDisappear"}));
    EXPECT_FALSE(window.isKeyWindow());
}

TEST_F(ControllerTest, ChildControllersAppearWithTheirViews) {
    auto child = std::make_shared<Recorder>(log, "C");
    root->addChild(child);
    // The parent's view is already on screen, so adding the child's view has to bring its will and
    // did callbacks; view() loads it first.
    root->view()->addSubview(child->view());
    child->didMoveToParent(root.get());
    EXPECT_EQ(log, (Log{"C.viewDidLoad", "C.viewWillAppear", "C.viewDidAppear"}));
    EXPECT_EQ(child->parent(), root.get());
    log.clear();
    window->setHidden(true);
    // The callbacks go out in two passes, will for parent then child, and did for parent then
    // child, rather than finishing one controller before the other.
    EXPECT_EQ(log, (Log{"A.viewWillDisappear", "C.viewWillDisappear", "A.viewDidDisappear", "C.viewDidDisappear"}));
    log.clear();
    window->setHidden(false);
    // Removal runs in the reverse order of adding: announce it, take the view out, then drop the
    // child from its parent. The view leaving is what ends the child's appearance, so its two
    // disappear entries close the list.
    child->willMoveToParent(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParent();
    EXPECT_EQ(log, (Log{"A.viewWillAppear", "C.viewWillAppear", "A.viewDidAppear", "C.viewDidAppear",
                        "C.viewWillDisappear", "C.viewDidDisappear"}));
    EXPECT_TRUE(root->children().empty());
}

TEST_F(ControllerTest, FullScreenPresentationOrderAndDismissal) {
    auto b = std::make_shared<Recorder>(log, "B");
    b->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
    bool presented = false;
    // Animated, yet the completion has run when present() returns, because the clock is in
    // immediate mode.
    root->present(b, true, [&] { presented = true; log.push_back("completion"); });
    EXPECT_TRUE(presented);
    // The two controllers' callbacks are interleaved: both will calls come before both did calls,
    // with the arriving controller first in each pair. The completion comes after all of them.
    EXPECT_EQ(log, (Log{"B.viewDidLoad", "B.viewWillAppear", "A.viewWillDisappear", "B.viewDidAppear",
                        "A.viewDidDisappear", "completion"}));
    EXPECT_EQ(root->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), root.get());
    EXPECT_EQ(root->view()->window(), nullptr);  // the presenter's view leaves the window
    EXPECT_EQ(b->view()->frame(), window->bounds());
    EXPECT_EQ(window->topPresentedViewController(), b);

    log.clear();
    // Called on the presented controller, which presents nothing itself, so it is the one that
    // goes. Now the leaving controller is first in each pair.
    b->dismiss(true, [&] { log.push_back("dismissed"); });
    EXPECT_EQ(log, (Log{"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear",
                        "dismissed"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_EQ(root->view()->window(), window.get());
    EXPECT_EQ(b->view()->window(), nullptr);
}

// A window that goes while a presented controller lives on: its views leave the window while it
// is still one (their controllers ask whether it was visible).
TEST_F(ControllerTest, ControllersOutlivingTheirWindowSeeItGo) {
    auto b = std::make_shared<Recorder>(log, "B");
    root->present(b, false);
    ASSERT_EQ(b->view()->window(), window.get());
    log.clear();
    // The test still holds both controllers, so their views survive the window and must no longer
    // point to it.
    window.reset();
    EXPECT_EQ(b->view()->window(), nullptr);
    EXPECT_EQ(root->view()->window(), nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "B.viewDidDisappear"), log.end());
}

TEST_F(ControllerTest, SheetsKeepThePresenterVisibleAndSitBelowTheSafeArea) {
    auto b = std::make_shared<Recorder>(log, "B");
    root->present(b, false);
    EXPECT_EQ(log, (Log{"B.viewDidLoad", "B.viewWillAppear", "B.viewDidAppear"}));
    EXPECT_EQ(root->view()->window(), window.get());
    // The sheet's top edge at 69 leaves 852 - 69 = 783 points of height, and it reaches the bottom
    // of the window.
    EXPECT_EQ(b->view()->frame(), (CGRect{0, 69, 393, 852 - 69}));
    EXPECT_EQ(b->presentationController()->presentationStyle(), UIModalPresentationStyle::pageSheet);
}

TEST_F(ControllerTest, PresentingTwiceOrOffWindowLogsAndSkipsTheCompletion) {
    // The capture has to exist before the calls whose messages it is meant to collect.
    Foundation::LogCapture capture;
    auto b = std::make_shared<Recorder>(log, "B");
    auto c = std::make_shared<Recorder>(log, "C");
    root->present(b, false);
    bool ran = false;
    // The root is already presenting b, so this call is refused, and a refused presentation never
    // runs its completion.
    root->present(c, false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(capture.contains("which is already presenting"));
    auto offscreen = std::make_shared<Recorder>(log, "D");
    offscreen->present(std::make_shared<Recorder>(log, "E"), false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(capture.contains("not in the window hierarchy"));
    // A chain is dismissed from its bottom.
    b->present(c, false);
    EXPECT_EQ(window->topPresentedViewController(), c);
    root->dismiss(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentedViewController(), nullptr);
    EXPECT_EQ(c->view()->window(), nullptr);
}

TEST_F(ControllerTest, AnimatedPresentationCompletesOnTheClock) {
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    auto b = std::make_shared<Recorder>(log, "B");
    bool done = false;
    root->present(b, true, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_TRUE(b->isBeingPresented());
    // Still running after 0.2 seconds and done after 0.4, so the test accepts a duration in
    // between rather than one exact value.
    UIAnimationClock::advance(0.2);
    EXPECT_FALSE(done);
    UIAnimationClock::advance(0.2);
    EXPECT_TRUE(done);
    EXPECT_FALSE(b->isBeingPresented());
    EXPECT_EQ(log.back(), "B.viewDidAppear");
}

namespace {

// Covers the lower half of its container and records the transition hooks. In a container of 393
// by 852 the frame is {0, 426, 393, 426}.
class HalfSheet : public UIPresentationController {
public:
    using UIPresentationController::UIPresentationController;
    CGRect frameOfPresentedViewInContainerView() const override {
        const CGRect b = containerView()->bounds();
        return {0, b.size.height / 2, b.size.width, b.size.height / 2};
    }
    std::vector<std::string> calls;
    void presentationTransitionWillBegin() override { calls.push_back("willBegin"); }
    void presentationTransitionDidEnd(bool c) override { calls.push_back(c ? "didEnd" : "didEnd:cancelled"); }
    void dismissalTransitionWillBegin() override { calls.push_back("dismissWillBegin"); }
    void dismissalTransitionDidEnd(bool) override { calls.push_back("dismissDidEnd"); }
};

// Animates nothing and keeps the context, so the transition stays open until the test completes it
// by hand. The duration of 1 does not end it.
class SlowAnimator : public UIViewControllerAnimatedTransitioning {
public:
    double transitionDuration(const UIViewControllerContextTransitioning*) const override { return 1; }
    void animateTransition(UIViewControllerContextTransitioning& context) override { pending = &context; }
    // A pointer that owns nothing: it is for use while the transition is under way, and the test
    // does not touch the context after completing it.
    UIViewControllerContextTransitioning* pending = nullptr;
};

// Hands out a new presentation controller for each request but the same animator each time. It
// keeps both so that the test can inspect them from outside.
class SheetDelegate : public UIViewControllerTransitioningDelegate {
public:
    std::shared_ptr<UIPresentationController> presentationControllerFor(
        const std::shared_ptr<UIViewController>& presented, const std::shared_ptr<UIViewController>& presenting) override {
        sheet = std::make_shared<HalfSheet>(presented, presenting);
        return sheet;
    }
    std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<UIViewController>&, const std::shared_ptr<UIViewController>&) override {
        return animator;
    }
    // The latest one handed out. This reference keeps it alive after the dismissal, when its
    // recorded calls are still read.
    std::shared_ptr<HalfSheet> sheet;
    std::shared_ptr<SlowAnimator> animator = std::make_shared<SlowAnimator>();
};

}  // namespace

TEST_F(ControllerTest, CustomPresentationUsesTheDelegatesControllerAndAnimator) {
    auto delegate = std::make_shared<SheetDelegate>();
    auto b = std::make_shared<Recorder>(log, "B");
    b->modalPresentationStyle = UIModalPresentationStyle::custom;
    b->transitioningDelegate = delegate;
    int completions = 0;
    root->present(b, true, [&] { ++completions; });
    // Shows that present() went to the delegate's animator, and guards the dereference below.
    ASSERT_NE(delegate->animator->pending, nullptr);
    EXPECT_EQ(completions, 0);
    auto& context = *delegate->animator->pending;
    EXPECT_EQ(context.viewForKey(UITransitionContextKey::to), b->view());
    EXPECT_EQ(context.finalFrameFor(*b), (CGRect{0, 426, 393, 426}));
    // Only now does the presentation end: the completion count goes from 0 to 1 and the sheet
    // records didEnd with true.
    context.completeTransition(true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(delegate->sheet->calls, (std::vector<std::string>{"willBegin", "didEnd"}));
    EXPECT_EQ(root->view()->window(), window.get());  // custom keeps the presenter
    b->dismiss(false);
    EXPECT_EQ(delegate->sheet->calls.back(), "dismissDidEnd");
}

TEST_F(ControllerTest, NavigationPushAndPopOrder) {
    auto first = std::make_shared<Recorder>(log, "N1");
    auto nav = std::make_shared<UINavigationController>(first);
    window->setRootViewController(nav);
    // Replacing the root logs the old root leaving and N1 arriving; the test is about the push
    // alone.
    log.clear();
    auto second = std::make_shared<Recorder>(log, "N2");
    nav->pushViewController(second, true);
    // In a push the controller being covered comes first in each pair, unlike in a full-screen
    // presentation, where the arriving one does.
    EXPECT_EQ(log, (Log{"N2.viewDidLoad", "N1.viewWillDisappear", "N2.viewWillAppear", "N1.viewDidDisappear",
                        "N2.viewDidAppear"}));
    EXPECT_EQ(nav->topViewController(), second);
    EXPECT_EQ(second->navigationController(), nav.get());
    EXPECT_EQ(first->view()->superview(), nullptr);
    // The bar sits under the status area; the child's safe area includes it.
    window->layoutIfNeeded();
    EXPECT_EQ(nav->navigationBar()->frame(), (CGRect{0, 59, 393, 44}));
    // 59 for the bar's top edge plus 44 for its height gives 103.
    EXPECT_EQ(second->view()->safeAreaInsets().top, 103);

    log.clear();
    auto popped = nav->popViewController(true);
    EXPECT_EQ(popped, second);
    EXPECT_EQ(log, (Log{"N2.viewWillDisappear", "N1.viewWillAppear", "N2.viewDidDisappear", "N1.viewDidAppear"}));
    EXPECT_EQ(second->parent(), nullptr);
    // Only one controller is left, so there is nothing to pop and the result is null.
    EXPECT_EQ(nav->popViewController(false), nullptr);  // the root stays
}

// The bar shows the top controller's title between its items when it has no title view, and
// never both.
TEST_F(ControllerTest, TheBarShowsTheTitleWhenThereIsNoTitleView) {
    // Collects the labels that are direct subviews of the bar's content view and not hidden, so a
    // label that is kept but hidden does not count as a shown title.
    const auto shownTitles = [](const UINavigationBar& bar) {
        std::vector<std::shared_ptr<UILabel>> labels;
        for (const auto& v : bar.contentView()->subviews())
            if (auto label = std::dynamic_pointer_cast<UILabel>(v); label && !label->isHidden())
                labels.push_back(label);
        return labels;
    };
    const std::string longTitle = "A title much too long to fit between the two buttons of the bar";
    // The rows cover a title that fits, one that has to be cut, a title that loses to a title
    // view, and an empty title, which shows no label.
    const struct {
        std::string title;
        bool titleView;
    } rows[] = {{"Short", false}, {longTitle, false}, {"Short", true}, {"", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title + (row.titleView ? " with a title view" : ""));
        auto first = std::make_shared<Recorder>(log, "T1");
        first->title = "First";
        auto nav = std::make_shared<UINavigationController>(first);
        window->setRootViewController(nav);
        auto second = std::make_shared<Recorder>(log, "T2");
        second->title = row.title;
        const auto close = std::make_shared<UIView>(CGRect{0, 0, 36, 36});
        // With the mask translation off, the size comes from the two constraints and not from the
        // frame given above.
        close->setTranslatesAutoresizingMaskIntoConstraints(false);
        NSLayoutConstraint::activate({close->widthAnchor().constraintEqualToConstant(36),
                                      close->heightAnchor().constraintEqualToConstant(36)});
        second->navigationItem().setRightBarButtonItem(UIBarButtonItem::make(close));
        const auto titleView = std::make_shared<UIView>();
        if (row.titleView) second->navigationItem().setTitleView(titleView);
        nav->pushViewController(second, false);
        window->layoutIfNeeded();
        const auto& bar = *nav->navigationBar();
        const auto labels = shownTitles(bar);
        // With a title view or an empty title there must be no label. The view is in the bar only
        // if this row installed it, so for the empty title its superview has to be null.
        if (row.titleView || row.title.empty()) {
            EXPECT_TRUE(labels.empty()) << "a title is shown";
            EXPECT_EQ(titleView->superview() != nullptr, row.titleView);
            continue;
        }
        ASSERT_EQ(labels.size(), 1u);
        const auto& label = *labels.front();
        EXPECT_EQ(label.text(), row.title);
        EXPECT_EQ(label.font()->pointSize(), 17);
        EXPECT_EQ(label.font()->weight(), UIFontWeightSemibold);
        const auto frame = label.frame();
        const auto button = close->superview()->frame();
        // The title is centred on the whole bar although there is a button on the right only. A
        // long title is therefore shortened to end before the button, not moved to the left.
        EXPECT_NEAR(frame.midX(), bar.bounds().midX(), 0.5);
        EXPECT_LE(frame.maxX(), button.minX());
        EXPECT_NEAR(frame.midY(), bar.bounds().midY(), 0.5);
        EXPECT_EQ(label.isTruncated(), row.title == longTitle);
        EXPECT_EQ(label.lineBreakMode(), NSLineBreakMode::byTruncatingMiddle);
        // Back to the root: its own title.
        nav->popViewController(false);
        window->layoutIfNeeded();
        // The label must now carry the root's title, and there must still be just one.
        const auto back = shownTitles(bar);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back.front()->text(), "First");
    }
}

namespace {

// Stores the identifier that the sheet reports during the callback, which shows that the new
// selection is already in place when the delegate is told.
struct DetentRecorder : UISheetPresentationControllerDelegate {
    std::vector<std::optional<std::string>> changes;
    void sheetPresentationControllerDidChangeSelectedDetentIdentifier(
        UISheetPresentationController& sheet) override {
        changes.push_back(sheet.selectedDetentIdentifier());
    }
};

using Detent = UISheetPresentationController::Detent;

}  // namespace

TEST_F(ControllerTest, SheetsAreSetUpBeforeThePresentationAndRestAtTheirDetent) {
    auto b = std::make_shared<Recorder>(log, "B");
    auto sheet = b->sheetPresentationController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(b->sheetPresentationController(), sheet) << "made once";
    EXPECT_EQ(sheet->detents(), std::vector<Detent>{Detent::large()});
    // Set before presenting; the checks below show that present() uses this same controller and
    // its detents instead of making another.
    sheet->setDetents({Detent::medium(), Detent::large()});
    root->present(b, false);
    EXPECT_EQ(b->presentationController(), sheet) << "the sheet that was set up presents";
    EXPECT_EQ(b->view()->frame(), (CGRect{0, 852 - 426, 393, 426}))
        << "nothing selected: the smallest detent";
    sheet->setSelectedDetentIdentifier(Detent::largeIdentifier);
    EXPECT_EQ(b->view()->frame(), (CGRect{0, 69, 393, 852 - 69}));
    // Large was selected and is now gone from the list, so the sheet drops from 69 back to 426.
    sheet->setDetents({Detent::medium()});
    EXPECT_EQ(b->view()->frame().minY(), 852 - 426)
        << "a selection outside the detents falls to the smallest";

    // These styles are not sheets, so asking for a sheet controller gives null and callers have to
    // check for it.
    for (auto style : {UIModalPresentationStyle::fullScreen, UIModalPresentationStyle::custom,
                       UIModalPresentationStyle::overFullScreen}) {
        auto other = std::make_shared<UIViewController>();
        other->modalPresentationStyle = style;
        EXPECT_FALSE(other->sheetPresentationController());
    }
}

TEST_F(ControllerTest, ASheetThatPrefersAGrabberShowsItOnTopOfItsContentAndMovesWithIt) {
    auto b = std::make_shared<UIViewController>();
    auto sheet = b->sheetPresentationController();
    sheet->setDetents({Detent::medium(), Detent::large()});
    sheet->setPrefersGrabberVisible(true);
    EXPECT_FALSE(sheet->grabberView()) << "nothing to draw on before the presentation";
    root->present(b, false);
    const auto grabber = sheet->grabberView();
    ASSERT_TRUE(grabber);
    EXPECT_EQ(grabber->superviewPointer(), b->view().get());
    // Centred in the sheet's width: (393 - 36) / 2 = 178.5, with its top 5 points below the
    // sheet's edge.
    EXPECT_EQ(grabber->frame(), (CGRect{(393 - 36) / 2.0, 5, 36, 5}));
    EXPECT_FALSE(grabber->isUserInteractionEnabled()) << "touches reach the sheet's content";
    // Content added later stays under the bar after the next layout.
    b->view()->addSubview(UIView::make({0, 0, 393, 40}));
    b->view()->superviewPointer()->setNeedsLayout();
    window->layoutIfNeeded();
    // The last subview is drawn in front, so being last means that the bar lies over the new
    // content.
    EXPECT_EQ(b->view()->subviews().back(), grabber);
    sheet->setSelectedDetentIdentifier(Detent::largeIdentifier);
    EXPECT_EQ(grabber->convertRectTo(grabber->bounds(), window.get()).minY(), 69 + 5)
        << "the bar rides on the sheet's top edge";
    sheet->setPrefersGrabberVisible(false);
    EXPECT_FALSE(sheet->grabberView());
    // The test's own reference keeps the bar alive, so it can be seen to have left the sheet.
    EXPECT_EQ(grabber->superviewPointer(), nullptr);

    auto plain = std::make_shared<UIViewController>();
    // The root can present one controller at a time, so b has to go before plain can be presented.
    root->dismiss(false);
    root->present(plain, false);
    ASSERT_TRUE(plain->sheetPresentationController());
    EXPECT_FALSE(plain->sheetPresentationController()->grabberView()) << "no grabber unless asked for";
}

TEST_F(ControllerTest, DraggingASheetSettlesAtTheNearestDetentAndTellsTheDelegateOfChanges) {
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    auto b = std::make_shared<UIViewController>();
    auto sheet = b->sheetPresentationController();
    auto recorder = std::make_shared<DetentRecorder>();
    sheet->delegate = recorder;
    sheet->setDetents({Detent::medium(), Detent::large()});
    root->present(b, false);
    UIAnimationClock::finishAll();
    ASSERT_TRUE(sheet->panGestureRecognizer());
    EXPECT_TRUE(sheet->panGestureRecognizer()->isEnabled());

    drag(500, 440, 2);  // a slow pull of 60 points
    // The sheet moves from 426 to at most 366. The halfway point between medium at 426 and large
    // at 69 is 247.5, so medium is nearer, and returning to it is no change to report.
    EXPECT_TRUE(recorder->changes.empty());
    EXPECT_EQ(b->view()->frame().minY(), 426) << "back at medium";

    // Up by 300 brings the edge to about 126, well past 247.5, so the sheet settles at large and
    // the delegate hears of it once.
    drag(500, 200, 2);
    EXPECT_EQ(recorder->changes, (std::vector<std::optional<std::string>>{Detent::largeIdentifier}));
    EXPECT_EQ(b->view()->frame(), (CGRect{0, 69, 393, 852 - 69}));

    // By distance alone, 69 + 60 = 129 is still nearer to large. The speed of 1200 points per
    // second decides for medium.
    drag(100, 160, 0.05);  // a short flick down heads for medium
    EXPECT_EQ(recorder->changes.size(), 2u);
    EXPECT_EQ(sheet->currentDetent(), Detent::medium());

    sheet->setSelectedDetentIdentifier(Detent::largeIdentifier);
    sheet->setDetents({Detent::large()});
    EXPECT_EQ(recorder->changes.size(), 2u) << "changes made in code tell nobody";
}

TEST_F(ControllerTest, ASheetDimsWhatLiesBehindItAndATapThereSendsItAwayUnlessItIsModal) {
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    // With the sheet's top edge at 426, a tap at y = 600 lands on it and one at y = 200 on the
    // dimmed part. The clock then runs for a second so that a dismissal can finish before the
    // check.
    const auto tap = [&](CGPoint point) {
        window->sendTouch(1, UITouchPhase::began, point, 0);
        window->sendTouch(1, UITouchPhase::ended, point, 0.05);
        UIAnimationClock::advance(1);
    };
    for (const bool modal : {true, false}) {
        auto b = std::make_shared<UIViewController>();
        b->isModalInPresentation = modal;
        b->sheetPresentationController()->setDetents({Detent::medium()});
        root->present(b, true);
        // Lets the animated presentation end; the alpha of 1 below is the final value.
        UIAnimationClock::advance(1);
        const auto dimming = b->sheetPresentationController()->dimmingView();
        ASSERT_TRUE(dimming);
        EXPECT_EQ(dimming->frame(), window->bounds());
        EXPECT_EQ(dimming->alpha(), 1);
        EXPECT_EQ(dimming->superviewPointer(), b->view()->superviewPointer()) << "under the sheet";
        tap({200, 600});  // on the sheet
        EXPECT_EQ(root->presentedViewController(), b);
        tap({200, 200});  // above it
        EXPECT_EQ(root->presentedViewController() == b, modal) << (modal ? "modal" : "not modal");
        if (modal) {
            // A modal sheet ignored the tap and has to be dismissed in code, or the next round's
            // presentation would be refused.
            root->dismiss(false);
            UIAnimationClock::finishAll();
        }
        EXPECT_EQ(dimming->superviewPointer(), nullptr) << "gone with the sheet";
    }
}

// A sheet filled by a list: pushing the list up grows the sheet first, then scrolls; pulling it
// down scrolls back to the top first, then moves the sheet, which a long pull sends away.
TEST_F(ControllerTest, ADragOnASheetsListMovesTheSheetWhereTheListCannotTakeIt) {
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    auto b = std::make_shared<UIViewController>();
    auto sheet = b->sheetPresentationController();
    sheet->setDetents({Detent::medium(), Detent::large()});
    auto list = UIScrollView::make();
    // Keeps safe area insets out of the scrolling range, so the top of the list is at offset 0,
    // which the checks below rely on.
    list->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
    list->setContentSize({393, 3000});
    list->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    b->view()->addSubview(list);
    root->present(b, false);
    UIAnimationClock::finishAll();
    // The sheet has its size only now that it is presented; from here the flexible width and
    // height make the list grow with it.
    list->setFrame(b->view()->bounds());
    ASSERT_EQ(b->view()->frame().minY(), 426);

    drag(700, 500, 2, 20);  // up by 200: the sheet grows by 357 at most, so all of it goes to the sheet
    EXPECT_EQ(list->contentOffset().y, 0) << "the list waits for the sheet";
    // 426 - 200 = 226 is above the halfway point of 247.5, so the sheet goes on to large after the
    // release.
    EXPECT_EQ(sheet->currentDetent(), Detent::large()) << "released near large";

    const CGFloat slack = list->panGestureRecognizer().hysteresis;  // the list starts moving after it
    drag(700, 500, 2, 20);  // at large: the list scrolls
    EXPECT_NEAR(list->contentOffset().y, 200 - slack, 1);
    EXPECT_EQ(b->view()->frame().minY(), 69);

    drag(300, 400, 2, 20);  // down by 100: only the list moves
    // The list loses the same slack again on the way down, so it cancels out and the offset ends
    // near 200 - 100 = 100.
    EXPECT_NEAR(list->contentOffset().y, 200 - slack - (100 - slack), 1);
    EXPECT_EQ(b->view()->frame().minY(), 69);

    // 600 points in 0.3 seconds is 2000 points per second, and the drag passes from the list to
    // the sheet without lifting the finger.
    drag(200, 800, 0.3, 20);  // down by 600: 100 brings the list to its top, the rest flings the sheet away
    EXPECT_EQ(list->contentOffset().y, 0);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, PullingASheetDownSendsItAwayUnlessItIsModal) {
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    auto b = std::make_shared<UIViewController>();
    b->sheetPresentationController()->setDetents({Detent::medium(), Detent::large()});
    root->present(b, false);
    UIAnimationClock::finishAll();
    // The medium sheet is 426 points high, so its middle is 213 below its top edge. A pull of 100
    // falls short of that, while the next one of 260 passes it and dismisses.
    drag(500, 600, 2);  // a slow pull short of the middle of the medium detent
    EXPECT_EQ(root->presentedViewController(), b);
    EXPECT_EQ(b->view()->frame().minY(), 426) << "back at medium";
    drag(500, 760, 2);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(b->view()->window(), nullptr);

    // One detent: a flick is enough; a modal sheet stays.
    for (const bool modal : {true, false}) {
        auto c = std::make_shared<UIViewController>();
        c->isModalInPresentation = modal;
        root->present(c, false);
        UIAnimationClock::finishAll();
        // Large is the default detent, with the edge at 69 and the middle about 391 points further
        // down. A pull of 100 is far short of it, so it is the speed of 2000 points per second
        // that sends the sheet away.
        drag(200, 300, 0.05);
        EXPECT_EQ(root->presentedViewController() == c, modal) << (modal ? "modal" : "not modal");
        if (modal) {
            EXPECT_EQ(c->view()->frame().minY(), 69) << "settled back at large";
            // The modal sheet is still up, and the second round needs the root free to present
            // again.
            root->dismiss(false);
            UIAnimationClock::finishAll();
        }
    }
}

}  // namespace ViewControllerTests
