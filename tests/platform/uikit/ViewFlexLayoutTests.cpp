/*
 * Checks that the flex styles attached to views turn into the right frames. The layout tests build
 * a small tree, style views through ViewFlexLayout::of, which gives a view its layout node, run
 * ViewFlexLayout::layout on the root and compare the frames with sums worked out by hand. Text
 * height is not fixed in advance but asked from the label, so the sums hold whatever the font
 * measures. One more test checks that a node goes when its view goes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <variant>
#include <vector>

#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"

namespace ViewFlexLayoutTests {
using namespace UIKit;
using Layout::FlexDirection;
using Layout::FlexDisplay;
using Layout::FlexLayoutMode;

namespace {

// A 300 by 400 column with four kinds of subview: a measured label, a box of fixed height, a view
// shown as none and a view without a node. The odd frames of the last two make an untouched view
// easy to tell from a placed one.
struct Column {
    std::shared_ptr<UIView> root = UIView::make({5, 7, 300, 400});
    std::shared_ptr<UILabel> label = UILabel::make();
    std::shared_ptr<UIView> box = UIView::make();
    std::shared_ptr<UIView> gone = UIView::make({1, 2, 3, 4});
    std::shared_ptr<UIView> outsider = UIView::make({9, 9, 9, 9});

    Column() {
        label->setFont(UIFont::systemFont(17));
        // Zero means no limit on lines, so the longer text set later can wrap and make the label
        // higher.
        label->setNumberOfLines(0);
        label->setText("One line");
        for (const auto& v : {std::static_pointer_cast<UIView>(label), box, gone, outsider})
            root->addSubview(v);
        ViewFlexLayout::of(*root).direction(FlexDirection::column).padding(10).gap(8);
        // Asking for the node is enough to make the label take part. No height is set, so
        // sizeThatFits decides it.
        ViewFlexLayout::of(*label);
        ViewFlexLayout::of(*box).height(40);
        ViewFlexLayout::of(*gone).height(30).display(FlexDisplay::none);
    }
    // The inner width is 300 less the padding of 10 on both sides; the unbounded height gives the
    // text all the lines it needs.
    CGFloat labelHeight() const { return label->sizeThatFits({280, INFINITY}).height; }
};

}  // namespace

TEST(ViewFlexLayout, TakingPartSubviewsGetTheirFramesAndLeavesAreMeasuredBySizeThatFits) {
    Column c;
    const CGFloat one = c.labelHeight();
    ASSERT_GT(one, 0);
    EXPECT_EQ(ViewFlexLayout::layout(*c.root), (CGSize{300, 400}));
    EXPECT_EQ(c.label->frame(), (CGRect{10, 10, 280, one}));
    EXPECT_EQ(c.box->frame(), (CGRect{10, 10 + one + 8, 280, 40}));
    EXPECT_EQ(c.gone->frame(), (CGRect{1, 2, 3, 4})) << "a view shown as none keeps its frame";
    EXPECT_EQ(c.outsider->frame(), (CGRect{9, 9, 9, 9})) << "a view without a node is left alone";
    // isEnabled only looks, whereas of() would itself give the view a node.
    EXPECT_FALSE(ViewFlexLayout::isEnabled(*c.outsider));

    // New text measures again once its view is marked.
    c.label->setText("A text long enough to wrap onto more than one line in this narrow column of text");
    ViewFlexLayout::markDirty(*c.label);
    const CGFloat more = c.labelHeight();
    // Without a real wrap, the checks below could not tell a fresh measurement from the old one.
    ASSERT_GT(more, one);
    ViewFlexLayout::layout(*c.root);
    EXPECT_EQ(c.label->frame().size.height, more);
    EXPECT_EQ(c.box->frame().origin.y, 10 + more + 8);

    // The root can take the content's height; the origin stays.
    ViewFlexLayout::of(*c.gone).display(FlexDisplay::flex);
    const CGSize fitted = ViewFlexLayout::layout(*c.root, FlexLayoutMode::adjustHeight);
    // Padding, label, gap, box, gap, the view that is shown again, padding. A label 20 high would
    // give 10 + 20 + 8 + 40 + 8 + 30 + 10 = 126.
    EXPECT_EQ(fitted, (CGSize{300, 10 + more + 8 + 40 + 8 + 30 + 10}));
    EXPECT_EQ(c.root->frame(), (CGRect{5, 7, fitted.width, fitted.height}));
    EXPECT_EQ(ViewFlexLayout::sizeThatFits(*c.root, {300, INFINITY}), fitted);
}

TEST(ViewFlexLayout, NestedContainersPlaceTheirChildrenInTheirOwnBounds) {
    auto root = UIView::make({0, 0, 200, 100});
    auto row = UIView::make();
    auto a = UIView::make(), b = UIView::make();
    root->addSubview(row);
    row->addSubview(a);
    row->addSubview(b);
    ViewFlexLayout::of(*root).padding(20);
    ViewFlexLayout::of(*row).direction(FlexDirection::row).height(50).gap(10);
    ViewFlexLayout::of(*a).grow(1);
    ViewFlexLayout::of(*b).grow(1);
    ViewFlexLayout::layout(*root);
    EXPECT_EQ(row->frame(), (CGRect{20, 20, 160, 50}));
    // The row is 200 - 2 * 20 = 160 wide. Less the gap of 10, two equal grow factors share 150, so
    // each view gets 75 and b starts at 75 + 10 = 85.
    EXPECT_EQ(a->frame(), (CGRect{0, 0, 75, 50}));
    EXPECT_EQ(b->frame(), (CGRect{85, 0, 75, 50}));

    // Taking a subview out of the tree takes its node out of the layout.
    b->removeFromSuperview();
    ViewFlexLayout::layout(*root);
    EXPECT_EQ(a->frame(), (CGRect{0, 0, 160, 50}));
}

// A view that styles its node while it is being made, before anything owns it.
struct SelfStyled : UIView {
    SelfStyled() { ViewFlexLayout::of(*this).height(30).grow(1); }
};
struct Plain : UIView {};

TEST(ViewFlexLayoutTest, AViewMadeWhereAGoneOneWasStartsWithoutItsNode) {
    // A variant keeps its value inside itself, so the second view is built where the first one
    // was. A node remembered by address alone would then pass to the wrong view.
    std::variant<std::monostate, SelfStyled, Plain> slot;
    auto& first = slot.emplace<SelfStyled>();
    EXPECT_TRUE(ViewFlexLayout::isEnabled(first));
    auto& second = slot.emplace<Plain>();
    // The checks below prove something only if both views had the same address.
    ASSERT_EQ(static_cast<void*>(&first), static_cast<void*>(&second));
    EXPECT_FALSE(ViewFlexLayout::isEnabled(second));
    EXPECT_EQ(ViewFlexLayout::of(second).style().grow, 0);
    EXPECT_EQ(ViewFlexLayout::of(second).style().height.unit, Layout::FlexLength::Unit::automatic);
}

// A long column whose rows gain subviews deep down, a few rows or most of them between two passes:
// every row that changed places its new subview, and the rows that did not keep theirs.
TEST(ViewFlexLayout, ChangesDeepInALongColumnAreAllPlaced) {
    for (const std::size_t changedRows : {std::size_t{1}, std::size_t{3}, std::size_t{40}}) {
        SCOPED_TRACE(changedRows);
        auto root = UIView::make({0, 0, 200, 0});
        ViewFlexLayout::of(*root).direction(FlexDirection::column);
        std::vector<std::shared_ptr<UIView>> cells;
        for (int i = 0; i < 50; ++i) {
            auto row = UIView::make();
            auto cell = UIView::make();
            root->addSubview(row);
            row->addSubview(cell);
            ViewFlexLayout::of(*row).direction(FlexDirection::column);
            // The fixed height keeps each row at 10, and so the column at 500, even after a leaf
            // is added inside the cell.
            ViewFlexLayout::of(*cell).direction(FlexDirection::column).height(10);
            cells.push_back(cell);
        }
        ViewFlexLayout::layout(*root, FlexLayoutMode::adjustHeight);
        ASSERT_EQ(root->frame().size.height, 500);

        // Rows counted from the end, as an answer grows.
        std::vector<std::shared_ptr<UIView>> added;
        // Index 49 - k walks up from the last row. With 40 changed rows it stops at cells[10], so
        // cells[0] is an unchanged row in all three rounds.
        for (std::size_t k = 0; k < changedRows; ++k) {
            auto leaf = UIView::make();
            cells[49 - k]->addSubview(leaf);
            ViewFlexLayout::of(*leaf).height(5);
            added.push_back(leaf);
        }
        ViewFlexLayout::layout(*root, FlexLayoutMode::adjustHeight);
        for (const auto& leaf : added) EXPECT_EQ(leaf->frame(), (CGRect{0, 0, 200, 5}));
        EXPECT_EQ(root->frame().size.height, 500);
        EXPECT_EQ(cells[0]->frame(), (CGRect{0, 0, 200, 10}));
    }
}

}  // namespace ViewFlexLayoutTests
