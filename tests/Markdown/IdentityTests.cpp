/*
 * Pins down how a node in a markup tree is identified: a root id that names the tree and a child
 * id that is its pre-order position there. The trees come from the shared fixtures, mainly
 * twoParagraphs, whose five nodes carry child ids 0 to 4. Later tests write into a tree and check
 * that the result has a new root id while the old tree still reads as before. Root ids come from
 * one counter for the whole process, so they are compared with each other, and their exact values
 * only in a child process.
 */
#include "TreeFixtures.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace IdentityTests {
using namespace TreeFixtures;

namespace {
// The parameter is generic because both the forward child list and ReversedMarkupChildren are
// passed in.
std::vector<int64_t> idsOf(const auto& children) {
    std::vector<int64_t> ids;
    for (const auto& child : children) ids.push_back(child->identifier().childId);
    return ids;
}
std::vector<int64_t> indicesOf(const auto& children) {
    std::vector<int64_t> indices;
    for (const auto& child : children) indices.push_back(child->indexInParent());
    return indices;
}

// Pre-order child ids of the whole tree, as read through the node protocol.
void collectPreOrder(const MarkupPtr& node, std::vector<int64_t>& ids) {
    ids.push_back(node->identifier().childId);
    for (const auto& child : node->children()) collectPreOrder(child, ids);
}
}  // namespace

