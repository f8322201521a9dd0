/*
 * Drives controls, buttons, an activity indicator and stack views from the outside and checks the
 * events, state, text and frames that result. The control tests send touches through a visible
 * window, so hit testing, tracking and gesture recognition take part. The button tests change
 * configuration or per-state values and read the title and image views back. The stack tests use
 * boxes of known intrinsic size, lay out the root and compare frames with sums of sizes and
 * spacing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uikit/LayoutEngine.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIStackView.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace ControlTests {
using namespace UIKit;

namespace {

// A view whose intrinsic size is set by the test, which makes stack frames predictable. The size
// is a plain field, so after changing it a test must call invalidateIntrinsicContentSize itself
// for the layout to notice. Autoresizing translation is turned off so that the initial frame
// doesn't turn into constraints that compete with the stack's.
struct Box : UIView {
    explicit Box(CGSize s) : size(s) { setTranslatesAutoresizingMaskIntoConstraints(false); }
    CGSize intrinsicContentSize() const override { return size; }
    CGSize size;
};

}  // namespace

TEST(Control, TouchesBecomeEventsAndHighlight) {
    UIWindow window({0, 0, 300, 300});
    window.setHidden(false);
    auto control = std::make_shared<UIControl>(CGRect{50, 50, 100, 40});
    window.addSubview(control);
    std::vector<std::string> events;
    control->addAction([&](UIControl&) { events.push_back("down"); }, UIControlEvents::touchDown);
    control->addAction([&](UIControl&) { events.push_back("upInside"); }, UIControlEvents::touchUpInside);
    control->addAction([&](UIControl&) { events.push_back("upOutside"); }, UIControlEvents::touchUpOutside);
    // The returned token is kept because removeAction needs it later to name this one action.
    const auto exit = control->addAction([&](UIControl&) { events.push_back("exit"); }, UIControlEvents::touchDragExit);

    // The control covers x 50 to 150 and y 50 to 90, so (60, 60) is inside it.
    window.sendTouch(1, UITouchPhase::began, {60, 60}, 0);
    EXPECT_TRUE(control->isHighlighted());
    EXPECT_TRUE(contains(control->state(), UIControlState::highlighted));
    window.sendTouch(1, UITouchPhase::ended, {60, 60}, 0.1);
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "upInside"}));

    // Dragged far away (beyond the slop) the release is outside.
    events.clear();
    window.sendTouch(1, UITouchPhase::began, {60, 60}, 1);
    // This point is 140 beyond the right edge and 200 below the bottom. The move itself fires the
    // exit event and drops the highlight, before the finger lifts.
    window.sendTouch(1, UITouchPhase::moved, {290, 290}, 1.1);
    EXPECT_FALSE(control->isHighlighted());
    window.sendTouch(1, UITouchPhase::ended, {290, 290}, 1.2);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "upOutside"}));

    // Disabled: nothing; removed actions stay silent.
    events.clear();
    control->removeAction(exit);
    control->setEnabled(false);
    EXPECT_TRUE(contains(control->state(), UIControlState::disabled));
    // The touch lands within the bounds as before, yet a disabled control reports neither the
    // press nor the release.
    window.sendTouch(1, UITouchPhase::began, {60, 60}, 2);
    window.sendTouch(1, UITouchPhase::ended, {60, 60}, 2.1);
    EXPECT_TRUE(events.empty());
}

TEST(Control, AGestureOnTheControlCancelsItsTracking) {
    UIWindow window({0, 0, 300, 300});
    window.setHidden(false);
    auto control = std::make_shared<UIControl>(CGRect{0, 0, 100, 100});
    window.addSubview(control);
    int taps = 0, ups = 0, cancels = 0;
    control->addGestureRecognizer(UITapGestureRecognizer::make([&](UIGestureRecognizer&) { ++taps; }));
    control->addAction([&](UIControl&) { ++ups; }, UIControlEvents::touchUpInside);
    control->addAction([&](UIControl&) { ++cancels; }, UIControlEvents::touchCancel);
    window.sendTouch(1, UITouchPhase::began, {10, 10}, 0);
    // The release completes the tap, and the recognizer takes the touch over: the control gets
    // touchCancel in place of touchUpInside, so one touch never counts as both a tap and a press.
    window.sendTouch(1, UITouchPhase::ended, {10, 10}, 0.05);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(cancels, 1);
}

TEST(Button, ConfigurationSizesAndStateUpdates) {
    auto config = UIButton::Configuration::filled();
    config.title = "Continue";
    config.contentInsets = {10, 20, 10, 20};
    config.image = UIImage::filled({16, 16}, UIColor::black());
    config.imagePadding = 8;
    auto button = UIButton::make(config);
    // The title is measured at run time because its size depends on the font; the expected sums
    // below are built from it instead of fixed numbers.
    const CGSize title = button->titleLabel()->sizeThatFits({0, 0});
    const CGSize size = button->intrinsicContentSize();
    EXPECT_EQ(size.width, 20 + 16 + 8 + title.width + 20);
    // The content is as tall as the taller of image and title, with the top and bottom insets of
    // 10 added.
    EXPECT_EQ(size.height, 10 + std::max(16.0, title.height) + 10);
    EXPECT_EQ(button->currentTitle(), std::optional<std::string>("Continue"));

    int updates = 0;
    button->configurationUpdateHandler = [&](UIButton& b) {
        ++updates;
        // Works on a copy and hands it back through setConfiguration. That call must not run the
        // handler again: the count of 2 below stands for the two highlight changes alone, and a
        // nested run would raise it or recurse without end.
        auto c = *b.configuration();
        c.title = b.isHighlighted() ? "Pressed" : "Continue";
        b.setConfiguration(c);
    };
    button->setHighlighted(true);
    EXPECT_EQ(button->titleLabel()->text(), "Pressed");
    button->setHighlighted(false);
    EXPECT_EQ(button->titleLabel()->text(), "Continue");
    EXPECT_EQ(updates, 2);

    // The size was measured with the title "Continue", which is back in place by now, so the
    // content fits exactly. The image starts at the left inset of 20 and the title at 20 + 16 + 8
    // = 44.
    button->setFrame({0, 0, size.width, size.height});
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame().origin.x, 20);
    EXPECT_EQ(button->titleLabel()->frame().origin.x, 44);
}

// A title with a trailing image, in a button wider than its content, for each alignment.
TEST(Button, TheHorizontalAlignmentPlacesTheContent) {
    auto config = UIButton::Configuration::plain();
    config.title = "Files";
    config.image = UIImage::filled({20, 20}, UIColor::black());
    config.imagePlacement = UIButton::Configuration::ImagePlacement::trailing;
    config.imagePadding = 8;
    config.contentInsets = {0, 16, 0, 16};
    using A = UIControlContentHorizontalAlignment;
    // For each alignment, tells whether the title must touch the left inset and whether the image
    // must touch the right one. A false entry is checked too: that edge must not be touched.
    struct Case {
        A alignment;
        bool titleAtLeft, imageAtRight;
    };
    for (const auto& c : {Case{A::center, false, false}, Case{A::left, true, false},
                          Case{A::leading, true, false}, Case{A::right, false, true},
                          Case{A::trailing, false, true}, Case{A::fill, true, true}}) {
        auto button = UIButton::make(config);
        button->contentHorizontalAlignment = c.alignment;
        // With insets of 16 the content may use x 16 to 204, which is wider than title, padding
        // and image together, so the alignment has spare room to hand out.
        button->setFrame({0, 0, 220, 44});
        button->layoutIfNeeded();
        const auto title = button->titleLabel()->frame();
        const auto image = button->imageView()->frame();
        // The alignment's number is added to failure messages to tell which case of the loop
        // broke.
        const auto index = static_cast<int>(c.alignment);
        EXPECT_EQ(title.minX() == 16, c.titleAtLeft) << index;
        EXPECT_EQ(image.maxX() == 220 - 16, c.imageAtRight) << index;
        // The padding of 8 is a minimum here: fill pushes title and image to opposite ends, so the
        // gap between them grows.
        EXPECT_LE(title.maxX() + 8, image.minX()) << index;
        if (c.alignment == A::center) {
            // Centred content leaves equal room on both sides; the half point allows for rounding
            // of the frames.
            EXPECT_NEAR(title.minX() - 16, 220 - 16 - image.maxX(), 0.5);
        }
    }
}

TEST(Button, LegacyTitlesFallBackToTheNormalState) {
    auto button = UIButton::make(UIButtonType::system);
    button->setTitle("Normal", UIControlState::normal);
    button->setTitle("Selected", UIControlState::selected);
    EXPECT_EQ(button->titleLabel()->text(), "Normal");
    button->setSelected(true);
    EXPECT_EQ(button->titleLabel()->text(), "Selected");
    // The lookup wants an exact match of the combined state. It doesn't try the selected part
    // alone, so the result is the normal title and not "Selected".
    button->setHighlighted(true);  // highlighted|selected has no title of its own
    EXPECT_EQ(button->currentTitle(), std::optional<std::string>("Normal"));
}

TEST(Button, ACustomButtonsImageTakesItsTintUnlessATitleColourIsSet) {
    const UIColor ink = UIColor::dynamic(UIColor(0.06, 0.06, 0.06), UIColor(0.97, 0.97, 0.97));
    auto button = UIButton::make(UIButtonType::custom);
    button->setTintColor(ink);
    button->setImage(UIImage::filled(CGSize{10, 10}, UIColor::white()), UIControlState::normal);
    EXPECT_EQ(button->imageView()->tintColor(), ink);
    button->setTintColor(UIColor::red());  // followed, not copied
    EXPECT_EQ(button->imageView()->tintColor(), UIColor::red());
    // From here the title colour wins over the tint, although the red tint is still set on the
    // button.
    button->setTitleColor(UIColor::green(), UIControlState::normal);
    EXPECT_EQ(button->imageView()->tintColor(), UIColor::green());
}

TEST(ActivityIndicator, HidesWhenStopped) {
    auto spinner = UIActivityIndicatorView::make(UIActivityIndicatorViewStyle::large);
    // A new spinner isn't animating and hides when stopped by default, so it starts hidden; its
    // intrinsic size is available all the same.
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->intrinsicContentSize(), (CGSize{37, 37}));
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // Takes effect at once on a spinner that is already stopped, with no need for another start
    // and stop.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

TEST(StackView, ArrangesAlongTheAxisWithSpacingAlignmentAndHiddenViews) {
    auto root = UIView::make({0, 0, 300, 200});
    auto a = std::make_shared<Box>(CGSize{40, 20}), b = std::make_shared<Box>(CGSize{60, 30}),
         c = std::make_shared<Box>(CGSize{50, 10});
    auto stack = UIStackView::make({a, b, c});
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack->setSpacing(10);
    stack->setAlignment(UIStackViewAlignment::center);
    root->addSubview(stack);
    // Only the position is pinned. The size comes from the boxes: 40 + 10 + 60 + 10 + 50 = 170
    // wide, and 30 high after the tallest.
    NSLayoutConstraint::activate({stack->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 5),
                                  stack->topAnchor().constraintEqualTo(root->topAnchor(), 5)});
    root->layoutIfNeeded();
    EXPECT_EQ(stack->frame(), (CGRect{5, 5, 170, 30}));
    // Frames of arranged views are in the stack's coordinates. Centring in a height of 30 puts
    // this box at y (30 - 20) / 2 = 5 and the last one at 10.
    EXPECT_EQ(a->frame(), (CGRect{0, 5, 40, 20}));
    EXPECT_EQ(b->frame(), (CGRect{50, 0, 60, 30}));
    EXPECT_EQ(c->frame(), (CGRect{120, 10, 50, 10}));

    b->setHidden(true);
    stack->setNeedsLayout();
    root->layoutIfNeeded();
    // The hidden box gives up its width and one gap too: 40 + 10 + 50 = 100, which moves the last
    // box to x 50.
    EXPECT_EQ(stack->frame().size.width, 100);
    EXPECT_EQ(c->frame().origin.x, 50);

    // Vertical, filling equally a fixed height.
    b->setHidden(false);
    stack->setAxis(UILayoutConstraintAxis::vertical);
    stack->setAlignment(UIStackViewAlignment::fill);
    stack->setDistribution(UIStackViewDistribution::fillEqually);
    // Two gaps of 10 leave 90 of the 110, so the boxes get 30 each whatever their intrinsic
    // heights, and start at 0, 40 and 80. Fill alignment stretches them to the width of 80.
    NSLayoutConstraint::activate({stack->heightAnchor().constraintEqualToConstant(110),
                                  stack->widthAnchor().constraintEqualToConstant(80)});
    root->layoutIfNeeded();
    EXPECT_EQ(a->frame(), (CGRect{0, 0, 80, 30}));
    EXPECT_EQ(b->frame(), (CGRect{0, 40, 80, 30}));
    EXPECT_EQ(c->frame(), (CGRect{0, 80, 80, 30}));
}

// Showing or hiding an arranged view is arranged before the next solve: a pass that solves for another
// change (a label's new text beside it) lays both out in one solve.
TEST(StackView, HidingAnArrangedViewIsLaidOutInOneSolve) {
    auto root = UIView::make({0, 0, 300, 200});
    auto a = std::make_shared<Box>(CGSize{40, 20}), b = std::make_shared<Box>(CGSize{60, 30});
    auto stack = UIStackView::make({a, b});
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack->setSpacing(10);
    root->addSubview(stack);
    NSLayoutConstraint::activate({stack->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                                  stack->topAnchor().constraintEqualTo(root->topAnchor())});
    root->layoutIfNeeded();
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown again");
        a->setHidden(hidden);
        // The growth adds up over the loop: the box is 70 wide in the first round and 80 in the
        // second, where the shown neighbour and its gap make 40 + 10 + 80 = 130.
        b->size.width += 10;
        b->invalidateIntrinsicContentSize();
        // The counter is static and carries earlier solves, so the test compares a difference. It
        // is read after both changes, so that the one pass below has to absorb the pair.
        const auto solves = LayoutEngine::solveCount();
        root->layoutIfNeeded();
        EXPECT_EQ(LayoutEngine::solveCount() - solves, 1u);
        EXPECT_EQ(stack->frame().size.width, hidden ? 70 : 130);
        EXPECT_EQ(b->frame().origin.x, hidden ? 0 : 50);
    }
}

TEST(StackView, EqualSpacingSpreadsTheGaps) {
    auto root = UIView::make({0, 0, 300, 100});
    auto stack = UIStackView::make({std::make_shared<Box>(CGSize{20, 20}), std::make_shared<Box>(CGSize{40, 20}),
                                    std::make_shared<Box>(CGSize{20, 20})});
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack->setDistribution(UIStackViewDistribution::equalSpacing);
    root->addSubview(stack);
    // Pinning both sides fixes the stack at 300, which is wider than its content; without the
    // trailing constraint there would be no spare width to spread.
    NSLayoutConstraint::activate({stack->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                                  stack->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
                                  stack->topAnchor().constraintEqualTo(root->topAnchor())});
    root->layoutIfNeeded();
    const auto& v = stack->arrangedSubviews();
    EXPECT_EQ(v[0]->frame().origin.x, 0);
    // The boxes take 80 of the 300, and the other 220 form two gaps of 110. So the second box
    // starts at 20 + 110 = 130 and the third at 130 + 40 + 110 = 280.
    EXPECT_EQ(v[1]->frame().origin.x, 130);
    EXPECT_EQ(v[2]->frame().origin.x, 280);
}

}  // namespace ControlTests
