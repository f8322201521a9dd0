/*
 * Checks flexbox layout by building small node trees, laying them out and comparing the sizes and
 * frames that come back. The helpers make trees from fixed-size boxes and from leaves with a
 * simple text model, so the expected numbers can be worked out by hand. A table holds single
 * layouts, each with its tree, container, direction and expected frames. The tests after it cover
 * what lasts between layouts, such as cached measurements, dirty marks and parent links. The last
 * test changes one tree step by step and compares it after each step with a tree built anew from
 * the same description.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/layout/FlexNode.hpp"

namespace Layout {
namespace {

using Node = std::shared_ptr<FlexNode>;

Node node() { return FlexNode::make(); }

Node sized(double width, double height) {
    Node n = node();
    n->size(width, height);
    return n;
}

// A text-like leaf: `length` points of text on 20-point lines, wrapped to the width it is offered.
FlexNode::MeasureFunction text(double length, int* calls = nullptr) {
    // The counter is captured as a pointer, so it must outlive the node that holds this function.
    return [length, calls](Size fitting) {
        if (calls) ++*calls;
        const double width = std::min(length, fitting.width);
        // 250 points offered 80 need ceil(3.125) = 4 lines, 80 high. The small subtraction keeps a
        // rounding error just above a whole number from adding a line, and a width of zero counts
        // as one line instead of dividing by zero.
        const double lines = width > 0 ? std::ceil(length / width - 1e-9) : 1;
        return Size{width, 20 * lines};
    };
}

Node textNode(double length, int* calls = nullptr) {
    Node n = node();
    n->setMeasureFunction(text(length, calls));
    return n;
}

// Returns the parent so that trees can be nested in one expression; children are added in list
// order, which is also their layout order.
Node with(Node parent, std::vector<Node> children) {
    for (auto& child : children) parent->addChild(child);
    return parent;
}

// Frames of every node below the root, depth first.
void collect(const FlexNode& parent, std::vector<Rect>& frames) {
    // A child comes before its own children, and the root is left out. Expected frames in the
    // table must be listed in this order.
    for (const auto& child : parent.children()) {
        frames.push_back(child->frame());
        collect(*child, frames);
    }
}

std::string show(const Rect& f) {
    return "(" + std::to_string(f.x) + ", " + std::to_string(f.y) + ", " + std::to_string(f.width) + ", " +
           std::to_string(f.height) + ")";
}

// One row of the table. The tree is given as a function, so it is built when the case runs. Frames
// are relative to the direct parent, not to the root.
struct Case {
    const char* name;
    std::function<Node()> build;
    FlexLayoutMode mode;
    // With adjustHeight the cases give a height of 0, because the height then comes from the
    // content.
    Size container;
    FlexLayoutDirection direction;
    Size rootSize;
    std::vector<Rect> frames;
};

constexpr auto fit = FlexLayoutMode::fitContainer;
constexpr auto adjustHeight = FlexLayoutMode::adjustHeight;
constexpr auto adjustWidth = FlexLayoutMode::adjustWidth;
constexpr auto ltr = FlexLayoutDirection::leftToRight;
constexpr auto rtl = FlexLayoutDirection::rightToLeft;

Node row() {
    Node n = node();
    n->direction(FlexDirection::row);
    return n;
}

// Three items of 60 leave 120 of a 300-wide row. Space between makes two gaps of 60, space around
// gives each item 20 on both sides, and space evenly makes four gaps of 30. At a width of 150 they
// overflow by 30, and space between then starts at 0 without negative gaps.
Node justified(FlexJustify justify) {
    Node root = row();
    root->justifyContent(justify);
    return with(root, {sized(60, 10), sized(60, 10), sized(60, 10)});
}

// The second item has no height, so it shows the difference between alignments: stretch makes it
// 100 high in a row of 100, while the others leave it at 0 and only move it.
Node aligned(FlexAlign align) {
    Node root = row();
    root->alignItems(align);
    Node fixed = sized(50, 40);
    Node free = node();
    free->width(30);
    return with(root, {fixed, free});
}

const std::vector<Case>& cases() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<Case> table = {
        {"column with padding and gap",
         [] {
             Node root = node();
             // Height: 16 + 20 + 12 + 30 + 12 + 40 + 16 = 146. The children have no width and
             // stretch to 300 - 32 = 268.
             root->padding(16).gap(12);
             Node a = node(), b = node(), c = node();
             a->height(20);
             b->height(30);
             c->height(40);
             return with(root, {a, b, c});
         },
         adjustHeight, {300, 0}, ltr, {300, 146},
         {{16, 16, 268, 20}, {16, 48, 268, 30}, {16, 90, 268, 40}}},
        {"row grows by factor",
         [] {
             Node a = sized(50, 10), b = node(), c = node();
             // The 250 points left beside the fixed item are split 1 to 2. Neither growing item
             // has a height, so both stretch to 50 while the first keeps its 10.
             b->grow(1);
             c->grow(2);
             return with(row(), {a, b, c});
         },
         fit, {300, 50}, ltr, {300, 50},
         {{0, 0, 50, 10}, {50, 0, 250.0 / 3, 50}, {50 + 250.0 / 3, 0, 500.0 / 3, 50}}},
        {"only shrinkable items shrink",
         [] {
             Node a = sized(150, 10), b = sized(150, 10);
             // The row overflows by 100 and the whole cut falls on this item, 150 to 50. The other
             // has no shrink factor and keeps its width.
             a->shrink(1);
             return with(row(), {a, b});
         },
         fit, {200, 10}, ltr, {200, 10}, {{0, 0, 50, 10}, {50, 0, 150, 10}}},
        {"shrink is weighted by basis",
         [] {
             Node a = sized(300, 10), b = sized(100, 10);
             // The overflow of 200 is divided by factor times basis, 300 to 100, so the items lose
             // 150 and 50 and not 100 each.
             a->shrink(1);
             b->shrink(1);
             return with(row(), {a, b});
         },
         fit, {200, 10}, ltr, {200, 10}, {{0, 0, 150, 10}, {150, 0, 50, 10}}},
        {"grow stops at max and gives the rest to the others",
         [] {
             Node a = node(), b = node();
             // An even split would give 150 each. This item stops at 50 and the 100 it cannot take
             // goes to the other, which ends at 250.
             a->grow(1).maxWidth(50);
             b->grow(1);
             return with(row(), {a, b});
         },
         fit, {300, 10}, ltr, {300, 10}, {{0, 0, 50, 10}, {50, 0, 250, 10}}},
        {"shrink stops at min",
         [] {
             Node a = sized(200, 10), b = sized(200, 10);
             // Each would lose 50, but this item may lose only 20 before it reaches 180, so the
             // other gives up 80 and ends at 120.
             a->shrink(1).minWidth(180);
             b->shrink(1);
             return with(row(), {a, b});
         },
         fit, {300, 10}, ltr, {300, 10}, {{0, 0, 180, 10}, {180, 0, 120, 10}}},
        {"row reverse",
         [] {
             Node root = node();
             // Items run leftwards from the inner right edge at 290: the first starts at 290 - 50
             // = 240, the second at 240 - 4 - 60 = 176.
             root->direction(FlexDirection::rowReverse).paddingLeft(5).paddingRight(10).columnGap(4);
             return with(root, {sized(50, 10), sized(60, 10)});
         },
         fit, {300, 10}, ltr, {300, 10}, {{240, 0, 50, 10}, {176, 0, 60, 10}}},
        {"row in right-to-left runs from the right, start padding on the right",
         [] {
             Node root = row();
             // Start means right here, so the first item begins at 300 - 10 - 50 = 240. The left
             // and end paddings both fall on the far side, which the items do not reach.
             root->paddingStart(10).paddingLeft(99).paddingEnd(2);
             return with(root, {sized(50, 10), sized(60, 10)});
         },
         fit, {300, 10}, rtl, {300, 10}, {{240, 0, 50, 10}, {180, 0, 60, 10}}},
        {"row reverse in right-to-left runs from the left",
         [] {
             Node root = node();
             // The two reversals cancel out, so the items run from the left in their own order.
             root->direction(FlexDirection::rowReverse);
             return with(root, {sized(50, 10), sized(60, 10)});
         },
         fit, {300, 10}, rtl, {300, 10}, {{0, 0, 50, 10}, {50, 0, 60, 10}}},
        {"column reverse",
         [] {
             Node root = node();
             // The first child sits at the bottom, 100 - 20 = 80, and the next above it at 80 - 5
             // - 30 = 45.
             root->direction(FlexDirection::columnReverse).gap(5);
             return with(root, {sized(10, 20), sized(10, 30)});
         },
         fit, {100, 100}, ltr, {100, 100}, {{0, 80, 10, 20}, {0, 45, 10, 30}}},
        {"column aligns to the right in right-to-left",
         [] {
             Node root = node();
             root->alignItems(FlexAlign::start);
             Node a = sized(40, 10);
             // The start margin also lies on the right: 100 - 6 - 40 = 54.
             a->marginStart(6);
             return with(root, {a});
         },
         fit, {100, 100}, rtl, {100, 100}, {{54, 0, 40, 10}}},
        {"justify center", [] { return justified(FlexJustify::center); }, fit, {300, 10}, ltr, {300, 10},
         {{60, 0, 60, 10}, {120, 0, 60, 10}, {180, 0, 60, 10}}},
        {"justify end", [] { return justified(FlexJustify::end); }, fit, {300, 10}, ltr, {300, 10},
         {{120, 0, 60, 10}, {180, 0, 60, 10}, {240, 0, 60, 10}}},
        {"justify space between", [] { return justified(FlexJustify::spaceBetween); }, fit, {300, 10}, ltr,
         {300, 10}, {{0, 0, 60, 10}, {120, 0, 60, 10}, {240, 0, 60, 10}}},
        {"justify space around", [] { return justified(FlexJustify::spaceAround); }, fit, {300, 10}, ltr,
         {300, 10}, {{20, 0, 60, 10}, {120, 0, 60, 10}, {220, 0, 60, 10}}},
        {"justify space evenly", [] { return justified(FlexJustify::spaceEvenly); }, fit, {300, 10}, ltr,
         {300, 10}, {{30, 0, 60, 10}, {120, 0, 60, 10}, {210, 0, 60, 10}}},
        {"space between with overflow packs at the start", [] { return justified(FlexJustify::spaceBetween); },
         fit, {150, 10}, ltr, {150, 10}, {{0, 0, 60, 10}, {60, 0, 60, 10}, {120, 0, 60, 10}}},
        {"align items stretch", [] { return aligned(FlexAlign::stretch); }, fit, {300, 100}, ltr, {300, 100},
         {{0, 0, 50, 40}, {50, 0, 30, 100}}},
        {"align items start", [] { return aligned(FlexAlign::start); }, fit, {300, 100}, ltr, {300, 100},
         {{0, 0, 50, 40}, {50, 0, 30, 0}}},
        {"align items center", [] { return aligned(FlexAlign::center); }, fit, {300, 100}, ltr, {300, 100},
         {{0, 30, 50, 40}, {50, 50, 30, 0}}},
        {"align items end", [] { return aligned(FlexAlign::end); }, fit, {300, 100}, ltr, {300, 100},
         {{0, 60, 50, 40}, {50, 100, 30, 0}}},
        {"align self overrides the parent",
         [] {
             Node root = row();
             root->alignItems(FlexAlign::center);
             Node a = sized(10, 20), b = sized(10, 20), c = node();
             b->alignSelf(FlexAlign::end);
             // Stretching fills the line less the margins, 60 - 10 = 50, and the left margin moves
             // the item from 20 to 25.
             c->width(10).alignSelf(FlexAlign::stretch).margin(5);
             return with(root, {a, b, c});
         },
         fit, {100, 60}, ltr, {100, 60}, {{0, 20, 10, 20}, {10, 40, 10, 20}, {25, 5, 10, 50}}},
        {"margins of a stretched column item",
         [] {
             Node a = node();
             // Margins add to the column: 5 + 20 + 7 puts the second item at 32. Side margins
             // narrow a stretched item, here to 200 - 30 = 170.
             a->height(20).marginTop(5).marginLeft(10).marginRight(20).marginBottom(7);
             Node b = node();
             b->height(10).marginHorizontal(3);
             return with(node(), {a, b});
         },
         adjustHeight, {200, 0}, ltr, {200, 42}, {{10, 5, 170, 20}, {3, 32, 194, 10}}},
        {"start and end margins follow the direction",
         [] {
             Node a = sized(50, 10);
             // From the right, 300 - 10 - 50 = 240 for this item; its end margin then lies to its
             // left, so the next one starts at 240 - 30 - 20 = 190.
             a->marginStart(10).marginEnd(30);
             return with(row(), {a, sized(20, 10)});
         },
         fit, {300, 10}, rtl, {300, 10}, {{240, 0, 50, 10}, {190, 0, 20, 10}}},
        {"percent sizes with min and max",
         [] {
             Node half = node(), capped = node(), floored = node();
             // Percentages refer to the parent's size on the same axis, and limits apply
             // afterwards: 150 is capped to 100, and 20 is raised to 20 percent of 300, which is
             // 60. The sum of 310 overflows, since no item may shrink.
             half->width(FlexLength::percent(50)).height(FlexLength::percent(10));
             capped->width(FlexLength::percent(50)).maxWidth(100);
             floored->width(20).minWidth(FlexLength::percent(20));
             return with(row(), {half, capped, floored});
         },
         fit, {300, 200}, ltr, {300, 200}, {{0, 0, 150, 20}, {150, 0, 100, 200}, {250, 0, 60, 200}}},
        {"percent of the padded inner size, cells wider than their share keep their minimum",
         [] {
             Node root = row();
             root->padding(0, 10, 0, 10);
             Node a = node(), b = node();
             // Half of the inner 280 is 140, raised here to the minimum of 200. The neighbour
             // still gets its full 140 and the row runs past the padding.
             a->width(FlexLength::percent(50)).minWidth(200);
             b->width(FlexLength::percent(50));
             return with(root, {a, b});
         },
         fit, {300, 10}, ltr, {300, 10}, {{10, 0, 200, 10}, {210, 0, 140, 10}}},
        {"display none takes no space and has a zero frame",
         [] {
             Node root = node();
             root->gap(10);
             Node gone = sized(50, 50);
             // The hidden node brings neither its margin nor a second gap: 10 + 10 + 10 = 30.
             gone->display(FlexDisplay::none).margin(8);
             return with(root, {sized(10, 10), gone, with(sized(10, 10), {sized(5, 5)})});
         },
         adjustHeight, {100, 0}, ltr, {100, 30},
         {{0, 0, 10, 10}, {0, 0, 0, 0}, {0, 20, 10, 10}, {0, 0, 5, 5}}},
        {"wrapping rows with row and column gaps",
         [] {
             Node root = row();
             // Three items and two gaps fill exactly 200, which still counts as fitting; the
             // fourth starts a new line at 20 + 5 = 25.
             root->wrap(FlexWrap::wrap).columnGap(10).rowGap(5);
             return with(root, {sized(60, 20), sized(60, 20), sized(60, 20), sized(60, 30), sized(60, 20)});
         },
         adjustHeight, {200, 0}, ltr, {200, 55},
         {{0, 0, 60, 20}, {70, 0, 60, 20}, {140, 0, 60, 20}, {0, 25, 60, 30}, {70, 25, 60, 20}}},
        {"wrapped lines centred, items stretched to their line",
         [] {
             Node root = row();
             root->wrap(FlexWrap::wrap).alignContent(FlexAlign::center);
             // This item is alone on the second line and has no height, so that line is 0 high.
             // The lines take 40 of 100 together, and centring starts them at 30.
             Node stretched = node();
             stretched->width(100);
             return with(root, {sized(100, 20), sized(100, 40), stretched});
         },
         fit, {200, 100}, ltr, {200, 100}, {{0, 30, 100, 20}, {100, 30, 100, 40}, {0, 70, 100, 0}}},
        {"wrap reverse stacks lines from the bottom",
         [] {
             Node root = row();
             // The first line lies at the bottom, 100 - 20 = 80, and the next one, 30 high, ends
             // where it begins.
             root->wrap(FlexWrap::wrapReverse).alignItems(FlexAlign::start);
             return with(root, {sized(100, 20), sized(100, 20), sized(100, 30)});
         },
         fit, {200, 100}, ltr, {200, 100}, {{0, 80, 100, 20}, {100, 80, 100, 20}, {0, 50, 100, 30}}},
        {"align content stretch shares the free space among lines",
         [] {
             Node root = row();
             root->wrap(FlexWrap::wrap).alignContent(FlexAlign::stretch);
             // The lines are 0 and 30 high by content. The free 70 is shared equally between them,
             // giving 35 and 65; an item with its own height keeps it.
             Node first = node(), a = node(), b = sized(100, 30);
             first->width(150);
             a->width(100);
             return with(root, {first, a, b});
         },
         fit, {200, 100}, ltr, {200, 100}, {{0, 0, 150, 35}, {0, 35, 100, 65}, {100, 35, 100, 30}}},
        {"measured text wraps to the column width",
         [] {
             Node root = node();
             // Padding leaves 80 for the text, so it is measured at that width: 4 lines, 80 high,
             // and 100 with the padding.
             root->padding(10);
             return with(root, {textNode(250)});
         },
         adjustHeight, {100, 0}, ltr, {100, 100}, {{10, 10, 80, 80}}},
        {"a shrinkable label beside an icon wraps at its shrunk width",
         [] {
             Node root = row();
             root->alignItems(FlexAlign::start).gap(4);
             Node label = textNode(250);
             // Icon and gap leave 200 - 24 = 176 for the label. Its height must belong to that
             // width: 250 / 176 gives two lines, 40 high.
             label->shrink(1);
             Node icon = sized(20, 20);
             icon->marginTop(3);
             return with(root, {label, icon});
         },
         adjustHeight, {200, 0}, ltr, {200, 40}, {{0, 0, 176, 40}, {180, 3, 20, 20}}},
        {"adjust width follows the content",
         [] {
             Node root = row();
             // The second argument is the left padding and the fourth the right, as the first
             // frame at x = 12 shows. The width adds up to 12 + 20 + 6 + 45 + 14 = 97.
             root->padding(0, 12, 0, 14).gap(6).alignItems(FlexAlign::center);
             return with(root, {sized(20, 20), textNode(45)});
         },
         adjustWidth, {1000, 30}, ltr, {97, 30}, {{12, 5, 20, 20}, {38, 5, 45, 20}}},
        {"the root's own width wins over the container",
         [] {
             Node root = node();
             // Half of 300 is 150, capped to 120, and the text wraps at that width into three
             // lines.
             root->width(FlexLength::percent(50)).maxWidth(120);
             return with(root, {textNode(250)});
         },
         adjustHeight, {300, 0}, ltr, {120, 60}, {{0, 0, 120, 60}}},
        {"a negative margin pulls an item up",
         [] {
             Node bar = node();
             // The bar starts at 20 - 6 = 14, and the root's height follows the pulled-up edge: 14
             // + 36 = 50.
             bar->height(36).marginTop(-6);
             return with(node(), {sized(10, 20), bar});
         },
         adjustHeight, {100, 0}, ltr, {100, 50}, {{0, 0, 10, 20}, {0, 14, 100, 36}}},
        {"the root's minimum height lets an item grow",
         [] {
             Node root = node();
             // The content needs 30 of the 100, so the growing item takes 70 and nothing is left
             // for the end justification to move.
             root->minHeight(100).justifyContent(FlexJustify::end);
             Node filler = node();
             filler->grow(1);
             return with(root, {sized(10, 20), filler, sized(10, 10)});
         },
         adjustHeight, {50, 0}, ltr, {50, 100}, {{0, 0, 10, 20}, {0, 20, 50, 70}, {0, 90, 10, 10}}},
        {"the root's maximum height cuts the content, items keep their sizes",
         [] {
             Node root = node();
             // The content is 40 high in 25, and centring spreads the overflow of 15 over both
             // ends, so the first item starts at -7.5.
             root->maxHeight(25).justifyContent(FlexJustify::center);
             return with(root, {sized(10, 20), sized(10, 20)});
         },
         adjustHeight, {50, 0}, ltr, {50, 25}, {{0, -7.5, 10, 20}, {0, 12.5, 10, 20}}},
        {"nested rows and columns",
         [] {
             // A row of a fixed column of bars and a growing wrapper with a text inside.
             Node bars = node();
             bars->alignItems(FlexAlign::center);
             Node top = sized(1, 3), icon = sized(15, 15), bottom = node();
             // With its margins the icon makes the column 16 wide, which leaves 300 - 16 - 8 = 276
             // for the wrapper.
             icon->margin(7.5, 0.5, 7.5, 0.5);
             // The wrapper sets the row's height, two text lines and padding, 40 + 12 = 52. The
             // column is stretched to that, and only then is there room for this bar to grow: 52 -
             // 33 = 19.
             bottom->width(1).grow(1);
             with(bars, {top, icon, bottom});
             Node wrapper = node();
             wrapper->grow(1).shrink(1).paddingTop(6).paddingBottom(6);
             with(wrapper, {textNode(500)});
             Node root = row();
             root->gap(8);
             return with(root, {bars, wrapper});
         },
         adjustHeight, {300, 0}, ltr, {300, 52},
         {{0, 0, 16, 52}, {7.5, 0, 1, 3}, {0.5, 10.5, 15, 15}, {7.5, 33, 1, 19}, {24, 0, 276, 52},
          {0, 6, 276, 40}}},
    };
    return table;
}

TEST(FlexLayoutTest, TableOfLayouts) {
    for (const Case& c : cases()) {
        // Adds the case name to failures reported within this pass of the loop.
        SCOPED_TRACE(c.name);
        Node root = c.build();
        const Size size = root->layout(c.mode, c.container, c.direction);
        // The tolerance is for values such as 250 / 3 that a double cannot hold exactly.
        EXPECT_NEAR(size.width, c.rootSize.width, 1e-9);
        EXPECT_NEAR(size.height, c.rootSize.height, 1e-9);
        std::vector<Rect> frames;
        collect(*root, frames);
        // The loop below indexes both lists, so their lengths must match. A mismatch ends the
        // whole test, including the cases after this one.
        ASSERT_EQ(frames.size(), c.frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Rect& actual = frames[i];
            const Rect& expected = c.frames[i];
            const bool same = std::fabs(actual.x - expected.x) < 1e-9 && std::fabs(actual.y - expected.y) < 1e-9 &&
                              std::fabs(actual.width - expected.width) < 1e-9 &&
                              std::fabs(actual.height - expected.height) < 1e-9;
            EXPECT_TRUE(same) << "node " << i << ": " << show(actual) << " expected " << show(expected);
        }
    }
}

TEST(FlexLayoutTest, MeasurementsAreCachedUntilANodeIsMarkedDirty) {
    // Declared before the nodes, whose measure functions hold pointers to these counters.
    int first = 0, second = 0, third = 0;
    Node a = textNode(250, &first), b = textNode(120, &second), c = textNode(90, &third);
    Node root = with(node(), {a, b, c});
    root->gap(4);

    // At a width of 100 the texts take 3, 2 and 1 lines.
    EXPECT_EQ(root->layout(adjustHeight, {100, 0}).height, 60 + 4 + 40 + 4 + 20);
    const int afterFirst[] = {first, second, third};
    // The count is not fixed to a number, as one layout may measure a leaf more than once. Later
    // checks compare against these recorded counts.
    EXPECT_GT(afterFirst[0], 0);
    EXPECT_FALSE(root->isDirty());

    root->layout(adjustHeight, {100, 0});
    EXPECT_EQ(first, afterFirst[0]);
    EXPECT_EQ(second, afterFirst[1]);
    EXPECT_EQ(third, afterFirst[2]);

    // Another width measures again; coming back is answered from the cache.
    EXPECT_EQ(root->layout(adjustHeight, {300, 0}).height, 20 + 4 + 20 + 4 + 20);
    const int afterSecond[] = {first, second, third};
    EXPECT_GT(afterSecond[0], afterFirst[0]);
    root->layout(adjustHeight, {100, 0});
    EXPECT_EQ(first, afterSecond[0]);
    // The cached sizes must also be placed again: this text was one line at 300 and is two lines
    // at 100.
    EXPECT_EQ(b->frame().height, 40);

    // Only the node marked dirty is measured again, and its new answer is used.
    b->setMeasureFunction(text(310, &second));
    // A new measure function marks its node dirty, and the mark reaches the root; without that the
    // root could answer from its old result.
    EXPECT_TRUE(root->isDirty());
    EXPECT_EQ(root->layout(adjustHeight, {100, 0}).height, 60 + 4 + 80 + 4 + 20);
    EXPECT_EQ(first, afterSecond[0]);
    EXPECT_EQ(third, afterSecond[2]);
    EXPECT_GT(second, afterSecond[1]);
    // The last text moves down although it was not measured again.
    EXPECT_EQ(c->frame().y, 60 + 4 + 80 + 4);

    // A setter given the value the node already has changes nothing.
    root->gap(4);
    a->display(FlexDisplay::flex);
    EXPECT_FALSE(root->isDirty());
    // The mark climbs to the ancestors and leaves siblings alone, which is what keeps their cached
    // answers usable.
    a->markDirty();
    EXPECT_TRUE(a->isDirty() && root->isDirty());
    EXPECT_FALSE(b->isDirty());
}

TEST(FlexLayoutTest, StyleChangesTakeEffectAtTheNextLayout) {
    Node a = sized(50, 20), b = sized(50, 20);
    Node root = with(node(), {a, b});
    root->layout(fit, {100, 100});
    EXPECT_EQ(b->frame(), (Rect{0, 20, 50, 20}));

    a->display(FlexDisplay::none);
    root->layout(fit, {100, 100});
    // A node hidden after a layout must not keep the frame it had before.
    EXPECT_EQ(a->frame(), Rect{});
    EXPECT_EQ(b->frame(), (Rect{0, 0, 50, 20}));

    a->display(FlexDisplay::flex).height(30).marginBottom(2);
    root->direction(FlexDirection::row).alignItems(FlexAlign::end);
    root->layout(fit, {100, 100});
    // Bottom alignment counts the margin: 100 - 2 - 30 = 68.
    EXPECT_EQ(a->frame(), (Rect{0, 68, 50, 30}));
    EXPECT_EQ(b->frame(), (Rect{50, 80, 50, 20}));
}

TEST(FlexLayoutTest, ANodeLeftOutOfTheLayoutIsNeitherMeasuredNorPlaced) {
    int calls = 0;
    Node group = with(row(), {sized(40, 30), sized(50, 30)});
    group->gap(12);
    Node label = textNode(80, &calls);
    Node root = with(row(), {label, group});
    root->layout(fit, {300, 30});
    EXPECT_EQ(group->frame(), (Rect{80, 0, 102, 30}));

    // The node stays a child of the root, but its parent's layout passes over it. It can then be
    // laid out as a root of its own, which puts its frame at the origin.
    group->includedInLayout(false);
    group->layout(adjustWidth, {300, 30});
    const Rect own = group->frame();
    EXPECT_EQ(own, (Rect{0, 0, 102, 30}));
    root->justifyContent(FlexJustify::end);
    root->layout(fit, {300, 30});
    // The label is placed as if alone, 300 - 80 = 220, with no room kept for the group.
    EXPECT_EQ(label->frame(), (Rect{220, 0, 80, 30}));
    EXPECT_EQ(group->frame(), own);

    // With every child left out, the container is measured like a leaf.
    label->includedInLayout(false);
    root->setMeasureFunction([](Size) { return Size{7, 9}; });
    EXPECT_EQ(root->sizeThatFits({300, 300}), (Size{7, 9}));
}

TEST(FlexLayoutTest, SizeThatFitsTreatsTheSizeAsALimit) {
    Node root = node();
    root->padding(10);
    root->addChild(textNode(250));
    EXPECT_EQ(root->sizeThatFits({100, INFINITY}), (Size{100, 100}));
    // The root takes only what it needs: 250 of text plus 20 of padding, well below the limit of
    // 1000. An infinite height sets no limit on that axis.
    EXPECT_EQ(root->sizeThatFits({1000, INFINITY}), (Size{270, 40}));
    // The minimum raises the 270 from the step above to 300.
    root->minWidth(300);
    EXPECT_EQ(root->sizeThatFits({1000, INFINITY}), (Size{300, 40}));
    // Nothing was placed.
    EXPECT_EQ(root->children().front()->frame(), Rect{});
}

TEST(FlexLayoutTest, TreeChangesKeepOneParentAndOrder) {
    Node a = node(), b = node(), c = node();
    Node first = with(node(), {a, b, c});
    // Adding a child the node already holds moves it, so the count stays at three.
    first->addChild(a);  // moves to the end
    ASSERT_EQ(first->children().size(), 3u);
    EXPECT_EQ(first->children().back(), a);

    Node second = node();
    // Inserting into another parent takes the node out of its old one, so no node is ever listed
    // under two parents here.
    second->insertChild(b, 0);
    EXPECT_EQ(b->parent(), second.get());
    EXPECT_EQ(first->children().size(), 2u);
    // The first parent holds c and a at this point, so index 1 puts the node between them.
    first->insertChild(b, 1);
    EXPECT_EQ(first->children()[1], b);
    EXPECT_TRUE(second->children().empty());

    // The request is ignored and the tree stays as it was; a cycle would make walks such as
    // collect endless.
    a->addChild(first);  // a node cannot hold its ancestor
    EXPECT_TRUE(a->children().empty());
    first->addChild(first);
    EXPECT_EQ(first->children().size(), 3u);

    c->removeFromParent();
    EXPECT_EQ(c->parent(), nullptr);
    first->removeAllChildren();
    EXPECT_EQ(a->parent(), nullptr);

    Node orphan = node();
    {
        Node temporary = node();
        // The child outlives its parent here because the test holds its own reference. The parent
        // must clear the child's link when it is destroyed, or the link would dangle.
        temporary->addChild(orphan);
    }
    EXPECT_EQ(orphan->parent(), nullptr);
}

TEST(FlexLayoutTest, NumbersThatAreNotFiniteAreIgnored) {
    Node a = node(), b = sized(10, 10);
    // Each setter drops a value that is not finite and keeps the earlier setting, so width stays
    // automatic and the margin unset.
    a->width(NAN).height(INFINITY).grow(NAN).shrink(-INFINITY).marginLeft(NAN).padding(INFINITY);
    Node root = with(row(), {a, b});
    // Start alignment keeps the first node from being stretched, so its frame can be checked as
    // zero.
    root->gap(NAN).alignItems(FlexAlign::start);
    EXPECT_TRUE(a->style().width.isAutomatic());
    EXPECT_FALSE(a->style().margin.left.has_value());
    root->layout(fit, {100, 100});
    EXPECT_EQ(a->frame(), Rect{});
    EXPECT_EQ(b->frame(), (Rect{0, 0, 10, 10}));
}

TEST(FlexLayoutTest, BadMeasurementsCountAsZero) {
    Node leaf = node();
    // Both the NaN and the negative height must become 0. A NaN let through would spread into the
    // sums for the parent's size.
    leaf->setMeasureFunction([](Size) { return Size{NAN, -5}; });
    Node root = with(node(), {leaf});
    root->alignItems(FlexAlign::start);
    EXPECT_EQ(root->layout(adjustHeight, {100, 0}), (Size{100, 0}));
    EXPECT_EQ(leaf->frame(), Rect{});
}

// A column of varied children, described so that the same tree can be built afresh.
struct ChildSpec {
    int kind = 0;  // 0 fixed height, 1 text, 2 nested row of two texts, 3 nested column of two fixed
    double size = 20;
    double marginTop = 0, marginBottom = 0, marginLeft = 0;
    bool hidden = false;
    bool grows = false;
    bool percentHeight = false;
    FlexAlign align = FlexAlign::automatic;
};

Node buildChild(const ChildSpec& spec) {
    Node n = node();
    switch (spec.kind) {
        case 0:
            n->height(spec.size);
            break;
        case 1:
            n->setMeasureFunction(text(spec.size * 7));
            break;
        case 2:
            n->direction(FlexDirection::row).gap(3);
            n->addChild(textNode(spec.size * 3));
            n->addChild(textNode(spec.size * 5));
            // Only the second text may shrink, so an overflow is taken from it alone and can
            // change its number of lines.
            n->children()[1]->shrink(1);
            break;
        default:
            n->addChild(sized(10, spec.size));
            n->addChild(sized(20, spec.size / 2));
            break;
    }
    n->marginTop(spec.marginTop).marginBottom(spec.marginBottom).marginLeft(spec.marginLeft);
    if (spec.hidden) n->display(FlexDisplay::none);
    if (spec.grows) n->grow(1);
    // Comes after the switch because it replaces the fixed height set there.
    if (spec.percentHeight) n->height(FlexLength::percent(10));
    n->alignSelf(spec.align);
    return n;
}

// Both trees are walked in the same order, so frames with equal indexes belong to matching nodes.
void collectAll(const FlexNode& parent, std::vector<Rect>& frames) {
    for (const auto& child : parent.children()) {
        frames.push_back(child->frame());
        collectAll(*child, frames);
    }
}

TEST(FlexLayoutTest, AColumnLaidOutAgainAfterChangesGivesTheFramesOfAFreshLayout) {
    // A fixed seed repeats the same sequence on each run, so the round and step in a failure
    // message can be found again.
    unsigned seed = 12345;
    const auto random = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        // Drops the low bits, which repeat after short periods in a generator of this kind. The
        // result lies between 0 and bound - 1, so bound must not be 0.
        return (seed >> 8) % bound;
    };
    const auto randomSpec = [&] {
        ChildSpec spec;
        spec.kind = static_cast<int>(random(4));
        spec.size = 5 + random(60) + random(4) * 0.25;
        spec.marginTop = random(3) == 0 ? random(9) * 0.5 : 0;
        spec.marginBottom = random(3) == 0 ? random(9) : 0;
        spec.marginLeft = random(4) == 0 ? 7 : 0;
        spec.hidden = random(12) == 0;
        spec.grows = random(25) == 0;
        spec.percentHeight = spec.kind == 0 && random(25) == 0;
        const FlexAlign aligns[] = {FlexAlign::automatic, FlexAlign::start, FlexAlign::center,
                                    FlexAlign::end};
        spec.align = aligns[random(4)];
        return spec;
    };
    int continued = 0;
    for (int round = 0; round < 60; ++round) {
        // The three settings change at different rates and so meet in many combinations; round 11,
        // for one, is right to left, fits the container and has a gap.
        const bool rightToLeft = round % 3 == 2;
        const FlexLayoutMode mode = round % 4 == 3 ? fit : adjustHeight;
        const double gap = round % 2 ? 4.5 : 0;
        std::vector<ChildSpec> specs;
        for (int i = 0, n = 2 + static_cast<int>(random(30)); i < n; ++i) specs.push_back(randomSpec());
        Node live = node();
        live->padding(3.25).gap(gap);
        std::vector<Node> liveChildren;
        for (const auto& spec : specs) liveChildren.push_back(buildChild(spec));
        for (const auto& child : liveChildren) live->addChild(child);
        const Size container{200 + random(3) * 0.5, 900};
        const auto direction = rightToLeft ? rtl : ltr;
        // Gives the live tree a finished layout, so that the first change already has earlier
        // results to build on.
        live->layout(mode, container, direction);
        for (int step = 0; step < 25; ++step) {
            // Changes mostly near the end, as a streamed answer makes them.
            const std::size_t at =
                specs.empty() ? 0 : specs.size() - 1 - std::min<std::size_t>(random(4), specs.size() - 1);
            // Each case must make the same change to specs, liveChildren and the live tree, since
            // the comparison below relies on the three agreeing. With ten children the chosen
            // index lies between 6 and 9.
            switch (random(6)) {
                case 0:
                case 1: {  // the child measures differently
                    if (specs.empty()) break;
                    specs[at].size += 1 + random(30);
                    auto rebuilt = buildChild(specs[at]);
                    // Removing first shifts the later children down by one, so inserting at the
                    // same index restores the order.
                    live->removeChild(*liveChildren[at]);
                    live->insertChild(rebuilt, at);
                    liveChildren[at] = rebuilt;
                    break;
                }
                case 2: {  // a text leaf grows in place
                    // For other kinds nothing changes, and the step checks that repeating a layout
                    // gives the same frames.
                    if (specs.empty() || specs[at].kind != 1) break;
                    specs[at].size += 3;
                    liveChildren[at]->setMeasureFunction(text(specs[at].size * 7));
                    break;
                }
                case 3: {  // a child is appended
                    specs.push_back(randomSpec());
                    liveChildren.push_back(buildChild(specs.back()));
                    live->addChild(liveChildren.back());
                    break;
                }
                case 4: {  // the last children are replaced at once
                    std::vector<Node> children(liveChildren.begin(), liveChildren.end());
                    // With more than three children the last two give way to one new child; a
                    // shorter list only gains one. Most nodes in a long list are the ones already
                    // held, so setChildren is tested with nodes that stay.
                    const std::size_t keep = specs.size() > 3 ? specs.size() - 2 : specs.size();
                    specs.resize(keep);
                    children.resize(keep);
                    specs.push_back(randomSpec());
                    children.push_back(buildChild(specs.back()));
                    live->setChildren(children);
                    liveChildren = children;
                    break;
                }
                default: {  // a child is shown or hidden
                    if (specs.empty()) break;
                    specs[at].hidden = !specs[at].hidden;
                    liveChildren[at]->display(specs[at].hidden ? FlexDisplay::none : FlexDisplay::flex);
                    break;
                }
            }
            const Size liveSize = live->layout(mode, container, direction);
            // Counts the layouts that report a first placed child after index 0, which means that
            // the children before it were not placed again.
            if (live->firstPlacedChild() > 0) ++continued;

            // Built from the descriptions alone, so nothing remembered from earlier steps can
            // affect the expected result.
            Node fresh = node();
            fresh->padding(3.25).gap(gap);
            for (const auto& spec : specs) fresh->addChild(buildChild(spec));
            const Size freshSize = fresh->layout(mode, container, direction);
            // Compared without a tolerance, unlike the table above: reusing earlier results must
            // not shift a frame even by a rounding error.
            ASSERT_EQ(liveSize, freshSize) << "round " << round << ", step " << step;
            std::vector<Rect> liveFrames, freshFrames;
            collectAll(*live, liveFrames);
            collectAll(*fresh, freshFrames);
            ASSERT_EQ(liveFrames.size(), freshFrames.size());
            for (std::size_t i = 0; i < liveFrames.size(); ++i)
                ASSERT_EQ(liveFrames[i], freshFrames[i])
                    << "round " << round << ", step " << step << ", frame " << i << ": "
                    << show(liveFrames[i]) << " instead of " << show(freshFrames[i]);
        }
    }
    // Most layouts went on from the unchanged children.
    EXPECT_GT(continued, 600);
}

}  // namespace
}  // namespace Layout
