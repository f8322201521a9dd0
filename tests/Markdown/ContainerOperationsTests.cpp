/*
 * Checks how containers hand out their children as typed items and how those items are replaced.
 * The item tests compare each typed view with the plain child list through identity strings of
 * kind, id and index. The edit tests are tables of cases: a path picks a container in a freshly
 * parsed or shared sample, a type-erased edit runs on a copy of it, and the result is compared
 * with the original, which must not change. Accepted edits must give a new tree that shares the
 * untouched siblings; refused edits must give back the very same node and an error.
 */
#include "ParseFixtures.hpp"
#include "TreeFixtures.hpp"

#include <gtest/gtest.h>

#include <expected>
#include <functional>
#include <ranges>

namespace ContainerOperationsTests {
using namespace ParseFixtures;
using TreeFixtures::as;

namespace {

// heading 0, paragraph 1, unordered list 2, quote 3, ordered list 4 (from 3), table 5
const char* const sample = "# T\n\none *two* `3`\n\n- a\n- b\n\n> q\n\n3. c\n\n| x |\n|---|\n| y |\n";

// The items are read in a single forward pass, so an input range is all the tests ask for; losing
// that breaks the build here.
static_assert(std::ranges::input_range<ContainerItems<BlockMarkup>>);
static_assert(std::ranges::input_range<ContainerItems<ListItem>>);

// An item points at the protocol type of its container, not at Markup. The cast crosses from one
// base to the other at run time and throws std::bad_cast if the object is no Markup.
const Markup& nodeOf(const auto& item) {
    return dynamic_cast<const Markup&>(*item);
}

// "Kind #childId @indexInParent" of each node, in order.
template <class Range>
std::vector<std::string> identities(const Range& nodes) {
    // A string such as "Text #2 @0" holds all three facts, so one vector comparison covers kind,
    // id and index, and a failure prints readably.
    std::vector<std::string> out;
    for (const auto& node : nodes)
        out.push_back(std::string(markupTypeName(nodeOf(node).markupKind())) + " #" +
                      std::to_string(nodeOf(node).identifier().childId) + " @" +
                      std::to_string(nodeOf(node).indexInParent()));
    return out;
}

template <class Range>
void expectSameTree(const Range& items, const Markup& container) {
    // An item from another tree could still have a matching child id, so the root id is checked
    // apart from the identity strings.
    for (const auto& item : items) EXPECT_EQ(nodeOf(item).identifier().rootId, container.identifier().rootId);
}

// The identities of a container's items, as the protocol of its kind hands them out.
std::vector<std::string> itemIdentities(const Markup& container) {
    if (const auto* blocks = container.as<BlockContainer>()) {
        expectSameTree(blocks->blockItems(), container);
        return identities(blocks->blockItems());
    }
    if (const auto* inlines = container.as<InlineContainer>()) {
        expectSameTree(inlines->inlineItems(), container);
        return identities(inlines->inlineItems());
    }
    // What is left must be a list. The pointer is dereferenced without a check, so a container of
    // none of the three kinds must not be passed in.
    const auto& list = *container.as<ListItemContainer>();
    expectSameTree(list.listItemNodes(), container);
    return identities(list.listItemNodes());
}

// Reads the children through the untyped interface, which gives the tests a view that does not
// depend on the item ranges.
std::vector<std::string> kinds(const Markup& container) {
    std::vector<std::string> out;
    for (auto child : container.children()) out.emplace_back(markupTypeName(child->markupKind()));
    return out;
}

}  // namespace

TEST(ContainerItems, EachContainerHandsOutItsChildrenWithTheirIdentities) {
    auto document = CommonMarkConverter::parse(sample);
    struct Case {
        std::vector<int64_t> path;
        std::vector<std::string> kinds;
    };
    // Each path holds child indexes from the document down: {1, 1} is the emphasis in the
    // paragraph, {2, 1} the second list item and {5, 0, 0} the first cell of the table head. The
    // empty path stands for the document.
    const std::vector<Case> cases = {
        {{}, {"Heading", "Paragraph", "UnorderedList", "BlockQuote", "OrderedList", "Table"}},
        {{0}, {"Text"}},
        {{1}, {"Text", "Emphasis", "Text", "InlineCode"}},
        {{1, 1}, {"Text"}},
        {{2}, {"ListItem", "ListItem"}},
        {{2, 1}, {"Paragraph"}},
        {{3}, {"Paragraph"}},
        {{4}, {"ListItem"}},
        {{5, 0, 0}, {"Text"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        // childThrough is not called for the empty path; the document itself is boxed, so both
        // branches give the same pointer type.
        auto container = c.path.empty() ? document.boxed() : document.childThrough(c.path);
        ASSERT_TRUE(container);
        EXPECT_EQ(kinds(*container), c.kinds);
        // Item i is child i itself: same tree, same pre-order id, same index.
        EXPECT_EQ(itemIdentities(*container), identities(TreeFixtures::childrenOf(*container)));
    }
}

TEST(ContainerItems, ItemsKeepTheirProtocolAndNodeType) {
    auto document = CommonMarkConverter::parse(sample);
    auto paragraph = as<Paragraph>(document.childAt(1));
    std::string joined;
    // plainText is called on the item without a cast, which compiles only while items keep their
    // inline type. Inline code keeps its backticks in plain text, hence `3` below.
    for (const auto& item : paragraph.inlineItems()) joined += item->plainText();
    EXPECT_EQ(joined, "one two `3`");
    EXPECT_EQ(joined, paragraph.plainText());

    auto list = as<OrderedList>(document.childAt(4));
    for (const auto& item : list.listItemNodes()) {
        EXPECT_FALSE(item->checkbox());
        // The item is reached through the list, so its parent must be that same node, not an equal
        // copy.
        EXPECT_EQ(item->parent()->identifier(), list.identifier());
    }
    // A paragraph without children gives a range whose begin is already the end.
    EXPECT_TRUE(Paragraph().inlineItems().begin() == std::default_sentinel);
}

TEST(ContainerItems, AChildOfAnotherKindIsPassedOver) {
    // Only an unchecked edit can put a heading among a paragraph's inline children.
    auto document = CommonMarkConverter::parse("a\n\n# h\n");
    // The new tree is numbered document 0, paragraph 1, "x" 2, heading 3, the heading's text 4,
    // "y" 5. Skipping the heading therefore leaves a gap in both the ids (2, 5) and the indexes
    // (0, 2).
    std::vector<MarkupPtr> mixed{Text("x").boxed(), document.childAt(1), Text("y").boxed()};
    auto edited = document.childAt(0)->withUncheckedChildren(mixed);
    EXPECT_EQ(identities(edited->as<Paragraph>()->inlineItems()),
              (std::vector<std::string>{"Text #2 @0", "Text #5 @2"}));
}

namespace {

// What an edit leaves behind. On refusal `node` is still filled, so a test can check that it did
// not change.
struct Edited {
    MarkupPtr node;
    std::expected<void, ContainerEditError> outcome;
};
using Edit = std::function<Edited(const MarkupPtr&)>;

// Copies the typed container, edits the copy and hands it back boxed with the outcome.
template <class Node, class Operation>
Edit edit(Operation operation) {
    // The lambda takes `operation` by value because the Edit is stored in a case table and called
    // later. Anything the operation itself captured by reference must outlive that table.
    return [operation](const MarkupPtr& markup) {
        auto node = as<Node>(markup);
        // A default std::expected<void, ...> holds success, so an operation that returns nothing,
        // such as the append, counts as accepted.
        std::expected<void, ContainerEditError> outcome;
        if constexpr (std::is_void_v<decltype(operation(node))>)
            operation(node);
        else
            outcome = operation(node);
        return Edited{node.boxed(), outcome};
    };
}

// Builds the smallest useful list item: no checkbox and one paragraph of text.
ListItem item(std::string text) {
    return ListItem(std::nullopt, Paragraph(Text(std::move(text))));
}

}  // namespace

TEST(ContainerEdits, ReplacingChildrenRebuildsThePathAndLeavesTheOldTree) {
    struct Case {
        std::string name;
        std::vector<int64_t> path;
        Edit edit;
        std::string shape;
    };
    // Ranges are half-open, so equal bounds insert without removing. The expected shape is that of
    // the edited container alone, not of the whole document.
    const std::vector<Case> cases = {
        {"blocks of the document, a middle range",
         {},
         edit<Document>([](Document& d) {
             // Children 1, 2 and 3 (paragraph, list, quote) give way to one thematic break, so six
             // blocks become four.
             return d.replaceBlockItems(1, 4, std::vector<MarkupPtr>{ThematicBreak().boxed()});
         }),
         "document[heading(level: 1)[text(\"T\")], thematicBreak, orderedList(startIndex: 3)[listItem"
         "(checkbox: nil)[paragraph[text(\"c\")]]], table(columnAlignments: "
         "[nil])[tableHead[tableCell(colspan: "
         "1, rowspan: 1)[text(\"x\")]], tableBody[tableRow[tableCell(colspan: 1, rowspan: "
         "1)[text(\"y\")]]]]]"},
        {"all blocks of the document, none left",
         {},
         edit<Document>([](Document& d) { return d.setBlockItems(std::vector<Paragraph>{}); }),
         "document"},
        {"inlines of a paragraph, inserted first",
         {1},
         edit<Paragraph>([](Paragraph& p) { return p.replaceInlineItems(0, 0, std::vector{Text("zero ")}); }),
         "paragraph[text(\"zero \"), text(\"one \"), emphasis(delimChar: \"*\")[text(\"two\")], text(\" \"), "
         "inlineCode(\"3\")]"},
        {"inlines of an emphasis deep in the tree",
         {1, 1},
         edit<Emphasis>([](Emphasis& e) {
             // The children differ in type, so they are boxed into one vector of MarkupPtr; cases
             // with a single type pass that type directly.
             return e.setInlineItems(std::vector<MarkupPtr>{Strong(Text("s")).boxed(), SoftBreak().boxed()});
         }),
         "emphasis(delimChar: \"*\")[strong[text(\"s\")], softBreak]"},
        {"inlines of a heading, the last removed",
         {0},
         edit<Heading>([](Heading& h) { return h.replaceInlineItems(0, 1, std::vector<Text>{}); }),
         "heading(level: 1)"},
        {"inlines of a table cell",
         {5, 1, 0, 0},
         edit<Table::Cell>([](Table::Cell& c) { return c.setInlineItems(std::vector{InlineCode("k")}); }),
         "tableCell(colspan: 1, rowspan: 1)[inlineCode(\"k\")]"},
        {"an item appended to a list of two",
         {2},
         edit<UnorderedList>([](UnorderedList& l) { l.appendListItemNode(item("c")); }),
         "unorderedList[listItem(checkbox: nil)[paragraph[text(\"a\")]], listItem(checkbox: nil)[paragraph["
         "text(\"b\")]], listItem(checkbox: nil)[paragraph[text(\"c\")]]]"},
        {"the first item of a list removed",
         {2},
         edit<UnorderedList>(
             [](UnorderedList& l) { return l.replaceListItemNodes(0, 1, std::vector<ListItem>{}); }),
         "unorderedList[listItem(checkbox: nil)[paragraph[text(\"b\")]]]"},
        {"the items of an ordered list, which keeps its start",
         {4},
         edit<OrderedList>([](OrderedList& l) {
             // This item still belongs to the tree before the edit. It is passed back as a child
             // to show that existing nodes can be reused beside new ones.
             auto kept = *l.listItemNodes().begin();
             return l.setListItemNodes(std::vector<MarkupPtr>{item("z").boxed(), kept->boxed()});
         }),
         "orderedList(startIndex: 3)[listItem(checkbox: nil)[paragraph[text(\"z\")]], listItem(checkbox: "
         "nil)[paragraph[text(\"c\")]]]"},
        {"blocks of a list item, appended through the empty range at the end",
         {2, 0},
         edit<ListItem>([](ListItem& i) { return i.replaceBlockItems(1, 1, std::vector{ThematicBreak()}); }),
         "listItem(checkbox: nil)[paragraph[text(\"a\")], thematicBreak]"},
        {"blocks of a quote",
         {3},
         edit<BlockQuote>([](BlockQuote& q) { return q.setBlockItems(std::vector{Heading(2, Text("h"))}); }),
         "blockQuote[heading(level: 2)[text(\"h\")]]"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed anew for each case, and its shape and ranges are recorded before the edit so that
        // they can be compared at the end.
        auto document = CommonMarkConverter::parse(sample);
        const auto shapeBefore = shape(document);
        const auto rangesBefore = rangesOf(document);
        auto original = c.path.empty() ? document.boxed() : document.childThrough(c.path);
        // A failed ASSERT leaves the whole test, not just this case, so `original` is not null
        // where it is dereferenced below.
        ASSERT_TRUE(original);

        auto result = c.edit(original);
        ASSERT_TRUE(result.outcome);
        const auto& edited = *result.node;
        EXPECT_EQ(shape(edited), c.shape);

        // Same place, new tree; the container keeps its range and every rebuilt ancestor takes it.
        EXPECT_EQ(edited.identifier().childId, original->identifier().childId);
        // The child id stays the same because the nodes before the container in pre-order are the
        // same ones as before.
        EXPECT_EQ(edited.indexInParent(), original->indexInParent());
        EXPECT_NE(edited.identifier().rootId, document.identifier().rootId);
        EXPECT_EQ(rangeText(edited.range()), rangeText(original->range()));
        for (auto ancestor = edited.parent(); ancestor; ancestor = ancestor->parent())
            EXPECT_EQ(rangeText(ancestor->range()), rangeText(original->range()));
        // The siblings are shared, ranges and all.
        if (const auto& parent = edited.parent()) {
            // The edited container is the one child that must differ, so it is skipped. The others
            // are compared by raw pointer, since an equal copy would pass a shape comparison. For
            // the document itself there is no parent and nothing to compare.
            for (int64_t i = 0; i < parent->childCount(); ++i) {
                if (i == edited.indexInParent()) continue;
                EXPECT_EQ(parent->childAt(i)->raw().markup.get(),
                          original->parent()->childAt(i)->raw().markup.get());
            }
        }
        // The new children are numbered in the new tree's pre-order.
        EXPECT_EQ(itemIdentities(edited), identities(TreeFixtures::childrenOf(edited)));
        auto root = edited.root();
        // Removing the first item of the list at {2} takes the list from 7 nodes to 4, so the root
        // goes from 31 to 31 - 7 + 4 = 28. When the document itself is edited, the first two terms
        // cancel out.
        EXPECT_EQ(root->subtreeCount(),
                  document.subtreeCount() - original->subtreeCount() + edited.subtreeCount());

        // The parsed tree and the value the edit started from are as they were.
        EXPECT_EQ(shape(document), shapeBefore);
        EXPECT_EQ(rangesOf(document), rangesBefore);
        EXPECT_EQ(original->identifier().rootId, document.identifier().rootId);
    }
}

TEST(ContainerEdits, AContainerMadeInCodeBecomesANewRoot) {
    Paragraph paragraph;
    auto before = paragraph.identifier().rootId;
    // The range 0..0 is the one valid range in an empty container, so this inserts both texts.
    ASSERT_TRUE(paragraph.replaceInlineItems(0, 0, std::vector{Text("a"), Text("b")}));
    EXPECT_EQ(shape(paragraph), "paragraph[text(\"a\"), text(\"b\")]");
    EXPECT_NE(paragraph.identifier().rootId, before);
    // Without a parent the edited paragraph is itself the root of the new tree, so its id is 0 and
    // its children are numbered from 1.
    EXPECT_EQ(paragraph.identifier().childId, 0);
    EXPECT_FALSE(paragraph.parent());
    EXPECT_EQ(identities(paragraph.inlineItems()), (std::vector<std::string>{"Text #1 @0", "Text #2 @1"}));
}

TEST(ContainerEdits, ARefusedEditChangesNothing) {
    struct Case {
        std::string name;
        std::vector<int64_t> path;
        Edit edit;
        ContainerEditError error;
    };
    // Two of the edits below capture this vector by reference, so it is declared before the case
    // table and outlives it.
    const auto block = std::vector{ThematicBreak()};
    // The paragraph has 4 children, so 4..5 starts at a valid insert position and fails on its
    // upper bound. The list has 2, so 3..3 is refused although it is empty. In the case with a
    // good item first, one wrong child must refuse the whole edit.
    const std::vector<Case> cases = {
        {"a lower bound below 0",
         {},
         edit<Document>([&](Document& d) { return d.replaceBlockItems(-1, 0, block); }),
         ContainerEditError::rangeOutOfBounds},
        {"a range that runs backwards",
         {},
         edit<Document>([&](Document& d) { return d.replaceBlockItems(2, 1, block); }),
         ContainerEditError::rangeOutOfBounds},
        {"an upper bound past the child count",
         {1},
         edit<Paragraph>([](Paragraph& p) { return p.replaceInlineItems(4, 5, std::vector{Text("x")}); }),
         ContainerEditError::rangeOutOfBounds},
        {"a list range past the end",
         {2},
         edit<UnorderedList>(
             [](UnorderedList& l) { return l.replaceListItemNodes(3, 3, std::vector{item("x")}); }),
         ContainerEditError::rangeOutOfBounds},
        {"an inline node among blocks",
         {},
         edit<Document>(
             [](Document& d) { return d.setBlockItems(std::vector<MarkupPtr>{Text("x").boxed()}); }),
         ContainerEditError::childOfWrongKind},
        {"a block among inlines",
         {1},
         edit<Paragraph>([](Paragraph& p) {
             return p.replaceInlineItems(0, 0, std::vector<MarkupPtr>{Paragraph().boxed()});
         }),
         ContainerEditError::childOfWrongKind},
        {"a paragraph among list items, after a good item",
         {4},
         edit<OrderedList>([](OrderedList& l) {
             return l.setListItemNodes(std::vector<MarkupPtr>{item("x").boxed(), Paragraph().boxed()});
         }),
         ContainerEditError::childOfWrongKind},
        {"an absent child",
         {3},
         edit<BlockQuote>([](BlockQuote& q) { return q.setBlockItems(std::vector<MarkupPtr>{nullptr}); }),
         ContainerEditError::childOfWrongKind},
    };
    // One parse serves all the cases, because each edit works on its own copy of a container.
    auto document = CommonMarkConverter::parse(sample);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto original = c.path.empty() ? document.boxed() : document.childThrough(c.path);
        auto result = c.edit(original);
        ASSERT_FALSE(result.outcome);
        EXPECT_EQ(result.outcome.error(), c.error);
        EXPECT_EQ(result.node->identifier(), original->identifier());
        // The raw pointer shows that the node still has its old storage. Comparing shapes would
        // also accept an equal tree that had been rebuilt.
        EXPECT_EQ(result.node->raw().markup.get(), original->raw().markup.get());
    }
}

}  // namespace ContainerOperationsTests
