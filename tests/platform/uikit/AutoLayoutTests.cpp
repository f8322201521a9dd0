/*
 * Checks constraint layout from end to end: a test builds a small view tree, activates
 * constraints, runs a layout pass and compares frames with sums that can be done by hand. Views
 * for the solver to place have the translation of their autoresizing mask switched off, while
 * views placed by frame keep it and give the others fixed ground. Later tests change one input
 * between passes and check the next result, and some count solves to see that unchanged input
 * costs none. Where constraints conflict, or must not, the captured log is read.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/LayoutEngine.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/support/LayoutFaults.hpp"

namespace AutoLayoutTests {
using namespace UIKit;

namespace {

// A view whose content size the test chooses. The field can be changed at will, but the tests
// follow a change with invalidateIntrinsicContentSize so that the next pass asks for the size
// again.
struct SizedView : UIView {
    explicit SizedView(CGSize s) : size(s) { setTranslatesAutoresizingMaskIntoConstraints(false); }
    CGSize intrinsicContentSize() const override { return size; }
    CGSize size;
};

// Without the switch, the frame the view was made with would be translated into constraints and
// compete with those a test adds.
std::shared_ptr<UIView> autoView() {
    auto v = UIView::make();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    return v;
}

}  // namespace

TEST(AutoLayout, EdgesCentresAndFixedSizes) {
    auto root = UIView::make({0, 0, 300, 200});
    auto fill = autoView(), box = autoView();
    root->addSubview(fill);
    fill->addSubview(box);
    // Trailing and bottom offsets are negative because they run from the root's edge inwards. The
    // filling view gets 300 - 10 - 10 = 280 by 200 - 20 - 20 = 160. The box is 50 wide and 50 + 10
    // = 60 high, and centring puts it at (280 - 50) / 2 = 115 and (160 - 60) / 2 = 50 in the
    // filling view's coordinates.
    NSLayoutConstraint::activate({
        fill->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 10),
        fill->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -10),
        fill->topAnchor().constraintEqualTo(root->topAnchor(), 20),
        fill->bottomAnchor().constraintEqualTo(root->bottomAnchor(), -20),
        box->widthAnchor().constraintEqualToConstant(50),
        box->heightAnchor().constraintEqualTo(box->widthAnchor(), 10),
        box->centerXAnchor().constraintEqualTo(fill->centerXAnchor()),
        box->centerYAnchor().constraintEqualTo(fill->centerYAnchor()),
    });
    root->layoutIfNeeded();
    EXPECT_EQ(fill->frame(), (CGRect{10, 20, 280, 160}));
    EXPECT_EQ(box->frame(), (CGRect{115, 50, 50, 60}));

    // The root grows; its children follow at the next pass.
    root->setFrame({0, 0, 400, 200});
    // No constraint was touched, yet the box moves as well: its parent is now 380 wide, and (380 -
    // 50) / 2 = 165.
    root->layoutIfNeeded();
    EXPECT_EQ(fill->frame(), (CGRect{10, 20, 380, 160}));
    EXPECT_EQ(box->frame().origin.x, 165);
}

TEST(AutoLayout, InequalitiesAndPrioritiesDecideBetweenWishes) {
    auto root = UIView::make({0, 0, 300, 300});
    auto v = autoView();
    root->addSubview(v);
    // The wish for 250 is optional and the cap is required, so the width stops at 200, as near to
    // the wish as the cap permits. The height is half of 300, and the top rests on its lower bound
    // of 30.
    auto wish = v->widthAnchor().constraintEqualToConstant(250)->withPriority(UILayoutPriorityDefaultHigh);
    auto cap = v->widthAnchor().constraintLessThanOrEqualToConstant(200);
    auto half = v->heightAnchor().constraintEqualToMultiplier(root->heightAnchor(), 0.5);
    NSLayoutConstraint::activate({v->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                                  v->topAnchor().constraintGreaterThanOrEqualTo(root->topAnchor(), 30), wish, cap,
                                  half});
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame(), (CGRect{0, 30, 200, 150}));
    // Deactivating the cap lets the wish through; a new constant moves it.
    cap->setActive(false);
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().size.width, 250);
    // An active constraint takes a new constant in place; it need not be activated again.
    wish->setConstant(120);
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().size.width, 120);
    // Two optional wishes: the higher priority wins.
    auto weak = v->widthAnchor().constraintEqualToConstant(80)->withPriority(UILayoutPriorityDefaultLow);
    // Both wishes are active from here. The weaker one is unsatisfied but not discarded, so 80
    // takes over as soon as the stronger is switched off.
    weak->setActive(true);
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().size.width, 120);
    wish->setActive(false);
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().size.width, 80);
}

TEST(AutoLayout, HuggingAndCompressionResistanceShareARow) {
    auto root = UIView::make({0, 0, 200, 50});
    auto left = std::make_shared<SizedView>(CGSize{120, 20});
    auto right = std::make_shared<SizedView>(CGSize{100, 20});
    root->addSubview(left);
    root->addSubview(right);
    NSLayoutConstraint::activate({
        left->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        right->leadingAnchor().constraintEqualTo(left->trailingAnchor(), 10),
        right->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        left->topAnchor().constraintEqualTo(root->topAnchor()),
        right->topAnchor().constraintEqualTo(root->topAnchor()),
    });
    // Too narrow: the view with the lower resistance gives way.
    right->setContentCompressionResistancePriority(700, UILayoutConstraintAxis::horizontal);
    // The row needs 120 + 10 + 100 = 230 and has 200. The right view's resistance of 700 is below
    // the left one's default, so it gives up the missing 30 and becomes 70 wide, starting at 130.
    root->layoutIfNeeded();
    EXPECT_EQ(left->frame(), (CGRect{0, 0, 120, 20}));
    EXPECT_EQ(right->frame(), (CGRect{130, 0, 70, 20}));
    // Room to spare: the view with the lower hugging grows.
    root->setFrame({0, 0, 300, 50});
    left->setContentHuggingPriority(200, UILayoutConstraintAxis::horizontal);
    // Now 300 - 10 = 290 is available for 220 of content. The left view hugs less than the right
    // one, so it takes the spare 70 and reaches 190.
    root->layoutIfNeeded();
    EXPECT_EQ(left->frame().size.width, 190);
    EXPECT_EQ(right->frame().size.width, 100);
    // A new intrinsic size is picked up after invalidation.
    right->size = {60, 20};
    right->invalidateIntrinsicContentSize();
    // The right view shrinks to 60 and, pinned to the trailing edge, starts at 300 - 60 = 240. The
    // left one, still the weaker hugger, fills what is freed.
    root->layoutIfNeeded();
    EXPECT_EQ(right->frame(), (CGRect{240, 0, 60, 20}));
}

TEST(AutoLayout, ConflictingRequiredConstraintsAreLoggedAndBroken) {
    const TestSupport::ExpectedLayoutFaults expected;
    Foundation::LogCapture capture;
    auto root = UIView::make({0, 0, 300, 300});
    auto v = autoView();
    root->addSubview(v);
    // Two required widths cannot both hold. The one listed first is kept and the 150 is broken,
    // while the height has no part in the conflict and stays at 40.
    NSLayoutConstraint::activate({v->widthAnchor().constraintEqualToConstant(100),
                                  v->widthAnchor().constraintEqualToConstant(150),
                                  v->heightAnchor().constraintEqualToConstant(40)});
    root->layoutIfNeeded();
    EXPECT_TRUE(capture.contains("Unable to simultaneously satisfy constraints"));
    // The line names the constraint and its view.
    EXPECT_TRUE(capture.contains("UIView:") && capture.contains(".width == 150"));
    EXPECT_EQ(v->frame().size, (CGSize{100, 40}));
    // Logged once, not at every pass.
    capture.clear();
    // Marking the root makes another pass run although the constraints are the same, so a message
    // repeated per pass would show up here.
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_FALSE(capture.contains("Unable to simultaneously"));
}

// A controller that places a frame-laid container in viewWillLayoutSubviews, as the sign-in
// screens do: the solver meets the container at zero size before the controller has sized it.
struct ContainerController : UIViewController {
    // The container keeps its translated frame and is placed by the controller; the box inside it
    // is placed by the solver.
    std::shared_ptr<UIView> container = UIView::make();
    std::shared_ptr<UIView> box = autoView();
    void viewDidLoad() override {
        view()->addSubview(container);
        container->addSubview(box);
        // Centring a 120 wide box puts its leading edge at half the container's width minus 60.
        // Keeping that edge at 16 or more takes a container at least 152 wide, so at zero width
        // these required constraints contradict each other for a moment.
        NSLayoutConstraint::activate({
            box->centerXAnchor().constraintEqualTo(container->centerXAnchor()),
            box->leadingAnchor().constraintGreaterThanOrEqualTo(container->leadingAnchor(), 16),
            box->widthAnchor().constraintEqualToConstant(120),
            box->topAnchor().constraintEqualTo(container->topAnchor(), 10),
            box->heightAnchor().constraintEqualToConstant(40),
        });
    }
    // Runs within the layout pass, so the container reaches its real width, 393 in the test,
    // before the pass is over.
    void viewWillLayoutSubviews() override { container->setFrame({0, 100, view()->bounds().width(), 200}); }
};

TEST(AutoLayout, AContainerItsControllerSizesLaterInThePassBreaksNothing) {
    Foundation::LogCapture capture;
    auto window = std::make_shared<UIWindow>(UIScreen::main().bounds());
    auto controller = std::make_shared<ContainerController>();
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    // The first captured line is read just when the check fails, and then at least one line
    // exists.
    EXPECT_FALSE(capture.contains("breaking constraint")) << capture.lines().front();
    // Centring gives 136.5, and the half point is kept rather than rounded.
    EXPECT_EQ(controller->box->frame(), (CGRect{(393 - 120) / 2.0, 10, 120, 40}));
}

TEST(AutoLayout, ARefusedConstraintHoldsOnceTheConflictIsGone) {
    const TestSupport::ExpectedLayoutFaults expected;
    Foundation::LogCapture capture;
    auto root = UIView::make({0, 0, 300, 300});
    auto box = autoView();
    root->addSubview(box);
    // The limit is kept in a variable because its constant is raised later in the test.
    auto room = box->widthAnchor().constraintLessThanOrEqualToConstant(100);
    NSLayoutConstraint::activate({room, box->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                                  box->topAnchor().constraintEqualTo(root->topAnchor()),
                                  box->heightAnchor().constraintEqualToConstant(20)});
    root->layoutIfNeeded();
    // Too wide for the room it has: refused, and said so.
    box->widthAnchor().constraintEqualToConstant(150)->setActive(true);
    root->layoutIfNeeded();
    EXPECT_TRUE(capture.contains("breaking constraint") && capture.contains(".width == 150"));
    // Room enough now: the refused constraint holds, though nothing changed it.
    capture.clear();
    // With 200 allowed the 150 fits, and the next pass tries the refused constraint again without
    // being told to.
    room->setConstant(200);
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (CGRect{0, 0, 150, 20}));
    EXPECT_FALSE(capture.contains("breaking constraint"));
}

// A view's content size at the required priority gives way to the code's own constraints: the
// fixed size wins, and nothing is broken.
TEST(AutoLayout, ARequiredContentSizeGivesWayToAFixedSize) {
    Foundation::LogCapture capture;
    auto root = UIView::make({0, 0, 300, 300});
    auto empty = std::make_shared<SizedView>(CGSize{0, 0});
    auto tall = std::make_shared<SizedView>(CGSize{80, 40});
    // A priority of 1000 is the required level, the same as that of the explicit constraints
    // below. Treated as equals, a content width of 0 and a fixed width of 20 would be a conflict.
    for (auto* v : {empty.get(), tall.get()}) {
        v->setContentHuggingPriority(1000, UILayoutConstraintAxis::horizontal);
        v->setContentHuggingPriority(1000, UILayoutConstraintAxis::vertical);
        v->setContentCompressionResistancePriority(1000, UILayoutConstraintAxis::horizontal);
    }
    root->addSubview(empty);
    root->addSubview(tall);
    NSLayoutConstraint::activate({
        empty->widthAnchor().constraintEqualToConstant(20),
        empty->heightAnchor().constraintEqualToConstant(20),
        tall->topAnchor().constraintEqualTo(empty->bottomAnchor()),
        tall->heightAnchor().constraintEqualToConstant(50),
        tall->widthAnchor().constraintLessThanOrEqualToConstant(60),
    });
    // The empty view takes its fixed 20 by 20. The tall one wants 80 by 40 for its content, but
    // the limit brings the width down to 60 and the fixed height raises 40 to 50.
    root->layoutIfNeeded();
    EXPECT_EQ(empty->frame().size, (CGSize{20, 20}));
    EXPECT_EQ(tall->frame().size, (CGSize{60, 50}));
    EXPECT_FALSE(capture.contains("breaking constraint"));
}

TEST(AutoLayout, ActivationNeedsACommonAncestorAndRemovalDropsCrossingConstraints) {
    Foundation::LogCapture capture;
    auto a = autoView(), b = autoView();
    // Neither view has a superview yet, so activation fails with a log line and leaves the
    // constraint inactive. The object remains usable: the same call works once both views are
    // under the root.
    auto c = a->leadingAnchor().constraintEqualTo(b->leadingAnchor());
    c->setActive(true);
    EXPECT_FALSE(c->isActive());
    EXPECT_TRUE(capture.contains("no common ancestor"));

    auto root = UIView::make({0, 0, 100, 100});
    root->addSubview(a);
    root->addSubview(b);
    c->setActive(true);
    EXPECT_TRUE(c->isActive());
    // A constraint between siblings is held by the ancestor they share, and one that concerns a
    // single view by that view.
    EXPECT_EQ(root->constraints().size(), 1u);
    auto own = a->widthAnchor().constraintEqualToConstant(10);
    own->setActive(true);
    EXPECT_EQ(a->constraints().size(), 1u);
    // Leaving the root ends the shared ancestry, so the constraint to the other view is
    // deactivated. The width involves nothing outside the removed view and goes along with it.
    a->removeFromSuperview();
    EXPECT_FALSE(c->isActive());
    EXPECT_TRUE(own->isActive());  // only involves the removed view
}

TEST(AutoLayout, SafeAreaAndMarginGuides) {
    auto window = std::make_shared<UIWindow>(UIScreen::main().bounds());
    auto content = UIView::make(window->bounds());
    window->addSubview(content);
    // Insets run top, left, bottom, right, so 16 is left free at both sides. The bar takes its top
    // from the safe area and its sides from the margins.
    content->setLayoutMargins({0, 16, 0, 16});
    auto bar = autoView(), body = autoView();
    content->addSubview(bar);
    content->addSubview(body);
    auto& safe = content->safeAreaLayoutGuide();
    auto& margins = content->layoutMarginsGuide();
    NSLayoutConstraint::activate({
        bar->topAnchor().constraintEqualTo(safe.topAnchor()),
        bar->leadingAnchor().constraintEqualTo(margins.leadingAnchor()),
        bar->trailingAnchor().constraintEqualTo(margins.trailingAnchor()),
        bar->heightAnchor().constraintEqualToConstant(44),
        body->topAnchor().constraintEqualTo(bar->bottomAnchor()),
        body->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
        body->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
        body->bottomAnchor().constraintEqualTo(safe.bottomAnchor()),
    });
    window->layoutIfNeeded();
    // The screen is 393 by 852 with safe insets of 59 at the top and 34 at the bottom. The bar is
    // 393 - 32 = 361 wide; the body starts at 59 + 44 = 103 and ends 34 above the bottom edge,
    // which leaves it 715 high.
    EXPECT_EQ(bar->frame(), (CGRect{16, 59, 361, 44}));
    EXPECT_EQ(body->frame(), (CGRect{0, 103, 393, 852 - 34 - 103}));
    EXPECT_EQ(safe.layoutFrame(), (CGRect{0, 59, 393, 852 - 59 - 34}));
}

namespace {

// Sets its label's text and font at every layout pass, as a view that refreshes its look there does.
struct RestylingView : UIView {
    RestylingView() {
        setTranslatesAutoresizingMaskIntoConstraints(false);
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(label);
        // With the label pinned to the four edges and no other size given, the view's size is the
        // label's content size.
        NSLayoutConstraint::activate({
            label->leadingAnchor().constraintEqualTo(leadingAnchor()),
            label->trailingAnchor().constraintEqualTo(trailingAnchor()),
            label->topAnchor().constraintEqualTo(topAnchor()),
            label->bottomAnchor().constraintEqualTo(bottomAnchor()),
        });
    }
    // Sets equal values again on each call. If the label took them for a change, layout would ask
    // for another solve each time and would not settle.
    void layoutSubviews() override {
        label->setFont(UIFont::systemFont(15));
        label->setText("Search");
        UIView::layoutSubviews();
    }
    std::shared_ptr<UILabel> label = std::make_shared<UILabel>();
};

}  // namespace

// A first pass settles in as few rounds as what it reads needs, and leaves the views where they belong.
TEST(AutoLayout, AFirstPassSettlesInTwoRounds) {
    // One first-pass scenario; the size is the one its view must end up with, in no more than two
    // solves.
    struct Case {
        const char* what;
        // Builds the views into the window's content and returns the one to check.
        std::function<std::shared_ptr<UIView>(UIView& content)> build;
        CGSize size;
    };
    const Case cases[] = {
        {"a centred card whose margins are wider than its first, empty size",
         [](UIView& content) {
             auto card = autoView();
             // The card has no size of its own: 40 + 12 + 12 gives 64 and 20 + 12 + 12 gives 44.
             // While it is still empty its margins take up more room than it has, so the first
             // round cannot give the final answer.
             auto inside = std::make_shared<SizedView>(CGSize{40, 20});
             content.addSubview(card);
             card->addSubview(inside);
             card->setLayoutMargins(UIEdgeInsets{12, 12, 12, 12});
             // Only the margins: the safe area a card at the window's top edge overlaps takes its own round.
             card->setInsetsLayoutMarginsFromSafeArea(false);
             auto& margins = card->layoutMarginsGuide();
             NSLayoutConstraint::activate({
                 card->centerXAnchor().constraintEqualTo(content.centerXAnchor()),
                 card->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
                 inside->leadingAnchor().constraintEqualTo(margins.leadingAnchor()),
                 inside->trailingAnchor().constraintEqualTo(margins.trailingAnchor()),
                 inside->topAnchor().constraintEqualTo(margins.topAnchor()),
                 inside->bottomAnchor().constraintEqualTo(margins.bottomAnchor()),
             });
             return card;
         },
         {64, 44}},
        {"a view that sets its label's text and font again at every layout pass",
         [](UIView& content) {
             auto view = std::make_shared<RestylingView>();
             content.addSubview(view);
             NSLayoutConstraint::activate({
                 view->centerXAnchor().constraintEqualTo(content.centerXAnchor()),
                 view->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
             });
             return view;
         },
         [] {
             // A separate label with the same font and text supplies the expected size, so the
             // test follows the font's metrics and needs no fixed numbers.
             UILabel label;
             label.setFont(UIFont::systemFont(15));
             label.setText("Search");
             return label.intrinsicContentSize();
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = std::make_shared<UIWindow>(UIScreen::main().bounds());
        auto content = UIView::make(window->bounds());
        window->addSubview(content);
        const auto view = c.build(*content);
        // The counter is shared by all windows and tests, so differences are compared and not
        // totals.
        const auto solves = LayoutEngine::solveCount();
        window->layoutIfNeeded();
        EXPECT_LE(LayoutEngine::solveCount() - solves, 2u);
        EXPECT_EQ(view->frame().size, c.size);
        // The content view starts at the window's origin, so its centre has the same coordinates
        // inside it as in the window, and the two can be compared directly.
        EXPECT_EQ(view->center(), content->center());
        const auto settled = LayoutEngine::solveCount();
        window->layoutIfNeeded();
        EXPECT_EQ(LayoutEngine::solveCount(), settled) << "the second pass solves again";
    }
}

TEST(AutoLayout, PlainGuidesAndNestedCoordinateSpaces) {
    auto root = UIView::make({0, 0, 300, 300});
    auto panel = UIView::make({50, 50, 200, 200});  // placed by frame
    auto inner = autoView();
    auto outside = autoView();
    root->addSubview(panel);
    panel->addSubview(inner);
    root->addSubview(outside);
    // The guide takes part in the constraints like a view but adds none to the tree; it has to
    // belong to the panel before a shared ancestor can be found for its constraints.
    auto spacer = UILayoutGuide::make();
    panel->addLayoutGuide(spacer);
    NSLayoutConstraint::activate({
        spacer->leadingAnchor().constraintEqualTo(panel->leadingAnchor()),
        spacer->widthAnchor().constraintEqualToConstant(30),
        spacer->topAnchor().constraintEqualTo(panel->topAnchor()),
        spacer->heightAnchor().constraintEqualToConstant(1),
        inner->leadingAnchor().constraintEqualTo(spacer->trailingAnchor()),
        inner->topAnchor().constraintEqualTo(panel->topAnchor(), 10),
        inner->widthAnchor().constraintEqualToConstant(20),
        inner->heightAnchor().constraintEqualToConstant(20),
        // A view outside the panel lines up with the inner one: across coordinate spaces.
        outside->leadingAnchor().constraintEqualTo(inner->trailingAnchor()),
        outside->topAnchor().constraintEqualTo(inner->bottomAnchor()),
        outside->widthAnchor().constraintEqualToConstant(5),
        outside->heightAnchor().constraintEqualToConstant(5),
    });
    root->layoutIfNeeded();
    // Guide and inner frames are in the panel's coordinates, where the inner view starts after the
    // 30 of the spacer.
    EXPECT_EQ(spacer->layoutFrame(), (CGRect{0, 0, 30, 1}));
    EXPECT_EQ(inner->frame(), (CGRect{30, 10, 20, 20}));
    // The outer view's frame is in the root's coordinates, so the panel's origin is added: 50 + 30
    // + 20 = 100 across and 50 + 10 + 20 = 80 down.
    EXPECT_EQ(outside->frame(), (CGRect{100, 80, 5, 5}));
}

TEST(AutoLayout, FittingSizeOfAPaddedContainer) {
    auto card = UIView::make();
    auto title = std::make_shared<SizedView>(CGSize{80, 20});
    auto detail = std::make_shared<SizedView>(CGSize{120, 16});
    card->addSubview(title);
    card->addSubview(detail);
    NSLayoutConstraint::activate({
        title->topAnchor().constraintEqualTo(card->topAnchor(), 12),
        title->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 16),
        title->trailingAnchor().constraintLessThanOrEqualTo(card->trailingAnchor(), -16),
        detail->topAnchor().constraintEqualTo(title->bottomAnchor(), 4),
        detail->leadingAnchor().constraintEqualTo(title->leadingAnchor()),
        detail->trailingAnchor().constraintLessThanOrEqualTo(card->trailingAnchor(), -16),
        detail->bottomAnchor().constraintEqualTo(card->bottomAnchor(), -12),
    });
    // A target of zero at the fitting level asks for the smallest size that holds the content. The
    // wider row decides the width, 16 + 120 + 16 = 152; the title needs just 112 and its trailing
    // inequality allows the rest. The height adds up to 12 + 20 + 4 + 16 + 12 = 64.
    const CGSize compressed = card->systemLayoutSizeFittingSize({0, 0}, UILayoutPriorityFittingSizeLevel,
                                                                UILayoutPriorityFittingSizeLevel);
    EXPECT_EQ(compressed, (CGSize{152, 64}));
    // A required width stays; the height still fits the content.
    const CGSize atWidth = card->systemLayoutSizeFittingSize({300, 0}, UILayoutPriorityRequired,
                                                             UILayoutPriorityFittingSizeLevel);
    EXPECT_EQ(atWidth, (CGSize{300, 64}));
}

// Passes look only into subtrees that hold constraints or solved frames: a constraint activated deep
// in a subtree that had none, a constrained subtree built apart and then moved in, and one added
// again after its subtree lost all its constraints are all solved; one deactivated leaves the
// engine's care.
TEST(AutoLayout, ConstraintsAddedWhereThereWereNoneAreSolved) {
    auto root = UIView::make({0, 0, 300, 300});
    // Gives the root something to solve from the start, while the plain subtree beside it has no
    // constraint.
    auto pinned = autoView();
    root->addSubview(pinned);
    NSLayoutConstraint::activate({pinned->widthAnchor().constraintEqualToConstant(20),
                                  pinned->heightAnchor().constraintEqualToConstant(20)});
    auto plain = UIView::make({0, 0, 300, 300});
    auto inner = UIView::make({10, 10, 200, 200});
    root->addSubview(plain);
    plain->addSubview(inner);
    root->layoutIfNeeded();
    EXPECT_EQ(pinned->frame().size, (CGSize{20, 20}));

    auto deep = autoView();
    inner->addSubview(deep);
    // This pass meets the new view while it has no constraints, so the activation that follows
    // must bring a subtree passed over until now back into view.
    root->layoutIfNeeded();
    const auto width = deep->widthAnchor().constraintEqualToConstant(40);
    NSLayoutConstraint::activate({width, deep->heightAnchor().constraintEqualToConstant(30),
                                  deep->leadingAnchor().constraintEqualTo(inner->leadingAnchor(), 5),
                                  deep->topAnchor().constraintEqualTo(inner->topAnchor(), 6)});
    root->layoutIfNeeded();
    EXPECT_EQ(deep->frame(), (CGRect{5, 6, 40, 30}));
    // A solved frame marks a view as placed by the engine. It is asserted here so that its absence
    // after the deactivation below means something.
    ASSERT_TRUE(deep->solvedFrame().has_value());

    // Built apart, then moved in under a view that never held a constraint.
    auto holder = UIView::make({0, 0, 100, 100});
    auto part = autoView();
    holder->addSubview(part);
    // The holder is not in the root's tree yet, but it is an ancestor of the part, which is enough
    // for activation.
    NSLayoutConstraint::activate({part->widthAnchor().constraintEqualToConstant(12),
                                  part->heightAnchor().constraintEqualToConstant(14),
                                  part->leadingAnchor().constraintEqualTo(holder->leadingAnchor(), 3),
                                  part->topAnchor().constraintEqualTo(holder->topAnchor(), 4)});
    auto other = UIView::make({0, 0, 100, 100});
    plain->addSubview(other);
    // Runs once with the other view still empty, so the subtree moved in afterwards arrives under
    // a view already known to hold no constraint.
    root->layoutIfNeeded();
    other->addSubview(holder);
    root->layoutIfNeeded();
    EXPECT_EQ(part->frame(), (CGRect{3, 4, 12, 14}));

    // The deep view leaves the engine's care, keeps its frame, and comes back.
    NSLayoutConstraint::deactivate(std::vector(deep->constraints()));
    NSLayoutConstraint::deactivate(std::vector(inner->constraints()));
    root->layoutIfNeeded();
    EXPECT_FALSE(deep->solvedFrame().has_value());
    EXPECT_EQ(deep->frame(), (CGRect{5, 6, 40, 30}));
    // Offset 7 and width 50 differ from the earlier 5 and 40, so the expected frame cannot be a
    // leftover of the one the view kept.
    NSLayoutConstraint::activate({deep->widthAnchor().constraintEqualToConstant(50),
                                  deep->heightAnchor().constraintEqualToConstant(30),
                                  deep->leadingAnchor().constraintEqualTo(inner->leadingAnchor(), 7),
                                  deep->topAnchor().constraintEqualTo(inner->topAnchor(), 6)});
    root->layoutIfNeeded();
    EXPECT_EQ(deep->frame(), (CGRect{7, 6, 50, 30}));
}

// A pass keeps what the last one asked for and changes only what differs: each change between passes
// shows at the next one, and a pass that finds nothing changed keeps the frames (putting back one
// that was moved by hand).
TEST(AutoLayout, EachChangeBetweenPassesShowsAtTheNext) {
    auto root = UIView::make({0, 0, 300, 300});
    auto panel = UIView::make({50, 50, 200, 200});  // placed by frame
    auto inner = std::make_shared<SizedView>(CGSize{40, 20});
    auto outside = autoView();
    root->addSubview(panel);
    panel->addSubview(inner);
    root->addSubview(outside);
    // Across coordinate spaces: the panel's scrolling moves the inner view within it.
    const auto lead = inner->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 60);
    // The width of 70 at priority 200 is weaker than the hugging of the content size, so 40 wins.
    // It takes effect in the step in which the view has no intrinsic width.
    NSLayoutConstraint::activate({
        lead,
        inner->topAnchor().constraintEqualTo(panel->topAnchor()),
        inner->widthAnchor().constraintEqualToConstant(70)->withPriority(200),
        outside->leadingAnchor().constraintEqualTo(inner->trailingAnchor()),
        outside->topAnchor().constraintEqualTo(inner->bottomAnchor()),
        outside->widthAnchor().constraintEqualToConstant(5),
        outside->heightAnchor().constraintEqualToConstant(5),
    });
    root->layoutIfNeeded();
    ASSERT_EQ(inner->frame(), (CGRect{10, 0, 40, 20}));
    // In the root's coordinates the inner view ends at 50 + 10 + 40 = 100 and 50 + 20 = 70, and
    // the outer view starts there.
    ASSERT_EQ(outside->frame(), (CGRect{100, 70, 5, 5}));

    const auto resize = [&](CGSize size) {
        inner->size = size;
        inner->invalidateIntrinsicContentSize();
    };
    // One change and the frames expected after it. Steps build on each other, so each starts from
    // the state the previous one left.
    struct Step {
        const char* what;
        std::function<void()> change;
        CGRect inner, outside;
    };
    // A constant of 80 puts the inner view at 80 - 50 = 30 and the outer one at 50 + 30 + 40 =
    // 120, or at 150 while the width is 70. Scrolling by 5 turns 30 into 35 inside the panel but
    // moves nothing in the root. The replacement counts from the panel's edge, now at 5: 5 + 3 =
    // 8, and in the root 50 + 3 + 40 = 93.
    const Step steps[] = {
        {"nothing", [] {}, {10, 0, 40, 20}, {100, 70, 5, 5}},
        {"moved by hand", [&] { inner->setFrame({0, 0, 1, 1}); }, {10, 0, 40, 20}, {100, 70, 5, 5}},
        {"constant", [&] { lead->setConstant(80); }, {30, 0, 40, 20}, {120, 70, 5, 5}},
        {"no intrinsic width", [&] { resize({UIViewNoIntrinsicMetric, 20}); }, {30, 0, 70, 20}, {150, 70, 5, 5}},
        {"intrinsic width again", [&] { resize({40, 20}); }, {30, 0, 40, 20}, {120, 70, 5, 5}},
        {"scrolled", [&] { panel->setBounds({{5, 0}, {200, 200}}); }, {35, 0, 40, 20}, {120, 70, 5, 5}},
        {"constraint replaced",
         [&] {
             // The old leading constraint goes first; with both active, two required positions
             // would contradict each other.
             lead->setActive(false);
             inner->leadingAnchor().constraintEqualTo(panel->leadingAnchor(), 3)->setActive(true);
         },
         {8, 0, 40, 20},
         {93, 70, 5, 5}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        root->layoutIfNeeded();
        EXPECT_EQ(inner->frame(), step.inner);
        EXPECT_EQ(outside->frame(), step.outside);
        root->layoutIfNeeded();  // settled: a second pass changes nothing
        EXPECT_EQ(inner->frame(), step.inner);
        EXPECT_EQ(outside->frame(), step.outside);
    }
}

// A pass that would read what the last one read keeps its frames without solving; each input it
// reads (a scroll offset, margins, a frame, extra safe-area insets) is solved again at the next pass.
TEST(AutoLayout, APassSolvesAgainOnlyWhenWhatItReadChanged) {
    auto root = UIView::make({0, 0, 300, 300});
    auto scroll = std::make_shared<UIScrollView>(CGRect{0, 0, 100, 100});
    auto pinned = autoView();
    auto panel = UIView::make({100, 0, 100, 100});
    auto marginal = autoView();
    auto box = UIView::make({0, 200, 40, 40});  // placed by frame
    auto follower = autoView();
    // The controller is here for its view, whose safe area can be widened through the controller
    // later on.
    auto controller = std::make_shared<UIViewController>();
    auto& screen = *controller->view();
    screen.setFrame({200, 0, 100, 100});
    auto safe = autoView();
    root->addSubview(scroll);
    scroll->addSubview(pinned);
    root->addSubview(panel);
    panel->addSubview(marginal);
    root->addSubview(box);
    root->addSubview(follower);
    root->addSubview(controller->view());
    screen.addSubview(safe);
    // Four followers read one input each: the scroll view's visible frame, the panel's margins,
    // the frame of the box and a safe area. A change to one input should therefore move one
    // follower.
    std::vector<NSLayoutConstraintPtr> constraints = {
        pinned->topAnchor().constraintEqualTo(scroll->frameLayoutGuide().topAnchor(), 10),
        pinned->leadingAnchor().constraintEqualTo(scroll->frameLayoutGuide().leadingAnchor()),
        marginal->topAnchor().constraintEqualTo(panel->layoutMarginsGuide().topAnchor()),
        marginal->leadingAnchor().constraintEqualTo(panel->layoutMarginsGuide().leadingAnchor()),
        follower->leadingAnchor().constraintEqualTo(box->trailingAnchor()),
        follower->topAnchor().constraintEqualTo(box->topAnchor()),
        safe->topAnchor().constraintEqualTo(screen.safeAreaLayoutGuide().topAnchor()),
        safe->leadingAnchor().constraintEqualTo(screen.leadingAnchor()),
    };
    // Fixed sizes leave the origins as the one thing that can differ between steps.
    for (auto* v : {pinned.get(), marginal.get(), follower.get(), safe.get()}) {
        constraints.push_back(v->widthAnchor().constraintEqualToConstant(10));
        constraints.push_back(v->heightAnchor().constraintEqualToConstant(10));
    }
    NSLayoutConstraint::activate(constraints);
    // Margins start at zero so that the first expected origin in the panel is its corner.
    panel->setLayoutMargins({});
    root->layoutIfNeeded();
    const auto origins = [&] {
        return std::vector<CGPoint>{pinned->frame().origin, marginal->frame().origin,
                                    follower->frame().origin, safe->frame().origin};
    };
    ASSERT_EQ(origins(), (std::vector<CGPoint>{{0, 10}, {0, 0}, {40, 200}, {0, 0}}));

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<CGPoint> origins;
    };
    // Changes add up from step to step. Scrolled by 30, a view 10 below the visible top sits at 40
    // in content coordinates. Margins of 5 at the top and 6 at the left give the origin (6, 5).
    // The box, now 50 wide at height 220, puts its follower at (50, 220), and an extra top inset
    // of 12 moves the last view down by 12.
    const Step steps[] = {
        {"nothing", [] {}, {{0, 10}, {0, 0}, {40, 200}, {0, 0}}},
        {"scrolled under a frame guide", [&] { scroll->setContentOffset({0, 30}); },
         {{0, 40}, {0, 0}, {40, 200}, {0, 0}}},
        {"margins", [&] { panel->setLayoutMargins({5, 6, 0, 0}); }, {{0, 40}, {6, 5}, {40, 200}, {0, 0}}},
        {"placed by frame", [&] { box->setFrame({0, 220, 50, 40}); }, {{0, 40}, {6, 5}, {50, 220}, {0, 0}}},
        {"extra safe area insets", [&] { controller->setAdditionalSafeAreaInsets({12, 0, 0, 0}); },
         {{0, 40}, {6, 5}, {50, 220}, {0, 12}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        root->layoutIfNeeded();
        EXPECT_EQ(origins(), step.origins);
        // Settled: the next pass solves nothing.
        const auto solves = LayoutEngine::solveCount();
        // The count stays the same over this pass, so the solve caused by the change was enough
        // and did not itself count as new input.
        root->layoutIfNeeded();
        EXPECT_EQ(LayoutEngine::solveCount(), solves);
        EXPECT_EQ(origins(), step.origins);
    }
}

namespace {

// Storage for constraints at chosen addresses: what a freed constraint leaves behind, the next one
// made may take, as the allocator of an optimised build does (the sanitisers' quarantine hides it).
struct Slots {
    // Room for a constraint together with the bookkeeping that allocate_shared puts in the same
    // block; allocate throws if both do not fit.
    static constexpr std::size_t size = 512;
    alignas(std::max_align_t) std::array<std::array<std::byte, size>, 2> slot{};
    // Index of the slot that the coming allocation gets. It is set from outside and does not
    // advance by itself.
    std::size_t next = 0;
};

// The little that allocate_shared needs from an allocator. It converts the allocator to a type of
// its own that combines the object with its reference counts, which is why the converting
// constructor exists. Copies share one pointer to the slots and compare equal by it.
template <class T>
struct SlotAllocator {
    using value_type = T;
    Slots* slots;
    explicit SlotAllocator(Slots* s) : slots(s) {}
    template <class U>
    SlotAllocator(const SlotAllocator<U>& other) : slots(other.slots) {}
    T* allocate(std::size_t n) {
        if (n * sizeof(T) > Slots::size) throw std::bad_alloc();
        return reinterpret_cast<T*>(slots->slot[slots->next].data());
    }
    // Nothing is given back, because the memory belongs to the slots. They must therefore outlive
    // the constraints made in them.
    void deallocate(T*, std::size_t) {}
    friend bool operator==(const SlotAllocator& a, const SlotAllocator& b) { return a.slots == b.slots; }
};

// Builds a constraint that sets one size attribute of one view: there is no second item, so the
// constant is the value itself. The constraint that held the slot before must already be
// destroyed, as allocate does not check.
NSLayoutConstraintPtr sizeConstraintIn(Slots& slots, std::size_t index, UIView& view, NSLayoutAttribute attribute,
                                       CGFloat constant) {
    slots.next = index;
    return std::allocate_shared<NSLayoutConstraint>(SlotAllocator<NSLayoutConstraint>(&slots), &view, attribute,
                                                    NSLayoutRelation::equal, nullptr,
                                                    NSLayoutAttribute::notAnAttribute, 1.0, constant);
}

}  // namespace

// A view that drops its constraints and makes new ones (a stack view rebuilding) may get the freed
// ones' addresses back: a new constraint never meets a dropped one it replaced.
TEST(AutoLayout, NewConstraintsAtFreedAddressesNeverMeetTheDroppedOnes) {
    Foundation::LogCapture capture;
    // Declared ahead of the views and constraint pointers, so it is destroyed after them and their
    // memory stays valid to the end.
    Slots slots;
    auto root = UIView::make({0, 0, 300, 300});
    auto v = autoView();
    root->addSubview(v);
    auto height = sizeConstraintIn(slots, 0, *v, NSLayoutAttribute::height, 10);
    auto width = sizeConstraintIn(slots, 1, *v, NSLayoutAttribute::width, 100);
    NSLayoutConstraint::activate({height, width});
    root->layoutIfNeeded();
    ASSERT_EQ(v->frame().size, (CGSize{100, 10}));

    NSLayoutConstraint::deactivate({height, width});
    // Deactivation ends the view's hold and these calls end the test's, so the old constraints are
    // destroyed before their slots are filled again.
    height.reset();
    width.reset();
    // The new width takes the old height's place, the new height the old width's.
    width = sizeConstraintIn(slots, 0, *v, NSLayoutAttribute::width, 50);
    height = sizeConstraintIn(slots, 1, *v, NSLayoutAttribute::height, 20);
    NSLayoutConstraint::activate({width, height});
    root->layoutIfNeeded();
    // Slot 0 went from height 10 to width 50 and slot 1 from width 100 to height 20. An engine
    // that knew constraints by address alone could take the new ones for the old, and keep a
    // former value or report a conflict.
    EXPECT_EQ(v->frame().size, (CGSize{50, 20}));
    EXPECT_FALSE(capture.contains("Unable to simultaneously")) << ::testing::PrintToString(capture.lines());
    // Takes the constraints out of the view while their slots still exist.
    NSLayoutConstraint::deactivate({width, height});
}

}  // namespace AutoLayoutTests
