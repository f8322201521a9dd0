/*
 * Checks what inline nodes give as plain text and how writes to them behave. Nodes come from the
 * typed constructors or, through leaf and the fixtures, straight from raw data. The write tests
 * take a node out of a tree, set a value on it and compare root ids and ranges before and after: a
 * new root id means that the tree was rebuilt. parsedLinkDocument supplies source ranges, so that
 * it shows where a write or a constructor keeps, drops or derives one.
 */
#include "TreeFixtures.hpp"

#include <gtest/gtest.h>

namespace InlineNodeTests {
using namespace TreeFixtures;

namespace {
// Makes a one-node tree from a raw payload, which is how these tests get their citations and
// formulas.
MarkupPtr leaf(RawMarkupData data) {
    return makeMarkup(MarkupData::newRoot(raw(std::move(data))));
}

// The cast result is dereferenced at once, so the node must be of a kind that converts to plain
// text.
std::string plainTextOf(const MarkupPtr& node) {
    return node->as<PlainTextConvertibleMarkup>()->plainText();
}

// "see [link](https://x.y) now": a parsed paragraph with ranges.
Document parsedLinkDocument() {
    // End columns are exclusive, so neighbours share a number: the link's 19 characters run from
    // column 5 to 24, where the next text starts.
    auto link = raw(RawMarkupData::link{"https://x.y", std::nullopt}, range(1, 5, 1, 24),
                    {text("link", range(1, 6, 1, 10))});
    return document({paragraph({text("see ", range(1, 1, 1, 5)), link, text(" now", range(1, 24, 1, 28))},
                               range(1, 1, 1, 28))},
                    range(1, 1, 1, 28));
}
}  // namespace

TEST(InlinePlainText, EveryKind) {
    // Boxing lets nodes of different types share one array.
    struct Case {
        MarkupPtr node;
        std::string expected;
    };
    // Emphasis, strong, links and images give only their children's text, while code, symbol links
    // and strikethrough keep their marks. Code is not escaped, so a`b gives `a`b`. The citation's
    // second field makes no difference here: 2 with true is still [citation:2].
    const Case cases[] = {
        {Text("plain").boxed(), "plain"},
        {InlineHTML("<b a=\"1\">").boxed(), "<b a=\"1\">"},
        {SoftBreak().boxed(), " "},
        {LineBreak().boxed(), "\n"},
        {SymbolLink("foo()").boxed(), "``foo()``"},
        {SymbolLink().boxed(), "````"},
        {CustomInline("custom").boxed(), "custom"},
        {InlineCode("a`b").boxed(), "`a`b`"},
        {InlineCode("").boxed(), "``"},
        {leaf(RawMarkupData::vantorelCitation{12, false}), "[citation:12]"},
        {leaf(RawMarkupData::vantorelCitation{2, true}), "[citation:2]"},
        {leaf(RawMarkupData::vantorelCitation{0, true}), "[citation:0]"},
        {leaf(RawMarkupData::vantorelCitation{-3, false}), "[citation:-3]"},
        {leaf(RawMarkupData::vantorelLatex{"x^2", true}), "x^2"},
        {Emphasis(Text("a"), Strong(Text("b"))).boxed(), "ab"},
        {Strong(Text("s")).boxed(), "s"},
        {Strikethrough(Text("gone")).boxed(), "~gone~"},
        {Strikethrough().boxed(), "~~"},
        {Link("https://example.com", Text("label")).boxed(), "label"},
        {Image("a.png", "title").boxed(), ""},
        {Image("a.png", "title", Text("alt")).boxed(), "alt"},
        {InlineAttributes("rainbow", Text("x"), Text("y")).boxed(), "xy"},
        {Paragraph(Emphasis(Text("a")), Text(" "), InlineCode("b"), Text(" "), Link("u", Text("c"))).boxed(),
         "a `b` c"},
        {Paragraph(Text("a"), leaf(RawMarkupData::vantorelLatex{"\\frac{1}{2}", false}), Text("b")).boxed(),
         "a\\frac{1}{2}b"},
        {Paragraph().boxed(), ""},
        {Heading(1, Text("T"), SoftBreak(), Text("U")).boxed(), "T U"},
        {Table::Cell(Text("c"), LineBreak()).boxed(), "c\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(plainTextOf(c.node), c.expected) << c.node->rawData().description();
}

TEST(InlinePlainText, ContainersSkipChildrenThatAreNotInline) {
    // Only a tree assembled without the typed constructors can put a block under an inline container.
    auto odd = makeMarkup(
        MarkupData::newRoot(paragraph({text("a"), raw(RawMarkupData::thematicBreak{}), text("b")})));
    // The break adds nothing, not even a space, and the texts on either side of it join up.
    EXPECT_EQ(plainTextOf(odd), "ab");
}

TEST(InlineLeaves, PayloadWritesRebuildEvenWithTheCurrentValue) {
    auto doc = parsedLinkDocument();
    auto first = as<Text>(doc.childThrough({0, 0}));
    auto root = first.identifier().rootId;
    // The text already reads "see ", so the new root id and the lost range come from the write
    // alone, not from a changed value.
    first.setString("see ");
    EXPECT_NE(first.identifier().rootId, root);
    EXPECT_FALSE(first.range());
    EXPECT_EQ(first.indexInParent(), 0);
    EXPECT_EQ(first.markupKind(), RawMarkupKind::text);
    EXPECT_EQ(doc.childThrough({0, 0})->range(), range(1, 1, 1, 5));

    InlineCode code("x");
    root = code.identifier().rootId;
    code.setCode("x");
    EXPECT_NE(code.identifier().rootId, root);

    InlineHTML html(" <i> ");
    // The surrounding spaces must survive, both in the raw HTML and in the plain text.
    html.setRawHTML(" <u> ");
    EXPECT_EQ(html.rawHTML(), " <u> ");
    EXPECT_EQ(html.plainText(), " <u> ");
}

TEST(InlineLeaves, SymbolLinkDestinations) {
    SymbolLink absent;
    // A link constructed without a destination reads back an empty string, whereas setting an
    // empty string or nullopt reads back as absent. The plain text is four backticks in the first
    // two cases.
    EXPECT_EQ(absent.destination(), std::optional<std::string>(""));
    SymbolLink link("x");
    link.setDestination("");
    EXPECT_EQ(link.destination(), std::nullopt);
    EXPECT_EQ(link.plainText(), "````");
    link.setDestination("y");
    EXPECT_EQ(link.destination(), "y");
    link.setDestination(std::nullopt);
    EXPECT_EQ(link.destination(), std::nullopt);
}

TEST(InlineLeaves, CitationLatexAndCustomReads) {
    CustomInline custom("c");
    EXPECT_EQ(custom.text(), "c");
    EXPECT_EQ(custom.childCount(), 0);
    EXPECT_FALSE(custom.range());
    // The payload's second field is what isBlock returns.
    EXPECT_TRUE(leaf(RawMarkupData::vantorelLatex{"x", true})->as<VantorelLatex>()->isBlock());
    EXPECT_FALSE(leaf(RawMarkupData::vantorelLatex{"x", false})->as<VantorelLatex>()->isBlock());
    // Leaves of the parse can sit inside links built in code.
    EXPECT_EQ(Link("u", *leaf(RawMarkupData::vantorelCitation{1, false})->as<VantorelCitation>()).plainText(),
              "[citation:1]");
}

TEST(InlineContainers, ConstructorsAndRanges) {
    auto doc = parsedLinkDocument();
    // These children carry ranges from 1:1 to 1:28, which the inheriting constructors below can
    // join.
    auto children = childrenOf(*doc.childAt(0));

    Emphasis plain(children);
    EXPECT_EQ(plain.delimChar(), '*');
    EXPECT_FALSE(plain.range());
    // With the flag set, the range runs from the start of the first child to the end of the last;
    // without it, the new node has none.
    Emphasis inherited(children, true, '_');
    EXPECT_EQ(inherited.delimChar(), '_');
    EXPECT_EQ(inherited.range(), range(1, 1, 1, 28));
    // With no children there is nothing to inherit from, even when inheriting is asked for.
    EXPECT_FALSE(Emphasis(std::vector<MarkupPtr>{}, true).range());
    std::vector<MarkupPtr> lastWithout{children[0], Text("x").boxed()};
    // One missing end is enough to leave the range out: the first child has one, but the text
    // built in code does not.
    EXPECT_FALSE(Emphasis(lastWithout, true).range());
    EXPECT_FALSE(Strong(children, false).range());
    EXPECT_EQ(Strong(children, true).range(), range(1, 1, 1, 28));
    EXPECT_EQ(Strikethrough(children, true).range(), range(1, 1, 1, 28));
    EXPECT_EQ(Paragraph(children, true).range(), range(1, 1, 1, 28));

    // Empty strings read back as absent for source, title and destination, but the attributes of
    // InlineAttributes stay an empty string.
    Image image("", "");
    EXPECT_EQ(image.source(), std::nullopt);
    EXPECT_EQ(image.title(), std::nullopt);
    EXPECT_EQ(Link("", Text("x")).destination(), std::nullopt);
    EXPECT_EQ(InlineAttributes("", Text("x")).attributes(), "");
}

TEST(InlineContainers, ImageWritesSkipTheCurrentValue) {
    auto doc = document(
        {paragraph({raw(RawMarkupData::image{"a.png", std::nullopt}, range(1, 1, 1, 12), {text("alt")})},
                   range(1, 1, 1, 12))});
    auto image = as<Image>(doc.childThrough({0, 0}));
    // An unchanged identifier, root id included, proves that the two writes below did not rebuild
    // the tree.
    auto before = image.identifier();
    image.setSource("a.png");
    EXPECT_EQ(image.identifier(), before);
    EXPECT_EQ(image.range(), range(1, 1, 1, 12));
    image.setTitle(std::nullopt);
    EXPECT_EQ(image.identifier(), before);

    // An empty string differs from a.png, so this write does rebuild, and the source then reads as
    // absent.
    image.setSource("");
    EXPECT_EQ(image.source(), std::nullopt);
    EXPECT_NE(image.identifier().rootId, before.rootId);
    EXPECT_FALSE(image.range());

    Image untitled("b.png", std::nullopt);
    auto root = untitled.identifier().rootId;
    untitled.setTitle("");  // empty over absent: not the same value, so it rebuilds
    EXPECT_NE(untitled.identifier().rootId, root);
    EXPECT_EQ(untitled.title(), std::nullopt);
}

TEST(InlineContainers, LinkWriteDeepInADocument) {
    auto doc = parsedLinkDocument();
    auto link = as<Link>(doc.childThrough({0, 1}));
    link.setDestination("https://x.y");  // the current value still rebuilds
    EXPECT_NE(link.identifier().rootId, doc.identifier().rootId);
    EXPECT_FALSE(link.range());
    // The ranges go on the whole way up to the new root, while the siblings checked next keep
    // theirs.
    for (auto node = link.parent(); node; node = node->parent()) EXPECT_FALSE(node->range());
    EXPECT_EQ(link.parent()->childAt(0)->range(), range(1, 1, 1, 5));
    EXPECT_EQ(link.parent()->childAt(2)->range(), range(1, 24, 1, 28));
    EXPECT_EQ(doc.childThrough({0, 1})->range(), range(1, 5, 1, 24));
    EXPECT_EQ(doc.range(), range(1, 1, 1, 28));

    // This write starts from the tree the previous one made, so the destination set there must
    // still be present.
    link.setTitle("");
    EXPECT_EQ(link.title(), std::nullopt);
    EXPECT_EQ(link.destination(), "https://x.y");
}

TEST(InlineContainers, Autolinks) {
    // An autolink has exactly one child, a text equal to the destination. The cases below each
    // break one condition: a longer text, a second child even though it is empty, different letter
    // case, a text nested in emphasis, and no destination.
    EXPECT_TRUE(Link("https://a.b", Text("https://a.b")).isAutolink());
    EXPECT_TRUE(Link("caf\u00e9", Text("cafe\u0301")).isAutolink());  // canonically equivalent
    EXPECT_FALSE(Link("https://a.b", Text("https://a.bc")).isAutolink());
    EXPECT_FALSE(Link("https://a.b", Text("https://a.b"), Text("")).isAutolink());
    EXPECT_FALSE(Link("HTTPS://a.b", Text("https://a.b")).isAutolink());
    EXPECT_FALSE(Link("https://a.b", Emphasis(Text("https://a.b"))).isAutolink());
    EXPECT_FALSE(Link(std::nullopt, std::nullopt, std::vector<Text>{Text("x")}).isAutolink());
}

}  // namespace InlineNodeTests
