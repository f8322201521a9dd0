/*
 * Checks paths that lead from a node down to a descendant, and the path type as a collection.
 * childThrough takes one step per element: a child index and, if given, the kind that child must
 * have. A step that points outside the children or meets another kind makes the whole walk return
 * null, whereas subscripting the path itself out of range ends the program.
 */
#include "TreeFixtures.hpp"

#include <gtest/gtest.h>

namespace TypedChildIndexPathTests {
using namespace TreeFixtures;

namespace {
BlockQuote quoteOf(std::vector<RawMarkupPtr> children) {
    return *BlockQuote::fromRaw(raw(RawMarkupData::blockQuote{}, std::nullopt, std::move(children)));
}
// Matches a node whose first child is a paragraph that itself starts with a text.
const TypedChildIndexPath asideTag{{0, Paragraph::kind}, {0, Text::kind}};
}  // namespace

TEST(TypedChildIndexPath, FollowsTypedSteps) {
    auto found = quoteOf({paragraph({text("Note: x")})}).childThrough(asideTag);
    ASSERT_TRUE(found);
    EXPECT_EQ(as<Text>(found).string(), "Note: x");
    // Pre-order numbers: the quote is 0, the paragraph 1, the text 2. The quote was a temporary,
    // yet the found node can still name its parent.
    EXPECT_EQ(found->identifier().childId, 2);
    EXPECT_EQ(found->parent()->markupKind(), RawMarkupKind::paragraph);

    // An emphasis stands where the text is expected. The walk does not look deeper for a match,
    // although there is a text inside.
    EXPECT_FALSE(quoteOf({paragraph({raw(RawMarkupData::emphasis{}, std::nullopt, {text("x")})})})
                     .childThrough(asideTag));
    EXPECT_FALSE(quoteOf({raw(RawMarkupData::unorderedList{})}).childThrough(asideTag));
    EXPECT_FALSE(quoteOf({}).childThrough(asideTag));
}

TEST(TypedChildIndexPath, UntypedStepsAndBounds) {
    auto doc = twoParagraphs();
    // A path without steps ends where it starts, at the node itself.
    EXPECT_TRUE(doc.childThrough(TypedChildIndexPath{})->isSameNode(doc));
    EXPECT_EQ(as<Text>(doc.childThrough({1, 0})).string(), "b");
    std::vector<int> plain{1, 0};
    EXPECT_EQ(as<Text>(doc.childThrough(plain)).string(), "b");
    EXPECT_EQ(doc.childThrough({2}), nullptr);  // equal to the child count
    EXPECT_EQ(doc.childThrough({7}), nullptr);  // beyond it
    // The second step reaches a text, which has no children for a third.
    EXPECT_EQ(doc.childThrough({0, 0, 0}), nullptr);
    EXPECT_TRUE(doc.childThrough(TypedChildIndexPath{{0, std::nullopt}, {0, std::nullopt}}));
    // Child 0 exists but is a paragraph, so the kind alone makes the step fail.
    EXPECT_FALSE(doc.childThrough(TypedChildIndexPath{{0, Heading::kind}}));
}

TEST(TypedChildIndexPath, IsARandomAccessCollection) {
    TypedChildIndexPath path{{0, Paragraph::kind}, {2, std::nullopt}, {1, Text::kind}};
    EXPECT_EQ(path.count(), 3);
    EXPECT_FALSE(path.isEmpty());
    EXPECT_TRUE(TypedChildIndexPath().isEmpty());
    EXPECT_EQ(path[1].index, 2);
    EXPECT_EQ(path[2].expectedType, Text::kind);
    EXPECT_EQ(path.indexAfter(0), 1);
    EXPECT_EQ(path.indexBefore(2), 1);
    EXPECT_EQ(path.distance(0, path.endIndex()), 3);
    EXPECT_EQ(path.indexOffsetBy(0, 2, 1), std::nullopt);  // the limit lies on the way
    EXPECT_EQ(path.indexOffsetBy(0, 2, 2), 2);             // the limit is the target
    EXPECT_EQ(path.indexOffsetBy(0, 2, 0), std::nullopt);  // the limit is the start
    // Going back from 3 to 1 passes the limit 2, so there is no result. The limit 0 on the next
    // line lies beyond the target and does not interfere.
    EXPECT_EQ(path.indexOffsetBy(3, -2, 2), std::nullopt);
    EXPECT_EQ(path.indexOffsetBy(3, -2, 0), 1);
    std::vector<int64_t> indices;
    for (const auto& element : path) indices.push_back(element.index);
    EXPECT_EQ(indices, (std::vector<int64_t>{0, 2, 1}));
}

TEST(TypedChildIndexPathDeathTest, ReadingOutsideStops) {
    TypedChildIndexPath path{{0, std::nullopt}};
    EXPECT_DEATH((void)path[1], "Index out of range");
}

}  // namespace TypedChildIndexPathTests
