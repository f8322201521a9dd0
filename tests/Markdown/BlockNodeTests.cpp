/*
 * Checks how block nodes of the Markdown tree are built, read, rewritten and visited. Trees are
 * put together by hand from raw nodes with chosen source ranges, so the expected positions are
 * known without parsing any Markdown. The write tests rest on one scheme: a write that rebuilds
 * gives the written handle a new root id and drops its range, while handles taken earlier go on
 * reading the old tree. Comparing root ids before and after therefore tells a skipped write from a
 * rebuilt one. The death test swaps payloads by hand to reach the kind checks.
 */
#include "TreeFixtures.hpp"

#include <gtest/gtest.h>

namespace BlockNodeTests {
using namespace TreeFixtures;

namespace {
// Records which operation a node reached.
struct KindRecorder final : MarkupVisitor<std::string> {
    // Catches the kinds that have no override below; the "default:" prefix shows in the result
    // that no specific operation was reached.
    std::string defaultVisit(const Markup& markup) override {
        return "default:" + std::string(markupTypeName(markup.markupKind()));
    }
    std::string visitDoxygenParameter(const DoxygenParameter& node) override {
        return "param:" + node.name();
    }
    std::string visitVantorelMermaid(const VantorelMermaid& node) override {
        return "mermaid:" + std::to_string(node.id());
    }
    std::string visitCodeBlock(const CodeBlock& node) override {
        // A block without a language is recorded as "code:-".
        return "code:" + node.language().value_or("-");
    }
};

// Child 0 is the paragraph and child 1 the list, so the item is found at path {1, 0}. Each node
// has a range, which lets the write tests see it disappear. The start index 3 is the value they
// write back as the unchanged case.
Document parsedListDocument() {
    auto item = raw(RawMarkupData::listItem{}, range(2, 1, 2, 4),
                    {paragraph({text("x", range(2, 3, 2, 4))}, range(2, 3, 2, 4))});
    auto list = raw(RawMarkupData::orderedList{3}, range(2, 1, 2, 4), {item});
    return document({paragraph({text("a", range(1, 1, 1, 2))}, range(1, 1, 1, 2)), list}, range(1, 1, 2, 4));
}
}  // namespace

TEST(BlockNodes, ConstructorsMakeOneNodeRoots) {
    OrderedList list(ListItem(std::nullopt, Paragraph(Text("1"))), ListItem(std::nullopt),
                     ListItem(Checkbox::checked));
    // No start index was passed, so the list begins at 1.
    EXPECT_EQ(list.startIndex(), 1u);
    EXPECT_EQ(list.childCount(), 3);
    EXPECT_FALSE(list.range());
    // A node built by itself is the root of its own tree, hence child id 0.
    EXPECT_EQ(list.identifier().childId, 0);

    Paragraph empty;
    EXPECT_EQ(empty.childCount(), 0);
    // The subtree count includes the node itself, so a node without children has 1, not 0.
    EXPECT_EQ(empty.subtreeCount(), 1);
    EXPECT_FALSE(empty.range());

    ThematicBreak rule;
    EXPECT_EQ(rule.childCount(), 0);
    EXPECT_EQ(rule.subtreeCount(), 1);

    ListItem plain(std::nullopt), unchecked(Checkbox::unchecked);
    EXPECT_EQ(plain.checkbox(), std::nullopt);
    EXPECT_EQ(unchecked.checkbox(), Checkbox::unchecked);
    // No checkbox and an unchecked one are different states and must not compare equal.
    EXPECT_FALSE(plain.rawData() == unchecked.rawData());

    Heading zero(0, Text("t"));  // only the write checks the level
    EXPECT_EQ(zero.level(), 0);
    EXPECT_EQ(zero.plainText(), "t");
    HTMLBlock html("<div>");
    EXPECT_EQ(html.rawHTML(), "<div>");
    DoxygenParameter parameter("count", Paragraph(Text("n")));
    EXPECT_EQ(parameter.name(), "count");
    EXPECT_EQ(parameter.childCount(), 1);
}

TEST(BlockNodes, RangeFromChildrenSpansFirstToLast) {
    auto doc =
        document({paragraph({text("a")}, range(1, 1, 2, 3)), paragraph({text("b")}, range(4, 1, 5, 7))});
    auto paragraphs = childrenOf(doc);
    // With the flag set, the range runs from the first child's start, 1:1, to the last child's
    // end, 5:7.
    EXPECT_EQ(BlockQuote(paragraphs, true).range(), range(1, 1, 5, 7));
    EXPECT_FALSE(BlockQuote(paragraphs, false).range());
    EXPECT_EQ(Document(paragraphs, true).range(), range(1, 1, 5, 7));
    EXPECT_FALSE(Document(paragraphs).range());
    // Without children there is no first or last range to take, so the flag has no effect.
    EXPECT_FALSE(BlockQuote(std::vector<MarkupPtr>{}, true).range());
    // The last child was built in code and has no range; the first child's range alone is not
    // enough to form one.
    std::vector<MarkupPtr> lastWithout{paragraphs[0], Paragraph(Text("c")).boxed()};
    EXPECT_FALSE(BlockQuote(lastWithout, true).range());
    EXPECT_FALSE(Document(lastWithout, true).range());
    // The children's raw nodes are shared, not copied.
    EXPECT_EQ(BlockQuote(paragraphs).raw().markup->child(0).get(), paragraphs[0]->raw().markup.get());
}

TEST(BlockNodes, StartIndexAndLevelWritesSkipTheCurrentValue) {
    auto doc = parsedListDocument();
    auto list = as<OrderedList>(doc.childAt(1));
    auto before = list.identifier();
    // 3 is already the start index, so nothing is rebuilt: identifier and range both stay.
    list.setStartIndex(3);
    EXPECT_EQ(list.identifier(), before);
    EXPECT_EQ(list.range(), range(2, 1, 2, 4));

    list.setStartIndex(5);
    EXPECT_EQ(list.startIndex(), 5u);
    // A real change drops the range of the list and, as checked below, of its parent as well.
    EXPECT_FALSE(list.range());
    // The rebuilt list keeps its place in the tree; only the root id tells the new tree from the
    // old.
    EXPECT_EQ(list.identifier().childId, before.childId);
    EXPECT_NE(list.identifier().rootId, before.rootId);
    EXPECT_FALSE(list.parent()->range());
    // `doc` still holds the tree from before the write and reads 3.
    EXPECT_EQ(as<OrderedList>(doc.childAt(1)).startIndex(), 3u);

    Heading heading(2, Text("t"));
    auto headingRoot = heading.identifier().rootId;
    heading.setLevel(2);
    EXPECT_EQ(heading.identifier().rootId, headingRoot);
    // There is no upper limit at 6; level 7 is stored as given.
    heading.setLevel(7);
    EXPECT_EQ(heading.level(), 7);
    EXPECT_NE(heading.identifier().rootId, headingRoot);
}

TEST(BlockNodes, CheckboxNameAndHTMLWritesAlwaysRebuild) {
    auto doc = parsedListDocument();
    auto item = as<ListItem>(doc.childThrough({1, 0}));
    auto root = item.identifier().rootId;
    // These setters don't compare with the current value first, unlike the start index and level,
    // so even an equal value gives a new root and loses the range.
    item.setCheckbox(std::nullopt);  // the current value
    EXPECT_NE(item.identifier().rootId, root);
    EXPECT_FALSE(item.range());
    EXPECT_EQ(item.childCount(), 1);

    DoxygenParameter parameter("n");
    root = parameter.identifier().rootId;
    parameter.setName("n");
    EXPECT_NE(parameter.identifier().rootId, root);

    HTMLBlock html("<p>");
    root = html.identifier().rootId;
    html.setRawHTML("<p>");
    EXPECT_NE(html.identifier().rootId, root);
}

TEST(BlockNodes, VisitorReachesTheOperationOfTheNodeType) {
    KindRecorder recorder;
    EXPECT_EQ(DoxygenParameter("x").accept(recorder), "param:x");
    EXPECT_EQ(VantorelMermaid("graph", 4).accept(recorder), "mermaid:4");
    EXPECT_EQ(ThematicBreak().accept(recorder), "default:ThematicBreak");
    auto doc = document({raw(RawMarkupData::codeBlock{"x", "json", false})});
    // `visit` gets a plain `Markup` here and must still find the operation of the actual kind.
    EXPECT_EQ(recorder.visit(*doc.childAt(0)), "code:json");
    EXPECT_EQ(recorder.visit(doc), "default:Document");
}

TEST(CodeBlocks, ClosedFlagLanguageAndWrites) {
    CodeBlock block(std::nullopt, "let x = 1");
    EXPECT_EQ(block.language(), std::nullopt);
    // A block built in code counts as closed, and setting the language keeps that flag.
    EXPECT_TRUE(block.closed());
    block.setLanguage("swift");
    EXPECT_TRUE(block.closed());
    EXPECT_EQ(block.code(), "let x = 1");
    auto root = block.identifier().rootId;
    block.setCode("let x = 1");
    EXPECT_NE(block.identifier().rootId, root);

    auto open = document({raw(RawMarkupData::codeBlock{"{}\n", "json", false}, range(1, 1, 2, 3))});
    // Code and language match the open block; the closed flag and the end of the range differ.
    auto closed = document({raw(RawMarkupData::codeBlock{"{}\n", "json", true}, range(1, 1, 3, 4))});
    EXPECT_FALSE(as<CodeBlock>(open.childAt(0)).closed());
    EXPECT_FALSE(open.isStructurallyEqual(closed));
    // Writing a parsed open block keeps it open.
    auto streaming = as<CodeBlock>(open.childAt(0));
    streaming.setCode("{\"a\": 1}\n");
    EXPECT_FALSE(streaming.closed());
    EXPECT_EQ(streaming.language(), "json");
}

TEST(CodeBlocks, MermaidReadsBack) {
    VantorelMermaid mermaid("graph TD", 3);
    EXPECT_EQ(mermaid.code(), "graph TD");
    EXPECT_EQ(mermaid.id(), 3);
    EXPECT_TRUE(mermaid.closed());
    EXPECT_FALSE(mermaid.range());
    // The id is part of the raw data, so equal code under ids 0 and 1 compares unequal.
    EXPECT_FALSE(VantorelMermaid("g", 0).rawData() == VantorelMermaid("g", 1).rawData());
}

TEST(BlockDirectives, ConstructionAndArgumentSegments) {
    BlockDirective note("Note", std::nullopt);
    // A missing argument gives no segments at all, whereas the empty string in the cases below
    // gives one empty segment.
    EXPECT_TRUE(note.argumentText().segments.empty());
    EXPECT_TRUE(note.argumentText().isEmpty());
    EXPECT_FALSE(note.nameLocation());
    EXPECT_FALSE(note.nameRange());
    EXPECT_FALSE(note.range());
    EXPECT_EQ(note.childCount(), 0);
    EXPECT_FALSE(note.parent());
    EXPECT_NE(BlockDirective("Note", std::nullopt).identifier().rootId, note.identifier().rootId);

    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // CR LF counts as one line end, a final line feed opens one more empty line, and U+2028 also
    // separates lines.
    const Case cases[] = {
        {"a: 1\nb: 2", {"a: 1", "b: 2"}}, {"a: 1\r\nb: 2", {"a: 1", "b: 2"}}, {"", {""}}, {"x\n", {"x", ""}},
        {"x\u2028y", {"x", "y"}},
    };
    for (const auto& c : cases) {
        BlockDirective directive("D", c.text, Paragraph(Text("p")));
        std::vector<std::string> lines;
        for (const auto& segment : directive.argumentText().segments) {
            lines.push_back(segment.untrimmedText);
            // Text passed in from code has no place in a source, so each segment starts at index 0
            // without a range.
            EXPECT_EQ(segment.parseIndex, 0u);
            EXPECT_FALSE(segment.range);
        }
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(directive.childCount(), 1);
    }
}

TEST(BlockDirectives, WritesClearTheNameLocation) {
    auto parsed = raw(RawMarkupData::blockDirective{"Ünïcode", SourceLocation(3, 2),
                                                    DirectiveArgumentText::fromText("a: 1")},
                      range(3, 1, 5, 2), {paragraph({text("p")})});
    auto doc = document({parsed}, range(3, 1, 5, 2));
    auto directive = as<BlockDirective>(doc.childAt(0));
    // The range widens by UTF-8 bytes: 7 characters, 9 bytes.
    EXPECT_EQ(directive.nameRange(), range(3, 2, 3, 11));

    auto renamed = directive;
    renamed.setName("Tip");
    EXPECT_FALSE(renamed.nameLocation());
    EXPECT_FALSE(renamed.nameRange());
    EXPECT_FALSE(renamed.range());
    EXPECT_EQ(renamed.argumentText(), DirectiveArgumentText::fromText("a: 1"));
    EXPECT_EQ(renamed.childCount(), 1);

    // Writing the arguments clears the name location too, although the name itself stays the same.
    auto reargued = directive;
    reargued.setArgumentText(DirectiveArgumentText::fromText("b: 2"));
    EXPECT_FALSE(reargued.nameLocation());
    EXPECT_EQ(reargued.name(), "Ünïcode");
    EXPECT_EQ(directive.nameLocation(), SourceLocation(3, 2));
}

TEST(BlockNodesDeathTest, ReadingAPayloadOfAnotherKindStops) {
    ListItem item(std::nullopt);
    // Leaves a `ListItem` wrapped around a paragraph payload, which the typed reader has to
    // refuse.
    item._data = Paragraph()._data;  // replaced by hand
    EXPECT_DEATH((void)item.checkbox(), "Markdown/ListItem: .* markup wrapped unexpected .*paragraph");
    Heading heading(1);
    heading._data = Text("x")._data;
    // Setting a level first reads the current one to compare, and that read meets the text
    // payload.
    EXPECT_DEATH(heading.setLevel(3), " markup wrapped unexpected ");
    // The payload is still wrong here, yet the message is about the level: that check comes before
    // the payload is read.
    EXPECT_DEATH(heading.setLevel(0), "at least 1");
}

}  // namespace BlockNodeTests
