/*
 * Checks the view tree: order and ownership of subviews, move callbacks, geometry, hit testing,
 * layout, safe area, tint and margins. The tests build small trees, change them and compare the
 * state, or the log that RecordingView fills, with values worked out by hand. Tests that need a
 * window make a UIWindow on the stack and add views to it. UIKitHooks::shared() is common to the
 * whole process, so a test that sets a hook puts it back to null before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/uikit/UIKitHooks.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace ViewTreeTests {
using namespace UIKit;

namespace {

// Writes the callbacks it gets into a log that several views can share, so the order between views
// shows as well as the order within one. The log is held by reference and has to outlive the view,
// which is why tests declare it first.
class RecordingView : public UIView {
public:
    explicit RecordingView(std::vector<std::string>& log, std::string name, CGRect frame = {})
        : UIView(frame), log_(log), name_(std::move(name)) {}
    void willMoveToSuperview(UIView* s) override { log_.push_back(name_ + ".willMoveToSuperview:" + (s ? "view" : "nil")); }
    void didMoveToSuperview() override { log_.push_back(name_ + ".didMoveToSuperview"); }
    void willMoveToWindow(UIWindow* w) override { log_.push_back(name_ + ".willMoveToWindow:" + (w ? "window" : "nil")); }
    // Asks window() at the time of the call, so the entry shows whether the view already sees its
    // new window.
    void didMoveToWindow() override { log_.push_back(name_ + ".didMoveToWindow:" + (window() ? "window" : "nil")); }
    void layoutSubviews() override { log_.push_back(name_ + ".layoutSubviews"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

}  // namespace

TEST(ViewTree, SubviewOrderOperations) {
    auto parent = UIView::make();
    auto a = UIView::make(), b = UIView::make(), c = UIView::make();
    parent->addSubview(a);
    parent->addSubview(b);
    // The list runs from back to front, so index 0 puts c behind the two views already there.
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector{c, a, b}));
    parent->bringSubviewToFront(*c);
    EXPECT_EQ(parent->subviews(), (std::vector{a, b, c}));
    parent->sendSubviewToBack(*b);
    EXPECT_EQ(parent->subviews(), (std::vector{b, a, c}));
    // b is a subview already, so it moves and gets no second entry: {b, a, c} without b is {a, c},
    // and b then goes in after c.
    parent->insertSubviewAbove(b, *c);
    EXPECT_EQ(parent->subviews(), (std::vector{a, c, b}));
    parent->insertSubviewBelow(b, *a);
    EXPECT_EQ(parent->subviews(), (std::vector{b, a, c}));

    // Adding to another parent moves the view.
    auto other = UIView::make();
    other->addSubview(a);
    EXPECT_EQ(parent->subviews(), (std::vector{b, c}));
    EXPECT_EQ(a->superview(), other);
    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_TRUE(other->subviews().empty());
}

// A view cannot become its own subview or one of its descendants' (nor be added to itself through
// any of the insert forms): the caller's fault stops a debug build; otherwise the tree is left as it was.
TEST(ViewTree, AddingAViewInsideItselfAssertsAndChangesNothing) {
    // In this style the child process starts the test program anew instead of carrying on from a
    // fork, which matters once threads are in play.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto root = UIView::make(), child = UIView::make(), grandchild = UIView::make();
    root->addSubview(child);
    child->addSubview(grandchild);
    // The death is expected only in a build without NDEBUG. With NDEBUG the statement simply runs
    // in this process, which is why the tree is compared afterwards.
    EXPECT_DEBUG_DEATH(root->addSubview(root), "cannot become a subview of itself");
    EXPECT_DEBUG_DEATH(grandchild->addSubview(root), "cannot become a subview of itself");
    EXPECT_DEBUG_DEATH(child->insertSubview(child, 0), "cannot become a subview of itself");
    EXPECT_DEBUG_DEATH(grandchild->insertSubviewAbove(child, *grandchild),
                       "cannot become a subview of itself");
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_EQ(root->subviews(), (std::vector{child}));
    EXPECT_EQ(child->subviews(), (std::vector{grandchild}));
    EXPECT_TRUE(grandchild->subviews().empty());
}

// The tree is the main actor's: changing it or asking for layout from another thread stops the process.
TEST(ViewTree, TreeChangesOffTheMainActorStop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto parent = UIView::make(), child = UIView::make();
    // The join keeps the call within the statement under test, so the process stops before the
    // lambda can return.
    const auto offMain = [](auto body) {
        std::thread worker(body);
        worker.join();
    };
    EXPECT_DEATH(offMain([&] { parent->addSubview(child); }), "must run on the main actor");
    EXPECT_DEATH(offMain([&] { parent->setNeedsLayout(); }), "must run on the main actor");
    // The statements ran in child processes, so this process still has its tree as it was built.
    EXPECT_TRUE(parent->subviews().empty());
}

TEST(ViewTree, SuperviewIsWeakAndSubviewsOwned) {
    std::weak_ptr<UIView> child;
    {
        auto parent = UIView::make();
        auto c = UIView::make();
        parent->addSubview(c);
        // From the end of this block the parent was the only owner, so the view has to go with it.
        child = c;
    }
    EXPECT_TRUE(child.expired());
    auto c = UIView::make();
    {
        auto parent = UIView::make();
        parent->addSubview(c);
    }
    // Here the test still owns the view while the parent has gone; superview() must give null and
    // not a dead parent.
    EXPECT_EQ(c->superview(), nullptr);
}

TEST(ViewTree, MoveCallbacksReachTheWholeSubtree) {
    std::vector<std::string> log;
    UIWindow window(CGRect{0, 0, 100, 100});
    auto outer = std::make_shared<RecordingView>(log, "outer");
    auto inner = std::make_shared<RecordingView>(log, "inner");
    outer->addSubview(inner);
    // Drops what adding inner to outer has logged, so the list below holds the move into the
    // window alone.
    log.clear();
    window.addSubview(outer);
    // Superview callbacks reach only the view that was added, window callbacks its whole subtree.
    // The willMoveToWindow calls run from the outside in, the didMoveToWindow calls from the
    // inside out, so outer hears last.
    EXPECT_EQ(log, (std::vector<std::string>{"outer.willMoveToSuperview:view", "outer.willMoveToWindow:window",
                                             "outer.didMoveToSuperview", "inner.willMoveToWindow:window",
                                             "inner.didMoveToWindow:window", "outer.didMoveToWindow:window"}));
    EXPECT_EQ(inner->window(), &window);
    log.clear();
    outer->removeFromSuperview();
    EXPECT_EQ(inner->window(), nullptr);
    EXPECT_EQ(log.back(), "outer.didMoveToWindow:nil");
}

TEST(ViewTree, DidMoveToWindowHookRunsAfterTheView) {
    std::vector<std::string> log;
    UIKitHooks::shared().viewDidMoveToWindow = [&](UIView&) { log.push_back("hook"); };
    UIWindow window(CGRect{0, 0, 100, 100});
    auto v = std::make_shared<RecordingView>(log, "v");
    log.clear();
    window.addSubview(v);
    // Taken out before the ASSERT, which leaves the test when it fails: a hook left behind would
    // write to a log that no longer exists.
    UIKitHooks::shared().viewDidMoveToWindow = nullptr;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "v.didMoveToWindow:window");
    EXPECT_EQ(log.back(), "hook");
}

TEST(ViewTree, FrameBoundsCenterAndTransform) {
    auto v = UIView::make({10, 20, 100, 50});
    EXPECT_EQ(v->center(), (CGPoint{60, 45}));
    EXPECT_EQ(v->bounds(), (CGRect{0, 0, 100, 50}));
    v->setTransform(CGAffineTransform::scale(2, 2));
    // The scale works around the centre (60, 45): a size of 200 by 100 puts the origin at 60 - 100
    // = -40 and 45 - 50 = -5. The bounds keep the size without the scale.
    EXPECT_EQ(v->frame(), (CGRect{-40, -5, 200, 100}));
    EXPECT_EQ(v->bounds().size, (CGSize{100, 50}));
    v->setTransform({});
    v->setBounds({5, 5, 100, 50});
    // A bounds origin shifts the content and not the view itself, so the frame is back at its
    // first value.
    EXPECT_EQ(v->frame(), (CGRect{10, 20, 100, 50}));
}

TEST(ViewTree, HitTestingFollowsOrderVisibilityAndTransforms) {
    auto root = UIView::make({0, 0, 300, 300});
    auto back = UIView::make({0, 0, 100, 100});
    auto front = UIView::make({50, 50, 100, 100});
    root->addSubview(back);
    root->addSubview(front);
    // The point lies in both subviews; the one added later is in front and wins.
    EXPECT_EQ(root->hitTest({75, 75}, nullptr), front);
    EXPECT_EQ(root->hitTest({25, 25}, nullptr), back);
    EXPECT_EQ(root->hitTest({250, 250}, nullptr), root);
    EXPECT_EQ(root->hitTest({-1, 5}, nullptr), nullptr);

    front->setHidden(true);
    EXPECT_EQ(root->hitTest({75, 75}, nullptr), back);
    front->setHidden(false);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({75, 75}, nullptr), back);
    front->setUserInteractionEnabled(true);
    // UIKit passes over views with an alpha below 0.01 in hit testing, though they are not hidden.
    front->setAlpha(0.005);
    EXPECT_EQ(root->hitTest({75, 75}, nullptr), back);
    front->setAlpha(1);

    // A child outside its parent's bounds is not reached through the parent.
    auto outside = UIView::make({120, 0, 20, 20});
    back->addSubview(outside);
    // In the root, x = 125 is inside the child's frame but beyond its parent's right edge at 100,
    // so the search does not go into that parent.
    EXPECT_NE(root->hitTest({125, 5}, nullptr), outside);

    // Scaled around its centre, the front view covers (0,0)-(200,200).
    front->setTransform(CGAffineTransform::scale(2, 2));
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), front);
    EXPECT_EQ(root->hitTest({199, 199}, nullptr), front);
}

TEST(ViewTree, PointConversionThroughTransformsAndBounds) {
    auto root = UIView::make({0, 0, 400, 400});
    auto a = UIView::make({100, 100, 100, 100});
    auto b = UIView::make({10, 10, 20, 20});
    root->addSubview(a);
    a->addSubview(b);
    EXPECT_EQ(b->convertPointTo({0, 0}, root.get()), (CGPoint{110, 110}));
    EXPECT_EQ(root->convertPointTo({110, 110}, b.get()), (CGPoint{0, 0}));
    a->setBounds({0, 50, 100, 100});  // scrolled by 50
    // The bounds origin is taken off on the way up: 10 - 50 + 100 = 60.
    EXPECT_EQ(b->convertPointTo({0, 0}, root.get()), (CGPoint{110, 60}));
    // With no window above these views, null gives the same result as naming the root.
    EXPECT_EQ(b->convertRectTo(b->bounds(), nullptr), (CGRect{110, 60, 20, 20}));
    EXPECT_EQ(b->convertPointFrom({110, 60}, nullptr), (CGPoint{0, 0}));
}

TEST(ViewTree, LayoutRunsOncePerInvalidationParentsFirst) {
    std::vector<std::string> log;
    auto parent = std::make_shared<RecordingView>(log, "parent", CGRect{0, 0, 100, 100});
    auto child = std::make_shared<RecordingView>(log, "child", CGRect{0, 0, 10, 10});
    parent->addSubview(child);
    log.clear();
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"parent.layoutSubviews", "child.layoutSubviews"}));
    log.clear();
    // The first pass has used up the marks, so a second call has nothing to lay out.
    parent->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
    child->setFrame({5, 5, 10, 10});  // same size: no new layout
    parent->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
    child->setFrame({5, 5, 20, 10});
    parent->layoutIfNeeded();
    // Only the child's size changed, so only the child is laid out, but the call on the parent
    // still has to go down to reach it.
    EXPECT_EQ(log, (std::vector<std::string>{"child.layoutSubviews"}));
}

TEST(ViewTree, AutoresizingFollowsTheSuperviewSize) {
    auto parent = UIView::make({0, 0, 100, 100});
    auto fill = UIView::make({10, 10, 80, 80});
    fill->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    auto pinnedRight = UIView::make({80, 0, 20, 20});
    pinnedRight->autoresizingMask = UIViewAutoresizing::flexibleLeftMargin;
    parent->addSubview(fill);
    parent->addSubview(pinnedRight);
    parent->setFrame({0, 0, 200, 150});
    // The parent grows by 100 and 50. The margins are fixed, so the size takes it all: 80 + 100 =
    // 180 and 80 + 50 = 130.
    EXPECT_EQ(fill->frame(), (CGRect{10, 10, 180, 130}));
    // The flexible left margin takes the 100 gained in width, so x goes from 80 to 180 and the
    // view stays at the right edge.
    EXPECT_EQ(pinnedRight->frame(), (CGRect{180, 0, 20, 20}));
}

TEST(ViewTree, SafeAreaIsTheOverlapWithTheWindowInsets) {
    UIWindow window(UIScreen::main().bounds());
    EXPECT_EQ(window.safeAreaInsets(), (UIEdgeInsets{59, 0, 34, 0}));
    auto full = UIView::make(window.bounds());
    auto middle = UIView::make({0, 100, 393, 300});
    auto top = UIView::make({0, 20, 393, 100});
    window.addSubview(full);
    window.addSubview(middle);
    window.addSubview(top);
    EXPECT_EQ(full->safeAreaInsets(), (UIEdgeInsets{59, 0, 34, 0}));
    // The view covers 100 to 400, which lies between the top inset at 59 and the bottom one at 852
    // - 34 = 818.
    EXPECT_EQ(middle->safeAreaInsets(), UIEdgeInsets{});
    // The view starts at 20, so 59 - 20 = 39 of the top inset lies over it.
    EXPECT_EQ(top->safeAreaInsets(), (UIEdgeInsets{39, 0, 0, 0}));
    full->setLayoutMargins({0, 16, 0, 16});
    // Margins are added to the safe area: 59 and 34 come from the insets, and 393 - 2 * 16 = 361
    // is the width left.
    EXPECT_EQ(full->layoutMarginsFrame(), (CGRect{16, 59, 361, 852 - 59 - 34}));
}

TEST(ViewTree, TintIsInheritedAndChangesAreAnnounced) {
    struct TintView : UIView {
        int changes = 0;
        void tintColorDidChange() override { ++changes; }
    };
    auto parent = UIView::make();
    auto child = std::make_shared<TintView>();
    auto own = std::make_shared<TintView>();
    parent->addSubview(child);
    parent->addSubview(own);
    own->setTintColor(UIColor::green());
    // Setting its own tint may have counted as a change; from here on only the parent's change
    // could add to the count.
    own->changes = 0;
    parent->setTintColor(UIColor::red());
    EXPECT_EQ(child->tintColor(), UIColor::red());
    EXPECT_EQ(child->changes, 1);
    EXPECT_EQ(own->tintColor(), UIColor::green());
    EXPECT_EQ(own->changes, 0);
}

TEST(ViewTree, LayoutMarginHooksSeeTheStoredValue) {
    auto v = UIView::make();
    v->setTag(7);
    v->setLayoutMargins({1, 2, 3, 4});
    // The hook is asked about views in general, so the tag picks out the one whose margins it
    // replaces.
    UIKitHooks::shared().viewLayoutMargins = [](const UIView& view, UIEdgeInsets m) {
        return view.tag() == 7 ? UIEdgeInsets{9, 9, 9, 9} : m;
    };
    EXPECT_EQ(v->layoutMargins(), (UIEdgeInsets{9, 9, 9, 9}));
    EXPECT_EQ(v->directionalLayoutMargins(), (NSDirectionalEdgeInsets{9, 9, 9, 9}));
    v->setTag(0);
    // The hook changes only what is read. The stored margins come back as soon as the tag no
    // longer matches.
    EXPECT_EQ(v->layoutMargins(), (UIEdgeInsets{1, 2, 3, 4}));
    UIKitHooks::shared().viewLayoutMargins = nullptr;
}

}  // namespace ViewTreeTests
