/*
 * Tests the raw nodes beneath the markup wrappers: their counts, equality, replacement of
 * children, ranges, text forms and borrowed child lists. Nodes are held by shared pointers and can
 * stand under several parents, so some checks compare addresses with get() to show that a node was
 * reused and not copied. Equality comes in two forms here: payloads are compared with ==, whole
 * subtrees with isStructurallyEqual.
 */
#include "TreeFixtures.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace RawMarkupTests {
using namespace TreeFixtures;

TEST(RawMarkup, CountsChildrenAndSubtrees) {
    auto leaf = text("x");
    EXPECT_EQ(leaf->childCount(), 0);
    // A subtree count includes the node itself: 1 for a leaf, 1 + 1 + 1 = 3 for the paragraph, and
    // 1 + 3 = 4 for the document around it.
    EXPECT_EQ(leaf->subtreeCount(), 1);
    auto para = paragraph({text("a"), text("b")});
    EXPECT_EQ(para->childCount(), 2);
    EXPECT_EQ(para->subtreeCount(), 3);
    auto doc = raw(RawMarkupData::document{}, std::nullopt, {para});
    EXPECT_EQ(doc->subtreeCount(), 4);
    EXPECT_EQ(doc->child(0).get(), para.get());  // shared, not copied
    EXPECT_EQ(doc->children().size(), 1u);
}

TEST(RawMarkup, KindEqualityComparesEveryPayloadField) {
    struct Case {
        RawMarkupData a, b;
        bool equal;
    };
    // The unequal pairs of one kind differ in as little as possible, so a field left out of the
    // comparison shows up. The swapped spans 1, 2 and 2, 1 also catch a comparison that mixes up
    // the two fields.
    const Case cases[] = {
        {RawMarkupData::codeBlock{"x", "json", true}, RawMarkupData::codeBlock{"x", "json", false}, false},
        {RawMarkupData::codeBlock{"x", std::nullopt, true}, RawMarkupData::codeBlock{"x", std::nullopt, true},
         true},
        {RawMarkupData::vantorelMermaid{"g", 0, true}, RawMarkupData::vantorelMermaid{"g", 1, true}, false},
        {RawMarkupData::listItem{std::nullopt}, RawMarkupData::listItem{Checkbox::unchecked}, false},
        {RawMarkupData::table{{TableColumnAlignment::left, std::nullopt}},
         RawMarkupData::table{{TableColumnAlignment::left, std::nullopt}}, true},
        {RawMarkupData::table{{TableColumnAlignment::left}},
         RawMarkupData::table{{TableColumnAlignment::right}}, false},
        {RawMarkupData::blockDirective{"Note", SourceLocation(1, 1), {}},
         RawMarkupData::blockDirective{"Note", std::nullopt, {}}, false},
        {RawMarkupData::strong{}, RawMarkupData::strong{}, true},
        {RawMarkupData::strong{}, RawMarkupData::emphasis{}, false},
        {RawMarkupData::tableCell{1, 2}, RawMarkupData::tableCell{2, 1}, false},
    };
    // The descriptions are printed on failure because the loop gives no other hint of which pair
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.description() << " vs " << c.b.description();
}

TEST(RawMarkup, StructuralEqualityIgnoresRanges) {
    auto first = paragraph({text("a", range(1, 1, 1, 2))}, range(1, 1, 1, 2));
    auto second = paragraph({text("a", range(9, 3, 9, 4))}, range(9, 3, 9, 4));
    EXPECT_TRUE(first->isStructurallyEqual(*second));
    EXPECT_TRUE(first->isStructurallyEqual(*first));
    // The unequal trees differ in turn by a child's payload, by the number of children, and by
    // depth: the last one has the same text "a", but inside a strong node.
    EXPECT_FALSE(first->isStructurallyEqual(*paragraph({text("b")})));
    EXPECT_FALSE(first->isStructurallyEqual(*paragraph({text("a"), text("a")})));
    EXPECT_FALSE(
        first->isStructurallyEqual(*paragraph({raw(RawMarkupData::strong{}, std::nullopt, {text("a")})})));
}

TEST(RawMarkup, ReplacingChildTakesOrKeepsRanges) {
    auto original =
        paragraph({text("a", range(1, 1, 1, 2)), text("b", range(1, 2, 1, 3))}, range(1, 1, 1, 3));
    // With false the parent takes the new child's range, and this child has none, so the parent
    // loses its own. The other child is the same node as before, not a copy.
    auto replaced = original->replacingChild(1, text("ccc"), false);
    EXPECT_FALSE(replaced->parsedRange());
    EXPECT_EQ(replaced->subtreeCount(), 3);
    EXPECT_EQ(replaced->child(0).get(), original->child(0).get());
    EXPECT_EQ(std::get<RawMarkupData::text>(replaced->child(1)->data().value).string, "ccc");
    // With true the parent keeps 1:1-1:3 even though the new child has no range.
    auto kept = original->replacingChild(1, text("ccc"), true);
    EXPECT_EQ(kept->parsedRange(), range(1, 1, 1, 3));
    // The parent's range becomes exactly that of the new child, 5:1-5:2; it is not merged with the
    // sibling's 1:2-1:3.
    auto taken = original->replacingChild(0, text("z", range(5, 1, 5, 2)), false);
    EXPECT_EQ(taken->parsedRange(), range(5, 1, 5, 2));
    // The original is untouched.
    EXPECT_EQ(std::get<RawMarkupData::text>(original->child(1)->data().value).string, "b");
    EXPECT_EQ(original->parsedRange(), range(1, 1, 1, 3));
}

