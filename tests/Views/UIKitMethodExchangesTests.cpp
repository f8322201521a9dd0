/*
 * Exercises the hooks that UIKitMethodExchanges installs into UIKit: text-size and theme callbacks
 * for views and controllers, and the margins of a navigation bar's content view. Small subclasses
 * count the callbacks they receive, and the tests compare those counts before and after a change.
 * Size callbacks arrive through the main actor's queue, so a count is meaningful only after that
 * queue has been drained. Hooks, application and Typography are shared by the whole process, so
 * the fixture sets the category to large before and after each test.
 */
#include "KitTestSupport.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UIKitHooks.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "src/foundation/DynamicTextSize.hpp"
#include "src/foundation/Themable.hpp"
#include "src/foundation/Typography.hpp"
#include "src/foundation/UIKitMethodExchanges.hpp"

namespace UIKitMethodExchangesTests {
using namespace UIKit;

namespace {

struct SizedView : UIView, DynamicTextSize {
    int calls = 0;
    void contentSizeCategoryDidChange() override { ++calls; }
};
struct SizedController : UIViewController, DynamicTextSize {
    int calls = 0;
    void contentSizeCategoryDidChange() override { ++calls; }
};
struct ThemedView : UIView, Themable {
    int calls = 0;
    void themeDidChange() override { ++calls; }
};
struct ThemedController : UIViewController, Themable {
    int calls = 0;
    void themeDidChange() override { ++calls; }
};
// A plain UIView that answers with the class name of UIKit's own content view, so the margin rule
// can be tried without building a navigation bar.
struct BarContentView : UIView {
    std::string_view className() const override { return "_UINavigationBarContentView"; }
};

// The person changes the system's text size; the calls come on the main queue.
void setCategory(UIContentSizeCategory c) {
    UIApplication::shared().setPreferredContentSizeCategory(c);
    // Without the drain the queued callbacks would still be pending, and the caller would read the
    // old counts.
    Concurrency::MainActor::drain();
}

class Exchanges : public KitTest {
protected:
    // The hooks go in before the base set-up, so whatever that creates is already covered.
    // Installing again for each test is allowed, as InstallingTwiceChangesNothing shows.
    void SetUp() override {
        UIKitMethodExchanges::install();
        KitTest::SetUp();
        setCategory(UIContentSizeCategory::large);
    }
    void TearDown() override {
        setCategory(UIContentSizeCategory::large);
        KitTest::TearDown();
    }
};

}  // namespace

TEST_F(Exchanges, ControllerHearsOfLaterSizeChangesOnlyOnTheMainQueue) {
    auto controller = std::make_shared<SizedController>();
    controller->loadViewIfNeeded();
    // Empties the queue first, so that a callback queued by loading would show up here and not be
    // mistaken for the later change.
    Concurrency::MainActor::drain();
    EXPECT_EQ(controller->calls, 0) << "nothing at load";
    // Goes round setCategory on purpose: that helper drains at once, and this test needs to look
    // between the change and the delivery. At that moment Typography already holds the new value
    // while the controller has heard nothing.
    UIApplication::shared().setPreferredContentSizeCategory(UIContentSizeCategory::extraLarge);
    EXPECT_EQ(Typography::shared().contentSizeCategory.wrappedValue(), UIContentSizeCategory::extraLarge);
    EXPECT_EQ(controller->calls, 0) << "not inside the change";
    Concurrency::MainActor::drain();
    EXPECT_EQ(controller->calls, 1);
}

TEST_F(Exchanges, ViewMovedInAndOutKeepsOneSubscription) {
    auto view = std::make_shared<SizedView>();
    window->addSubview(view);
    view->removeFromSuperview();
    // The view has now joined the window twice. A subscription for each join would make the next
    // change count 2 instead of 1.
    window->addSubview(view);
    setCategory(UIContentSizeCategory::extraLarge);
    EXPECT_EQ(view->calls, 1);
    setCategory(UIContentSizeCategory::small);
    EXPECT_EQ(view->calls, 2);
    // Compared as a difference, because other objects may hold subscriptions of their own.
    // Destroying the view must give back exactly one.
    const auto live = UIKitMethodExchanges::liveSubscriptionCount();
    view->removeFromSuperview();
    view.reset();
    EXPECT_EQ(UIKitMethodExchanges::liveSubscriptionCount(), live - 1);
}

TEST_F(Exchanges, ThemableViewHearsOnlyOfStyleChangesControllerOfEvery) {
    auto view = std::make_shared<ThemedView>();
    window->addSubview(view);
    const int afterJoin = view->calls;  // the first collection counts as a change
    setStyle(UIUserInterfaceStyle::dark);
    EXPECT_EQ(view->calls, afterJoin + 1);
    setCategory(UIContentSizeCategory::extraLarge);
    EXPECT_EQ(view->calls, afterJoin + 1);

    auto controller = std::make_shared<ThemedController>();
    window->setRootViewController(controller);
    const int before = controller->calls;
    // The same kind of change that left the themed view's count alone must reach the controller.
    setCategory(UIContentSizeCategory::small);
    EXPECT_EQ(controller->calls, before + 1);
}

TEST_F(Exchanges, MarkedBarContentViewTakesTheBarsMargins) {
    for (int tag : {UIKitMethodExchanges::navigationBarMarginsTag, 0}) {
        auto bar = UIView::make();
        bar->setTag(tag);
        bar->setDirectionalLayoutMargins({0, 12, 0, 12});
        auto content = std::make_shared<BarContentView>();
        // Four different values show on which side a margin was replaced. With the tag, 1, 2, 3, 4
        // becomes 0, 12, 0, 12; without it they stay as set.
        content->setLayoutMargins({1, 2, 3, 4});
        bar->addSubview(content);
        if (tag != 0) {
            EXPECT_EQ(content->directionalLayoutMargins(), (NSDirectionalEdgeInsets{0, 12, 0, 12}));
            EXPECT_EQ(content->layoutMargins(), (UIEdgeInsets{0, 12, 0, 12}));
        } else {
            EXPECT_EQ(content->layoutMargins(), (UIEdgeInsets{1, 2, 3, 4}));
        }
    }
}

// A presented navigation controller whose bar the presenter tagged lays its items on the bar's
// 12-point margins; an untagged bar with the same margins keeps the content view's own 16.
TEST_F(Exchanges, ATaggedBarLaysItsItemsOnTheBarsMargins) {
    for (const auto& [tag, expected] : {std::pair{UIKitMethodExchanges::navigationBarMarginsTag, 12.0},
                                        std::pair{0, 16.0}}) {
        SCOPED_TRACE(tag);
        auto page = std::make_shared<UIViewController>();
        auto item = UIView::make({0, 0, 24, 24});
        // The item is sized by its two constraints alone; a translated autoresizing mask would add
        // constraints that compete with them.
        item->setTranslatesAutoresizingMaskIntoConstraints(false);
        item->widthAnchor().constraintEqualToConstant(24)->setActive(true);
        item->heightAnchor().constraintEqualToConstant(24)->setActive(true);
        page->navigationItem().setLeftBarButtonItem(UIBarButtonItem::make(item));
        auto navigation = std::make_shared<UINavigationController>(page);
        navigation->navigationBar()->setTag(tag);
        navigation->navigationBar()->setDirectionalLayoutMargins({0, 12, 0, 12});
        navigation->modalPresentationStyle = UIModalPresentationStyle::pageSheet;
        root->present(navigation, false);
        // Frames are settled only by a layout pass, so it is forced before the position is read.
        navigation->view()->layoutIfNeeded();
        // Converted into the bar's coordinates, minX is the distance from the bar's left edge,
        // whatever views lie between the item and the bar.
        const auto inBar = item->convertRectTo(item->bounds(), navigation->navigationBar().get());
        EXPECT_DOUBLE_EQ(inBar.minX(), expected);
        // Frees root to present the next round's controller.
        root->dismiss(false);
    }
}

TEST_F(Exchanges, InstallingTwiceChangesNothing) {
    auto& hooks = UIKitHooks::shared();
    const auto installed = hooks.controllerTraitCollectionDidChange;
    bool marker = false;
    // The marker stands in for the installed hook. A second install that assigned the hook afresh
    // would drop it, and marker would stay false.
    hooks.controllerTraitCollectionDidChange = [&](UIViewController&, const std::optional<UITraitCollection>&) {
        marker = true;
    };
    UIKitMethodExchanges::install();
    ASSERT_TRUE(hooks.controllerTraitCollectionDidChange);
    UIViewController controller;
    hooks.controllerTraitCollectionDidChange(controller, std::nullopt);
    EXPECT_TRUE(marker);
    hooks.controllerTraitCollectionDidChange = installed;
}

}  // namespace UIKitMethodExchangesTests
