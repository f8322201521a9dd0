/*
 * Builds small view trees, describes their layout through ConstraintBuilder chains, runs a layout
 * pass on the root and compares the resulting frames with numbers worked out by hand. The tests
 * cover making, updating, remaking and removing constraints, then the handles that switch or
 * retune a chain later, and last the chains that can't be made. Frames are read after
 * layoutIfNeeded on the root, since a changed constraint shows in them once a pass has run.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/ConstraintBuilder.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UIView.hpp"

namespace ConstraintBuilderTests {
using namespace UIKit;

namespace {

// The 300 by 200 root is the basis of the expected frames in the tests that use it; added views
// start without a frame, so their constraints must supply position and size.
struct Tree {
    std::shared_ptr<UIView> root = UIView::make({0, 0, 300, 200});
    std::shared_ptr<UIView> add(const std::shared_ptr<UIView>& parent) {
        auto v = UIView::make();
        parent->addSubview(v);
        return v;
    }
};

}  // namespace

TEST(ConstraintBuilder, ChainsGiveTheFramesOfTheirAnchorRelations) {
    Tree t;
    auto card = t.add(t.root), badge = t.add(card), label = t.add(card);
    ConstraintBuilder::make(*card, [](ConstraintBuilder& c) { c.edges().equalToSuperview().inset(10); });
    ConstraintBuilder::make(*badge, [&](ConstraintBuilder& c) {
        c.size().equalTo(CGSize{40, 20});
        // The card's centre in its own coordinates is (140, 90). The offset moves it to (145, 95),
        // and taking off half of 40 by 20 gives the origin (125, 85).
        c.center().equalTo(card).offset(5);
    });
    ConstraintBuilder::make(*label, [&](ConstraintBuilder& c) {
        // The top is 85 + 20 + 8 = 113, and the width below is half of the card's 280.
        c.top().equalTo(badge->bottomAnchor()).offset(8);
        c.leading().equalTo(12);
        c.width().equalTo(card).multipliedBy(0.5);
        c.height().equalTo(30);
    });
    t.root->layoutIfNeeded();
    EXPECT_FALSE(card->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(card->frame(), (CGRect{10, 10, 280, 180}));
    EXPECT_EQ(badge->frame(), (CGRect{125, 85, 40, 20}));
    EXPECT_EQ(label->frame(), (CGRect{12, 113, 140, 30}));
    // One edges chain yields four constraints. The badge and label chains that target the card
    // count for those views, not for the card.
    EXPECT_EQ(ConstraintBuilder::constraintsOf(*card).size(), 4u);

    // Insets per side; a guide is a target like a view.
    auto inner = t.add(card);
    ConstraintBuilder::make(*inner, [&](ConstraintBuilder& c) {
        // Insets run top, left, bottom, right: the origin is (2, 1) and the size 280 - 2 - 4 by
        // 180 - 1 - 3.
        c.edges().equalTo(card->safeAreaLayoutGuide()).insets({1, 2, 3, 4});
    });
    t.root->layoutIfNeeded();
    EXPECT_EQ(inner->frame(), (CGRect{2, 1, 274, 176}));
}

TEST(ConstraintBuilder, UpdateRetunesMatchingConstraintsAndRemakeReplacesThemAll) {
    Tree t;
    auto bar = t.add(t.root);
    ConstraintBuilder::make(*bar, [](ConstraintBuilder& c) {
        c.horizontalEdges().equalToSuperview();
        c.top().equalToSuperview().offset(10);
        c.height().equalTo(50);
    });
    t.root->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), (CGRect{0, 10, 300, 50}));
    // A copy of the list, so it can still be compared after later calls change what the builder
    // holds. Its order follows the chains: two horizontal edges, top, then height at index 3.
    const auto before = ConstraintBuilder::constraintsOf(*bar);

    ConstraintHandle height;
    ConstraintBuilder::update(*bar, [&](ConstraintBuilder& c) {
        c.top().equalToSuperview().offset(30);
        height = c.height().equalTo(60).constraint();
    });
    t.root->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), (CGRect{0, 30, 300, 60}));
    EXPECT_EQ(ConstraintBuilder::constraintsOf(*bar), before) << "an update changes constants in place";
    ASSERT_EQ(height.layoutConstraints().size(), 1u);
    EXPECT_EQ(height.layoutConstraints()[0], before[3])
        << "the handle of an update names the kept constraint";

    // A chain an update finds no match for is made; a different relation does not match.
    ConstraintBuilder::update(*bar, [](ConstraintBuilder& c) { c.height().lessThanOrEqualTo(80); });
    t.root->layoutIfNeeded();
    EXPECT_EQ(ConstraintBuilder::constraintsOf(*bar).size(), before.size() + 1);

    ConstraintBuilder::remake(*bar, [](ConstraintBuilder& c) {
        c.horizontalEdges().equalToSuperview();
        // An inset on the bottom moves inwards: 200 - 5 - 20 puts the bar at y 175.
        c.bottom().equalToSuperview().inset(5);
        c.height().equalTo(20);
    });
    t.root->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), (CGRect{0, 175, 300, 20}));
    for (const auto& old : before) EXPECT_FALSE(old->isActive());
    EXPECT_EQ(ConstraintBuilder::constraintsOf(*bar).size(), 4u);

    ConstraintBuilder::remove(*bar);
    EXPECT_TRUE(ConstraintBuilder::constraintsOf(*bar).empty());
    EXPECT_TRUE(t.root->constraints().empty());
}

TEST(ConstraintBuilder, HandlesSwitchAndRetuneTheirChains) {
    Tree t;
    auto box = t.add(t.root);
    ConstraintHandle cap, edges;
    ConstraintBuilder::make(*box, [&](ConstraintBuilder& c) {
        edges = c.verticalEdges().equalToSuperview().constraint();
        c.leading().equalToSuperview();
        // Below required priority, so this width gives way to the cap of 200 and takes effect once
        // the cap is off.
        c.width().equalTo(250).priority(UILayoutPriorityDefaultHigh);
        cap = c.width().lessThanOrEqualTo(200).constraint();
    });
    t.root->layoutIfNeeded();
    EXPECT_EQ(box->frame().size.width, 200) << "the required cap wins over the wish";

    cap.deactivate();
    EXPECT_FALSE(cap.isActive());
    t.root->layoutIfNeeded();
    EXPECT_EQ(box->frame().size.width, 250);
    cap.activate();
    cap.updateOffset(-20);  // on top of the 200 the chain gave
    t.root->layoutIfNeeded();
    EXPECT_EQ(box->frame().size.width, 180);

    // Inset moves top and bottom towards each other: y becomes 20 and the height 200 - 2 * 20 =
    // 160.
    edges.updateInset(20);
    t.root->layoutIfNeeded();
    EXPECT_EQ(box->frame().origin.y, 20);
    EXPECT_EQ(box->frame().size.height, 160);
    // The offset replaces the earlier inset instead of adding to it, so y is -5, not 15, and the
    // full height returns.
    edges.updateOffset(-5);
    t.root->layoutIfNeeded();
    EXPECT_EQ(box->frame().origin.y, -5) << "an offset moves both edges the same way";
    EXPECT_EQ(box->frame().size.height, 200);
}

TEST(ConstraintBuilder, ChainsThatCannotBeMadeAreLoggedAndMakeNothing) {
    struct Case {
        const char* what;
        std::function<void(ConstraintBuilder&)> body;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"superview of a detached view", [](ConstraintBuilder& c) { c.edges().equalToSuperview(); },
         "no superview"},
        {"number for a position without superview", [](ConstraintBuilder& c) { c.top().equalTo(8); },
         "needs a superview"},
        {"size for a position",
         [](ConstraintBuilder& c) {
             c.top().equalTo(CGSize{1, 2});
         },
         "only fixes"},
        {"no relation", [](ConstraintBuilder& c) { c.width().offset(3); }, "no relation"},
    };
    for (const auto& test : cases) {
        auto detached = UIView::make();
        // A fresh capture per case, alive before make runs, so a message from an earlier case
        // can't satisfy this one.
        Foundation::LogCapture capture;
        ConstraintHandle handle;
        ConstraintBuilder::make(*detached, [&](ConstraintBuilder& c) {
            test.body(c);
            // A fixed height needs no superview, so this chain works on a detached view and shows
            // that the failed chain before it doesn't stop the rest.
            handle = c.height().equalTo(10).constraint();
        });
        EXPECT_TRUE(capture.contains(test.logged)) << test.what;
        EXPECT_EQ(ConstraintBuilder::constraintsOf(*detached).size(), 1u)
            << test.what << ": the other chains are still made";
        EXPECT_TRUE(handle.isActive()) << test.what;
    }
}

}  // namespace ConstraintBuilderTests