TEST(RawMarkup, SpanningRangeLooksAtBothEnds) {
    std::vector<RawMarkupPtr> none;
    EXPECT_FALSE(RawMarkup::spanningRange(none));
    std::vector<RawMarkupPtr> one{text("a", range(2, 3, 2, 9))};
    EXPECT_EQ(RawMarkup::spanningRange(one), range(2, 3, 2, 9));
    // A range at one end is not enough: without an upper bound from the last node there is no
    // result.
    std::vector<RawMarkupPtr> lastMissing{text("a", range(1, 1, 1, 2)), text("b")};
    EXPECT_FALSE(RawMarkup::spanningRange(lastMissing));
    // Nodes between the ends are not consulted. The result runs from the first node's start, 1:1,
    // to the last node's end, 5:3.
    std::vector<RawMarkupPtr> middleMissing{text("a", range(1, 1, 1, 2)), text("b"),
                                            text("c", range(4, 1, 5, 3))};
    EXPECT_EQ(RawMarkup::spanningRange(middleMissing), range(1, 1, 5, 3));
    // The first node starts at 4:1 and the last ends at 1:2. A SourceRange with such bounds would
    // stop the process, so the result must be empty instead.
    std::vector<RawMarkupPtr> outOfOrder{text("a", range(4, 1, 4, 2)), text("b", range(1, 1, 1, 2))};
    EXPECT_FALSE(RawMarkup::spanningRange(outOfOrder));
}

TEST(RawMarkup, ErrorAndKindTextForms) {
    // A failed wrap is returned as an error value. Its text describes the raw node with its
    // payload, if any, and names the wrapper that was asked for.
    auto error = Heading::fromRaw(paragraph({})).error();
    EXPECT_EQ(error.errorDescription(), "Can't wrap a paragraph in a Heading");
    EXPECT_EQ(RawMarkupData(RawMarkupData::heading{2}).description(), "heading(level: 2)");
    EXPECT_EQ(RawMarkupData(RawMarkupData::codeBlock{"x", std::nullopt, false}).description(),
              "codeBlock(code: \"x\", language: nil, closed: false)");
    EXPECT_EQ(Table::Cell::fromRaw(text("t")).error().errorDescription(),
              "Can't wrap a text(\"t\") in a Cell");
}

// One raw node may stand twice in a tree, so a few nodes can count very many: each level holds its child
// twice.
TEST(RawMarkupDeathTest, ATreeTooLargeForItsCountsStops) {
    // Each level turns a count c into 2c + 1, so n levels above the single text give 2^(n+1) - 1.
    // Level 30 gives 2147483647, the largest int32_t, and level 31 no longer fits. Only one new
    // node is made per level, so the test needs little memory.
    auto doubled = [](int levels) {
        MarkupPtr node = Text("x").boxed();
        for (int i = 0; i < levels; ++i) node = Strong(node, node).boxed();
        return node;
    };
    EXPECT_EQ(doubled(30)->subtreeCount(), std::numeric_limits<int32_t>::max());
    EXPECT_DEATH((void)doubled(31), "overflows the tree's counters");
}

TEST(RawMarkup, LentChildrenLiveAsLongAsTheLenderAndCountLikeOwnOnes) {
    auto lender = std::make_shared<std::vector<RawMarkupPtr>>();
    lender->push_back(paragraph({text("a"), text("b")}));
    lender->push_back(text("c"));
    const RawMarkup* firstLent = lender->front().get();
    std::vector<RawMarkupPtr> own = {paragraph({text("d")})};
    // The caller supplies the subtree count of the lent children, here 3 + 1 = 4. With 2 for the
    // own paragraph and 1 for the document the total is 7, as in the plain tree. Lent children
    // come first, so the own paragraph has index 2.
    auto lending =
        RawMarkup::makeLending(RawMarkupData::document{}, range(1, 1, 5, 2), *lender,
                               (*lender)[0]->subtreeCount() + (*lender)[1]->subtreeCount(), lender, own);
    std::vector<RawMarkupPtr> all = {(*lender)[0], (*lender)[1], own[0]};
    auto plain = raw(RawMarkupData::document{}, range(1, 1, 5, 2), all);
    EXPECT_TRUE(lending->isStructurallyEqual(*plain));
    EXPECT_EQ(lending->subtreeCount(), plain->subtreeCount());
    EXPECT_EQ(lending->parsedRange(), plain->parsedRange());
    EXPECT_EQ(lending->child(0).get(), firstLent);
    // The node keeps the lender and the lender its nodes: everything else may go.
    all.clear();
    // The plain tree refers to the same nodes. If it stayed, it would keep them alive and the
    // checks below would pass even if the lending node did not hold the lender.
    plain.reset();
    own.clear();
    lender.reset();
    EXPECT_EQ(lending->child(0)->child(1)->data(), RawMarkupData(RawMarkupData::text{"b"}));
    EXPECT_EQ(lending->child(2)->child(0)->data(), RawMarkupData(RawMarkupData::text{"d"}));
    // A reference taken out of the node counts like any other and outlives the node.
    RawMarkupPtr kept = lending->child(1);
    lending.reset();
    EXPECT_EQ(kept->data(), RawMarkupData(RawMarkupData::text{"c"}));
}

}  // namespace RawMarkupTests