// Checked in a fresh process: the root-id counter is process-wide.
TEST(MarkupIdentityDeathTest, FirstTreesOfAProcessHaveRootIdsOneAndTwo) {
    // The threadsafe style starts the test binary again for the child, so the counter begins
    // afresh. A plain fork would inherit whatever earlier tests had already counted.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed expectation inside the child would not reach the parent, so the exit code carries
    // the result: 0 when both ids match, 1 otherwise.
    EXPECT_EXIT(
        {
            Text first("a");
            auto doc = twoParagraphs();  // built from raw nodes, so one root id for the whole tree
            std::exit(first.identifier().rootId == 1 && doc.identifier().rootId == 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MarkupIdentity, ChildAtNumbersChildrenAsIterationDoes) {
    // Subtrees of different sizes, so that counting from either end is tested.
    std::vector<RawMarkupPtr> blocks;
    // The paragraphs hold 1, 2, 3, 4, 1, 2, 3, 4 and 1 texts, so their child ids are 1, 3, 6, 10,
    // 15, 17, 20, 24 and 29. A lookup that added a fixed step per sibling would miss them.
    for (int i = 0; i < 9; ++i) {
        std::vector<RawMarkupPtr> texts;
        for (int k = 0; k <= i % 4; ++k) texts.push_back(text(std::to_string(k)));
        blocks.push_back(paragraph(texts));
    }
    auto doc = document(blocks);
    auto iterated = idsOf(doc.children());
    for (int64_t i = 0; i < doc.childCount(); ++i) {
        EXPECT_EQ(doc.childAt(i)->identifier().childId, iterated[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(doc.childAt(i)->indexInParent(), i);
    }
    // Index 8 gives 8 % 4 = 0, hence a single text, whose id directly follows its paragraph's: 29,
    // then 30.
    auto last = doc.childAt(8);
    EXPECT_EQ(idsOf(last->children()), (std::vector<int64_t>{last->identifier().childId + 1}));
}

TEST(MarkupIdentity, ConstructedNodesAreRoots) {
    Text first("a");
    Document second(Paragraph(Text("x"), Text("y")), Paragraph());
    // The children given to the document took root ids of their own before it.
    EXPECT_EQ(first.identifier().childId, 0);
    // Compared with greater-than because two texts and two paragraphs are constructed between
    // these roots.
    EXPECT_GT(second.identifier().rootId, first.identifier().rootId);
    EXPECT_EQ(second.identifier().childId, 0);
    // A root has no siblings, and its index reads 0 rather than failing.
    EXPECT_EQ(second.indexInParent(), 0);
    EXPECT_FALSE(second.parent());
}

TEST(MarkupIdentity, ChildIdsNumberTheTreeInPreOrder) {
    auto doc = twoParagraphs();
    // The first paragraph takes id 1 and its text 2, so the second paragraph starts at 3.
    EXPECT_EQ(idsOf(doc.children()), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(indicesOf(doc.children()), (std::vector<int64_t>{0, 1}));
    // Walking backwards must give each child the id and index it has going forwards, not number
    // them anew from the end.
    EXPECT_EQ(idsOf(ReversedMarkupChildren(doc)), (std::vector<int64_t>{3, 1}));
    EXPECT_EQ(indicesOf(ReversedMarkupChildren(doc)), (std::vector<int64_t>{1, 0}));
    EXPECT_EQ(doc.childAt(1)->identifier().childId, 3);
    // An index equal to the child count yields null; a negative one ends the process, as the last
    // test shows.
    EXPECT_EQ(doc.childAt(2), nullptr);

    std::vector<int64_t> ids;
    collectPreOrder(doc.boxed(), ids);
    EXPECT_EQ(ids, (std::vector<int64_t>{0, 1, 2, 3, 4}));

    // A nested tree: ids keep counting whole subtrees of earlier siblings.
    auto nested =
        document({paragraph({text("a"), raw(RawMarkupData::strong{}, std::nullopt, {text("b"), text("c")})}),
                  paragraph({text("d")})});
    ids.clear();
    collectPreOrder(nested.boxed(), ids);
    // Document 0, paragraph 1, a 2, strong 3, b 4, c 5, paragraph 6, d 7. The second paragraph
    // lands on 6 because the first subtree holds five nodes.
    EXPECT_EQ(ids, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(nested.childAt(1)->identifier().childId, 6);
    for (const auto& child : nested.children())
        EXPECT_EQ(child->identifier().rootId, nested.identifier().rootId);
}

TEST(MarkupIdentity, SameChildTwiceIsTheSameNode) {
    auto doc = twoParagraphs();
    auto byIndex = doc.childAt(1);
    MarkupPtr byIteration;
    // The loop leaves the last child in byIteration, so the same paragraph has been reached by two
    // routes.
    for (const auto& child : doc.children()) byIteration = child;
    EXPECT_TRUE(byIndex->isSameNode(*byIteration));
    EXPECT_FALSE(byIndex->isSameNode(*doc.childAt(0)));
    EXPECT_TRUE(byIndex->parent()->isSameNode(doc));
}

TEST(MarkupIdentity, RootDetachedAndLastNodes) {
    auto doc = twoParagraphs();
    auto firstText = doc.childAt(0)->childAt(0);
    auto secondText = doc.childAt(1)->childAt(0);

    auto root = firstText->root();
    EXPECT_EQ(root->markupKind(), RawMarkupKind::document);
    EXPECT_EQ(root->identifier(), doc.identifier());

    // Detaching starts a new tree, with a new root id and child id 0, yet shares the raw node: the
    // pointers compared below are equal.
    auto detachedText = firstText->detached();
    EXPECT_NE(detachedText->identifier().rootId, doc.identifier().rootId);
    EXPECT_EQ(detachedText->identifier().childId, 0);
    EXPECT_FALSE(detachedText->parent());
    EXPECT_EQ(detachedText->raw().markup.get(), firstText->raw().markup.get());
    // A root is already detached, so it comes back as the same node and takes no new root id.
    EXPECT_TRUE(doc.detached()->isSameNode(doc));

    EXPECT_TRUE(doc.isLastChild());
    EXPECT_TRUE(secondText->isLastNodeOfTree());
    EXPECT_FALSE(firstText->isLastNodeOfTree());
    // The second paragraph is the last child, but its text still follows it in pre-order, so it
    // does not end the tree.
    EXPECT_FALSE(doc.childAt(1)->isLastNodeOfTree());
    EXPECT_FALSE(doc.childAt(0)->isLastChild());
}

TEST(MarkupIdentity, WithUncheckedChildrenRebuildsTheTree) {
    auto doc = twoParagraphs();
    auto first = doc.childAt(0);
    std::vector<MarkupPtr> none;
    // The call returns the emptied paragraph inside a new tree. Nothing before it changed, so its
    // child id is still 1.
    auto emptied = first->withUncheckedChildren(none);
    EXPECT_EQ(emptied->childCount(), 0);
    EXPECT_NE(emptied->identifier().rootId, doc.identifier().rootId);
    EXPECT_EQ(emptied->identifier().childId, 1);
    // The paragraph keeps its own range, and the ancestors take it.
    EXPECT_EQ(emptied->range(), range(1, 1, 1, 2));
    auto newDoc = emptied->parent();
    EXPECT_EQ(newDoc->childCount(), 2);
    // Five nodes less the one removed text.
    EXPECT_EQ(newDoc->subtreeCount(), 4);
    // The new document ends at 1:2 although the second paragraph is still in it.
    EXPECT_EQ(newDoc->range(), range(1, 1, 1, 2));
    // The old tree is untouched.
    EXPECT_EQ(doc.subtreeCount(), 5);
    EXPECT_EQ(doc.range(), range(1, 1, 3, 2));
}

TEST(MarkupIdentity, DeepWriteLeavesTheOldTreeUntouched) {
    auto code = raw(RawMarkupData::codeBlock{"print(1)", "py", true}, range(3, 1, 5, 4));
    auto quote = raw(RawMarkupData::blockQuote{}, range(2, 1, 5, 4),
                     {paragraph({text("q", range(2, 3, 2, 4))}, range(2, 3, 2, 4)), code});
    auto doc =
        document({paragraph({text("a", range(1, 1, 1, 2))}, range(1, 1, 1, 2)), quote}, range(1, 1, 5, 4));

    // The path goes to the second block, the quote, and then to its second child, the code block.
    auto block = as<CodeBlock>(doc.childThrough({1, 1}));
    auto before = block.identifier();
    // The setter points block at its counterpart in a rebuilt tree; doc goes on holding the old
    // one.
    block.setLanguage("swift");

    EXPECT_EQ(block.language(), "swift");
    EXPECT_EQ(block.code(), "print(1)");
    EXPECT_TRUE(block.closed());
    EXPECT_EQ(block.identifier().childId, before.childId);
    EXPECT_EQ(block.indexInParent(), 1);
    EXPECT_NE(block.identifier().rootId, before.rootId);
    EXPECT_FALSE(block.range());
    // A payload write clears the range of the node and its ancestors, unlike withUncheckedChildren
    // above, where the ancestors take over a range.
    for (auto node = block.parent(); node; node = node->parent()) EXPECT_FALSE(node->range());
    // The sibling kept its range; the new root is a document with the same shape.
    EXPECT_EQ(block.parent()->childAt(0)->range(), range(2, 3, 2, 4));
    EXPECT_EQ(block.root()->subtreeCount(), doc.subtreeCount());

    EXPECT_EQ(as<CodeBlock>(doc.childThrough({1, 1})).language(), "py");
    EXPECT_EQ(doc.childThrough({1, 1})->range(), range(3, 1, 5, 4));
    EXPECT_EQ(doc.range(), range(1, 1, 5, 4));
    EXPECT_EQ(doc.childAt(1)->range(), range(2, 1, 5, 4));
}

TEST(MarkupIdentity, ReplacingSelfWithTheSameRawStillMakesANewRoot) {
    Text text("a");
    auto before = text.identifier().rootId;
    // replacingSelf returns new data and does not alter the node, so the result has to be assigned
    // back.
    text._data = text._data.replacingSelf(text.raw().markup, false);
    EXPECT_NE(text.identifier().rootId, before);
    EXPECT_EQ(text.string(), "a");
}

TEST(MarkupIdentity, RefusedRawNodeTakesNoRootId) {
    auto para = paragraph({});
    // The two probes bracket the refused conversion. Had fromRaw taken a root id before checking
    // the kind, the difference at the end would be 2, so no other node may be created between
    // them.
    Text probeBefore("p");
    auto refused = Heading::fromRaw(para);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().from.get(), para.get());
    EXPECT_EQ(refused.error().to, "Heading");
    Text probeAfter("p");
    EXPECT_EQ(probeAfter.identifier().rootId, probeBefore.identifier().rootId + 1);
}

TEST(MarkupIdentity, StructuralEqualityIsNotIdentity) {
    auto first = twoParagraphs();
    auto second = twoParagraphs();
    EXPECT_TRUE(first.isStructurallyEqual(second));
    EXPECT_FALSE(first.isSameNode(second));
}

TEST(MarkupIdentity, ReplacingDescendantRebuildsThePath) {
    auto doc = twoParagraphs();
    const int64_t path[] = {1, 0};
    auto rebuilt = doc.replacingDescendant(path, text("z"), true);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(as<Text>(rebuilt->childThrough({1, 0})).string(), "z");
    EXPECT_EQ(rebuilt->childAt(1)->range(), range(3, 1, 3, 2));  // kept with the flag
    EXPECT_EQ(as<Text>(doc.childThrough({1, 0})).string(), "b");
    // The second paragraph has one child, so index 1 leads nowhere and the result is null. An
    // empty path gives null as well; the root is not replaced.
    const int64_t tooFar[] = {1, 1};
    EXPECT_EQ(doc.replacingDescendant(tooFar, text("z"), true), nullptr);
    EXPECT_EQ(doc.replacingDescendant({}, text("z"), true), nullptr);
}

TEST(MarkupIdentityDeathTest, NegativeChildIndexStops) {
    auto doc = twoParagraphs();
    EXPECT_DEATH(doc.childAt(-1), "index of at least 0");
}

}  // namespace IdentityTests
