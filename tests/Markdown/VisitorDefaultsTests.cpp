/*
 * Runs the base behaviour of the visitor classes over parsed and hand-built trees. A MarkupWalker
 * only reads, while a MarkupRewriter returns a new tree in which a visit method may keep, replace
 * or drop its node. The helper subclasses override at most one method, so the rest of each result
 * comes from the base class. Rewritten trees are compared with their input by shape and ranges,
 * and the input has to stay as it was.
 */
#include "ParseFixtures.hpp"

#include "src/Markdown/MarkupRewriter.hpp"
#include "src/Markdown/MarkupWalker.hpp"
#include "src/Markdown/SoftBreakDeleter.hpp"
#include "src/Markdown/TableCellBreakDeleter.hpp"

#include <gtest/gtest.h>

namespace VisitorDefaultsTests {
using namespace ParseFixtures;

namespace {
// Holds exactly one soft break, inside the emphasis, and one hard break, from the two spaces after
// "x". The break deleter test relies on both counts.
const char* const sample = "> - *a\n>   b* `c`\n>\n> x  \n> y\n\n| p\nq |\n|---|\n| r |\n";

struct OrderWalker final : MarkupWalker {
    std::vector<int64_t> childIds;
    void defaultVisit(const Markup& markup) override {
        childIds.push_back(markup.identifier().childId);
        // Without this call the walk would end at the first node. Recording the id before
        // descending is what makes the order pre-order.
        descendInto(markup);
    }
};

struct PlainRewriter final : MarkupRewriter {};

struct TextDropper final : MarkupRewriter {
    // A null result removes the node from its parent's children.
    MarkupPtr visitText(const Text&) override { return nullptr; }
};
}  // namespace

TEST(VisitorDefaults, AWalkerVisitsEveryNodeOnceInPreOrder) {
    auto document = CommonMarkConverter::parse(sample);
    OrderWalker walker;
    walker.visit(document);
    // Identifiers are pre-order numbers starting at 0, so a matching count together with id i at
    // position i rules out skipped, repeated and reordered nodes.
    ASSERT_EQ(static_cast<int64_t>(walker.childIds.size()), document.subtreeCount());
    for (std::size_t i = 0; i < walker.childIds.size(); ++i) EXPECT_EQ(walker.childIds[i], static_cast<int64_t>(i));
}

TEST(VisitorDefaults, ARewriterWithoutOperationsCopiesTheTree) {
    auto document = CommonMarkConverter::parse(sample);
    PlainRewriter rewriter;
    auto copy = rewriter.visit(document);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->markupKind(), RawMarkupKind::document);
    // The copy looks the same and keeps its source ranges, but it is a tree with a root of its
    // own.
    EXPECT_NE(copy->identifier().rootId, document.identifier().rootId);
    EXPECT_EQ(shape(*copy), shape(document));
    EXPECT_EQ(rangesOf(*copy), rangesOf(document));
}

TEST(VisitorDefaults, ADroppedChildLeavesItsContainerSmaller) {
    auto document = CommonMarkConverter::parse("a *b* c\n\n# d");
    TextDropper dropper;
    auto rewritten = dropper.visit(document);
    EXPECT_EQ(shape(*rewritten), "document[paragraph[emphasis(delimChar: \"*\")], heading(level: 1)]");
    // Document, paragraph, emphasis and heading remain: a container that loses its last child is
    // kept, not removed along with it.
    EXPECT_EQ(rewritten->subtreeCount(), 4);
    EXPECT_EQ(shape(document), "document[paragraph[text(\"a \"), emphasis(delimChar: \"*\")[text(\"b\")], "
                               "text(\" c\")], heading(level: 1)[text(\"d\")]]");
}

TEST(BreakDeleters, SoftBreaksBecomeSpacesAndHardBreaksStay) {
    auto document = CommonMarkConverter::parse(sample);
    SoftBreakDeleter deleter;
    auto rewritten = deleter.visit(document);
    ASSERT_TRUE(rewritten);
    EXPECT_TRUE(nodesOfKind(*rewritten, RawMarkupKind::softBreak).empty());
    EXPECT_EQ(nodesOfKind(*rewritten, RawMarkupKind::lineBreak).size(), 1u);
    // In the emphasis inside the list item inside the quote: a, one space without range, b.
    auto emphasis = nodesOfKind(*rewritten, RawMarkupKind::emphasis).front();
    EXPECT_EQ(shape(*emphasis), "emphasis(delimChar: \"*\")[text(\"a\"), text(\" \"), text(\"b\")]");
    // The space is a new text made by the deleter, so it has no range, while its neighbours keep
    // theirs from the source.
    EXPECT_FALSE(emphasis->childAt(1)->range());
    EXPECT_EQ(rangeText(emphasis->childAt(0)->range()),
              rangeText(nodesOfKind(document, RawMarkupKind::emphasis).front()->childAt(0)->range()));
    EXPECT_EQ(nodesOfKind(document, RawMarkupKind::softBreak).size(), 1u);  // the input is untouched

    auto paragraph = *nodesOfKind(*rewritten, RawMarkupKind::paragraph).front()->as<Paragraph>();
    // The break is now a plain space; the code span keeps its backticks in plainText().
    EXPECT_EQ(paragraph.plainText(), "a b `c`");
}

TEST(BreakDeleters, TreesWithoutSoftBreaksComeBackAlike) {
    // The two spaces before the newline make a hard break, and the newline in the fenced block is
    // part of the code. Neither is a soft break, so shape and ranges must match the input.
    auto document = CommonMarkConverter::parse("# t\n\n- a  \n  b\n\n```\nx\n```\n");
    SoftBreakDeleter deleter;
    auto rewritten = deleter.visit(document);
    EXPECT_EQ(shape(*rewritten), shape(document));
    EXPECT_EQ(rangesOf(*rewritten), rangesOf(document));
}

TEST(BreakDeleters, ASoftBreakOnItsOwn) {
    SoftBreak softBreak;
    SoftBreakDeleter deleter;
    auto rewritten = deleter.visit(softBreak);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(shape(*rewritten), "text(\" \")");
    // Visiting may answer with another kind of node, here a Text in place of the SoftBreak.
    // removingSoftBreaks gives no result in that case.
    EXPECT_FALSE(softBreak.removingSoftBreaks());

    Table::Cell::BreakDeleter cellDeleter;
    EXPECT_EQ(shape(*cellDeleter.visit(softBreak)), "text(\" \")");
}

TEST(BreakDeleters, RemovingSoftBreaksKeepsTheNodeType) {
    auto document = CommonMarkConverter::parse("a\nb");
    auto paragraph = document.childAt(0);
    auto rewritten = paragraph->removingSoftBreaks();
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->markupKind(), RawMarkupKind::paragraph);
    EXPECT_EQ(shape(*rewritten), "paragraph[text(\"a\"), text(\" \"), text(\"b\")]");
}

TEST(BreakDeleters, TheCellDeleterRewritesACell) {
    // The second break sits inside Strong, which shows that the deleter works below the direct
    // children of the cell and keeps the containers and spans around them.
    Table::Cell cell(Text("a"), SoftBreak(), Strong(Text("b"), SoftBreak(), Text("c")));
    Table::Cell::BreakDeleter deleter;
    auto rewritten = deleter.visit(cell);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(shape(*rewritten), "tableCell(colspan: 1, rowspan: 1)[text(\"a\"), text(\" \"), "
                                 "strong[text(\"b\"), text(\" \"), text(\"c\")]]");
}

}  // namespace VisitorDefaultsTests
