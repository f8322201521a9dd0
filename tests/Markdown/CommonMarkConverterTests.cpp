/*
 * Parses Markdown text with different option sets and compares the resulting trees, written out as
 * one-line strings, with the expected ones. The option tests come first, since the options decide
 * which syntaxes the later cases can see: citations, math, strikethrough, smart punctuation,
 * symbol links and Mermaid blocks. Other tests look at source ranges, at numbering that restarts
 * with each parse, and at input that is deeply nested, ill-formed or parsed on several threads at
 * once. Helpers such as `parsed`, `body`, `shape` and `nodesOfKind` turn a tree into something
 * that can be compared.
 */
#include "ParseFixtures.hpp"
#include "TreeFixtures.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace CommonMarkConverterTests {
using namespace ParseFixtures;

namespace {
constexpr ParseOptions chat = ParseOptions::vantorel;
// Adds `$$` math and `\boxed` to the chat syntaxes but leaves single-dollar math out; cases that
// need it add that option themselves.
constexpr ParseOptions answer =
    ParseOptions::vantorel | ParseOptions::vantorelDoubleDollarLatex | ParseOptions::vantorelInlineBoxFence;

// Gives the shape of the first paragraph found in the document. If there is none it returns a
// fixed string, so the case fails with a readable difference instead of calling `front()` on an
// empty vector.
std::string firstParagraph(std::string_view markdown, ParseOptions options = {}) {
    auto document = CommonMarkConverter::parse(markdown, std::nullopt, options);
    auto paragraphs = nodesOfKind(document, RawMarkupKind::paragraph);
    return paragraphs.empty() ? "no paragraph" : shape(*paragraphs.front());
}
}  // namespace

// Starting from the default word 0x100402, option 0x10 clears 0x2 and option 0x4 clears 0x400, so
// both together leave 0x100000. The chat pair 0x24 contains 0x4, which is why its word 0xB3D00002
// lacks 0x400 as well. On top of the pair, 0x40 adds 0x04000000 (B3 becomes B7), 0x200 adds
// 0x40000000 (B7 becomes F7) and 0x80 adds 0x08000000 (F7 becomes FF). Without the complete pair
// these three change nothing.
TEST(ParseOptionWord, FollowsTheOptionSet) {
    struct Case {
        uint64_t options;
        uint32_t word;
    } cases[] = {
        {0x0, 0x100402},
        {0x1 | 0x2 | 0x8, 0x100402},       // members read elsewhere change nothing here
        {0x10, 0x100400},                  // disableSourcePosOpts
        {0x4, 0x100002},                   // disableSmartOpts
        {0x4 | 0x10, 0x100000},            // both
        {0x20, 0x100402},                  // half of vantorel
        {0x40 | 0x80 | 0x200, 0x100402},   // math without vantorel
        {0x24, 0xB3D00002},                // vantorel
        {0x24 | 0x100, 0xB3D00002},        // with Mermaid kept as code
        {0x24 | 0x10, 0xB3D00000},
        {0x24 | 0x40, 0xB7D00002},
        {0x24 | 0x40 | 0x200, 0xF7D00002},
        {0x24 | 0x40 | 0x80 | 0x200, 0xFFD00002},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonMarkConverter::parserOptionWord(ParseOptions{c.options}), c.word)
            << std::hex << "options 0x" << c.options;

    // Each option has two names, which must keep the same value so that callers can use either.
    EXPECT_EQ(ParseOptions::chatExtensions, ParseOptions::vantorel);
    EXPECT_EQ(ParseOptions::parseDisplayDollarMath, ParseOptions::vantorelDoubleDollarLatex);
    EXPECT_EQ(ParseOptions::parseBoxedMath, ParseOptions::vantorelInlineBoxFence);
    EXPECT_EQ(ParseOptions::keepMermaidAsCodeBlock, ParseOptions::convertMermaidToCodeBlock);
}

TEST(CommonMarkConverter, EmptyTextGivesAnEmptyDocument) {
    auto document = CommonMarkConverter::parse("");
    EXPECT_EQ(document.childCount(), 0);
    // Even an empty document is a proper root with child id 0.
    EXPECT_EQ(document.identifier().childId, 0);
}

TEST(CommonMarkConverter, StrikethroughOnlyWithoutTheChatSyntaxes) {
    EXPECT_EQ(parsed("~~x~~"), "paragraph[strikethrough[text(\"x\")]]");
    // `disableSmartOpts` is the other half of the chat pair; by itself it must not detach
    // strikethrough either.
    EXPECT_EQ(parsed("~~x~~", ParseOptions::disableSmartOpts), "paragraph[strikethrough[text(\"x\")]]");
    EXPECT_EQ(parsed("~~x~~", chat), "paragraph[text(\"~~x~~\")]");
    // Half of the chat bit pair leaves the extension attached.
    EXPECT_EQ(parsed("~~x~~", ParseOptions{0x20}), "paragraph[strikethrough[text(\"x\")]]");
}

TEST(CommonMarkConverter, SmartPunctuationFollowsTheOption) {
    // Straight quotes become curly ones, `--` an en dash and `...` an ellipsis. The literal is
    // split before the "a" because a hex escape takes in every hex digit that follows, and "a" is
    // one.
    EXPECT_EQ(parsed("\"a\" -- b..."), "paragraph[text(\"\xE2\x80\x9C" "a\xE2\x80\x9D \xE2\x80\x93 b\xE2\x80\xA6\")]");
    EXPECT_EQ(parsed("\"a\" -- b...", ParseOptions::disableSmartOpts), "paragraph[text(\"\"a\" -- b...\")]");
}

TEST(CommonMarkConverter, EachParseIsANewTree) {
    auto first = CommonMarkConverter::parse("a\n\nb");
    auto second = CommonMarkConverter::parse("a\n\nb");
    EXPECT_NE(first.identifier().rootId, second.identifier().rootId);
    EXPECT_TRUE(first.isStructurallyEqual(second));
    // Child ids count nodes depth first from the document at 0: paragraph "a" is 1, its text 2,
    // paragraph "b" 3.
    EXPECT_EQ(first.childAt(0)->identifier().childId, 1);
    EXPECT_EQ(second.childAt(1)->identifier().childId, 3);
}

TEST(CommonMarkConverter, TheSourceReachesEveryRange) {
    const std::string url = "file:///notes/a.md";
    // The text mixes a heading, a list with emphasis and a table, so that the source is checked on
    // block, inline and table nodes alike.
    auto withSource = CommonMarkConverter::parse("# T\n\n- a *b*\n\n| x |\n|---|\n| y |\n", url);
    int ranged = 0;
    forEachNode(withSource, [&](const Markup& node) {
        // Nodes without a range have no source to compare; they are skipped and not counted.
        if (!node.range()) return;
        ++ranged;
        EXPECT_EQ(node.range()->start().source, url) << node.description();
        EXPECT_EQ(node.range()->end().source, url) << node.description();
    });
    // Keeps the test from passing on a tree in which hardly any node has a range.
    EXPECT_GT(ranged, 8);
    auto withoutSource = CommonMarkConverter::parse("# T\n\n- a *b*\n");
    forEachNode(withoutSource, [&](const Markup& node) {
        if (node.range()) {
            // With no source given, the location must hold none at all.
            EXPECT_FALSE(node.range()->start().source) << node.description();
        }
    });
}

TEST(CommonMarkConverter, BlocksConvertToTheirKinds) {
    // Some details that are easy to lose in a change: an ordered list keeps only its first number
    // (7, with the 8 dropped), an empty link destination becomes nil instead of an empty string,
    // and emphasis remembers whether `*` or `_` delimited it. Two spaces before a line end give a
    // line break, a plain line end a soft break.
    struct Case {
        const char* markdown;
        const char* tree;
    } cases[] = {
        {"> q", "blockQuote[paragraph[text(\"q\")]]"},
        {"## h", "heading(level: 2)[text(\"h\")]"},
        {"***", "thematicBreak"},
        {"<div>\nx\n</div>", "htmlBlock(\"<div>\nx\n</div>\n\")"},
        {"7. a\n8. b", "orderedList(startIndex: 7)[listItem(checkbox: nil)[paragraph[text(\"a\")]], "
                       "listItem(checkbox: nil)[paragraph[text(\"b\")]]]"},
        {"- a", "unorderedList[listItem(checkbox: nil)[paragraph[text(\"a\")]]]"},
        {"- [x] a\n- [ ] b\n- c",
         "unorderedList[listItem(checkbox: checked)[paragraph[text(\"a\")]], "
         "listItem(checkbox: unchecked)[paragraph[text(\"b\")]], listItem(checkbox: nil)[paragraph[text(\"c\")]]]"},
        {"a  \nb\nc", "paragraph[text(\"a\"), lineBreak, text(\"b\"), softBreak, text(\"c\")]"},
        {"*a* _b_ **c**", "paragraph[emphasis(delimChar: \"*\")[text(\"a\")], text(\" \"), "
                          "emphasis(delimChar: \"_\")[text(\"b\")], text(\" \"), strong[text(\"c\")]]"},
        {"[a]()", "paragraph[link(destination: nil, title: nil)[text(\"a\")]]"},
        {"[a](/u \"t\")", "paragraph[link(destination: \"/u\", title: \"t\")[text(\"a\")]]"},
        {"![a](i.png)", "paragraph[image(source: \"i.png\", title: nil)[text(\"a\")]]"},
        {"a <b>c</b>", "paragraph[text(\"a \"), inlineHTML(\"<b>\"), text(\"c\"), inlineHTML(\"</b>\")]"},
        {"^[x]({a: 1})", "paragraph[inlineAttributes(attributes: \"{a: 1}\")[text(\"x\")]]"},
    };
    for (const auto& c : cases) EXPECT_EQ(parsed(c.markdown), c.tree) << c.markdown;
}

TEST(CommonMarkConverter, CodeBlocksCarryLanguageAndClosedFlag) {
    // The closed flag is true only where a matching closing fence was read. Four opening backticks
    // aren't closed by three, so those three become code and the flag stays false; an indented
    // block has no fence and is false too. The last two cases remain code blocks because the info
    // string has to be exactly "mermaid": neither a capital letter nor a second word is accepted.
    struct Case {
        const char* markdown;
        const char* tree;
    } cases[] = {
        {"```json\n{}\n```", "codeBlock(code: \"{}\n\", language: \"json\", closed: true)"},
        {"```json\n{}\n", "codeBlock(code: \"{}\n\", language: \"json\", closed: false)"},
        {"````\nx\n```", "codeBlock(code: \"x\n```\n\", language: nil, closed: false)"},
        {"```\nx\n```", "codeBlock(code: \"x\n\", language: nil, closed: true)"},
        {"    x", "codeBlock(code: \"x\n\", language: nil, closed: false)"},
        {"```Mermaid\nA\n```", "codeBlock(code: \"A\n\", language: \"Mermaid\", closed: true)"},
        {"```mermaid x\nA\n```", "codeBlock(code: \"A\n\", language: \"mermaid x\", closed: true)"},
    };
    for (const auto& c : cases) EXPECT_EQ(parsed(c.markdown), c.tree) << c.markdown;
}

TEST(CommonMarkConverter, MermaidBlocksAreNumberedPerParse) {
    // The second Mermaid block sits inside a list item and a `js` block comes before the third, so
    // the ids show that numbering follows document order through nested blocks and that other code
    // blocks use up no number.
    const std::string markdown = "```mermaid\nA\n```\n\n- item\n\n  ```mermaid\n  B\n  ```\n\n```js\nx\n```\n\n"
                                 "```mermaid\nC\n";
    // The second run must start again at 0; a counter kept between parses would give 3, 4 and 5.
    for (int run = 0; run < 2; ++run) {
        auto document = CommonMarkConverter::parse(markdown, std::nullopt, chat);
        auto mermaids = nodesOfKind(document, RawMarkupKind::vantorelMermaid);
        ASSERT_EQ(mermaids.size(), 3u);
        EXPECT_EQ(shape(*mermaids[0]), "vantorelMermaid(code: \"A\n\", id: 0, closed: true)");
        EXPECT_EQ(shape(*mermaids[1]), "vantorelMermaid(code: \"B\n\", id: 1, closed: true)");
        // The text ends before a closing fence, yet the block is still recognised and numbered,
        // only marked as not closed.
        EXPECT_EQ(shape(*mermaids[2]), "vantorelMermaid(code: \"C\n\", id: 2, closed: false)");
        EXPECT_EQ(nodesOfKind(document, RawMarkupKind::codeBlock).size(), 1u);
    }
    auto kept = CommonMarkConverter::parse(markdown, std::nullopt, chat | ParseOptions::keepMermaidAsCodeBlock);
    EXPECT_TRUE(nodesOfKind(kept, RawMarkupKind::vantorelMermaid).empty());
    auto codeBlocks = nodesOfKind(kept, RawMarkupKind::codeBlock);
    // The three Mermaid blocks and the `js` block are now all plain code blocks.
    ASSERT_EQ(codeBlocks.size(), 4u);
    EXPECT_EQ(shape(*codeBlocks[0]), "codeBlock(code: \"A\n\", language: \"mermaid\", closed: true)");
    // Without the chat syntaxes Mermaid blocks are recognised all the same.
    EXPECT_EQ(parsed("```mermaid\nA\n```"), "vantorelMermaid(code: \"A\n\", id: 0, closed: true)");
}

TEST(CommonMarkConverter, CodeSpansAndSymbolLinks) {
    // Spans with one, two and three backticks. With symbol links on, one backtick still means
    // code, while two and three both give a symbol link.
    const char* markdown = "`a` ``b`` ```c```";
    EXPECT_EQ(parsed(markdown), "paragraph[inlineCode(\"a\"), text(\" \"), inlineCode(\"b\"), text(\" \"), "
                                "inlineCode(\"c\")]");
    EXPECT_EQ(parsed(markdown, ParseOptions::parseSymbolLinks),
              "paragraph[inlineCode(\"a\"), text(\" \"), symbolLink(destination: \"b\"), text(\" \"), "
              "symbolLink(destination: \"c\")]");

    auto document = CommonMarkConverter::parse("`x` and\n``yy``");
    auto spans = nodesOfKind(document, RawMarkupKind::inlineCode);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(rangeText(spans[0]->range()), "1:1-1:4");
    EXPECT_EQ(rangeText(spans[1]->range()), "2:1-2:7");
}

TEST(CommonMarkConverter, RangesAreHalfOpen) {
    auto document = CommonMarkConverter::parse("# Title\n\npara one\ntwo\n");
    EXPECT_EQ(rangeText(document.range()), "1:1-4:4");
    // "# Title" fills seven columns, so the end column is 8.
    EXPECT_EQ(rangeText(document.childAt(0)->range()), "1:1-1:8");
    EXPECT_EQ(rangeText(document.childAt(1)->range()), "3:1-4:4");
    EXPECT_EQ(rangeText(document.childThrough({1, 0})->range()), "3:1-3:9");
    // Child 1 is the soft break, which makes the second line's text child 2.
    EXPECT_EQ(rangeText(document.childThrough({1, 2})->range()), "4:1-4:4");
}

// Inline nodes after a line end inside a code span or raw HTML, or after a backslash break, are placed on
// the next line, counted from that line's start (and the quote's marker).
TEST(CommonMarkConverter, InlineRangesFollowTheLinesTheyAreOn) {
    struct Case {
        const char* markdown;
        const char* ranges;
    } cases[] = {
        {"a\\\nb", "text 1:1-1:2, lineBreak none, text 2:1-2:2"},
        {"`a\nb` c", "inlineCode 1:1-2:3, text 2:3-2:5"},
        {"x <a\nb='c'> d", "text 1:1-1:3, inlineHTML 1:3-2:6, text 2:7-2:9"},
        // The end of a span over lines counts the bytes of its last line only, without the quote's marker.
        {"> `a\n> b` c", "inlineCode 1:3-2:3, text 2:5-2:7"},
        {"`a` b\n`c\nd` e", "inlineCode 1:1-1:4, text 1:4-1:6, softBreak none, inlineCode 2:1-3:3, text 3:3-3:5"},
    };
    for (const auto& c : cases) {
        auto document = CommonMarkConverter::parse(c.markdown);
        auto paragraphs = nodesOfKind(document, RawMarkupKind::paragraph);
        // Stops the test before `front()` is called on an empty vector.
        ASSERT_EQ(paragraphs.size(), 1u) << c.markdown;
        std::string ranges;
        for (auto child : paragraphs.front()->children()) {
            if (!ranges.empty()) ranges += ", ";
            std::string kind = child->rawData().description();
            // Cuts the description at the first parenthesis, leaving just the kind name. A kind
            // printed without one, such as `lineBreak`, makes `find` return `npos`, and `substr`
            // then keeps the whole string.
            ranges += kind.substr(0, kind.find('(')) + " " + rangeText(child->range());
        }
        EXPECT_EQ(ranges, c.ranges) << c.markdown;
    }
}

TEST(CommonMarkConverter, CitationsAndMathWithTheChatSyntaxes) {
    // A reference without a number reads as 0 and leading zeros are dropped, so 007 gives 7, but
    // `[citation:0]` is left as text.
    struct Case {
        const char* markdown;
        // The same text appears under different sets to show what each one adds: `$$x^2$$` is math
        // with `answer` and plain text with `chat`, and `\boxed` follows the same split.
        ParseOptions options;
        // `\[x\]` is a block only when nothing but spaces precedes it on its line; after "a " it
        // is still math, but inline. `\boxed` matches nested braces, so its content is "a{b}c" and
        // doesn't end at the first closing brace. In the last case `**` stands between a letter
        // and a quotation mark, where the plain CommonMark flanking rules would not let it open
        // strong text; with the chat syntaxes it does.
        const char* paragraph;
    } cases[] = {
        {"a[citation:12]", chat, "paragraph[text(\"a\"), vantorelCitation(cite: 12, isReference: false)]"},
        {"[reference:]", chat, "paragraph[vantorelCitation(cite: 0, isReference: true)]"},
        {"[reference:007]", chat, "paragraph[vantorelCitation(cite: 7, isReference: true)]"},
        {"[citation:12]", {}, "paragraph[text(\"[citation:12]\")]"},
        {"[citation:0]", chat, "paragraph[text(\"[citation:0]\")]"},
        {"a \\(x+1\\) b", chat,
         "paragraph[text(\"a \"), vantorelLatex(latex: \"x+1\", isBlock: false), text(\" b\")]"},
        {"\\[x\\]", chat, "paragraph[vantorelLatex(latex: \"x\", isBlock: true)]"},
        {"a \\[x\\]", chat, "paragraph[text(\"a \"), vantorelLatex(latex: \"x\", isBlock: false)]"},
        {"a\n\\[x\\]", chat,
         "paragraph[text(\"a\"), softBreak, vantorelLatex(latex: \"x\", isBlock: true)]"},
        {"$$x^2$$", answer, "paragraph[vantorelLatex(latex: \"x^2\", isBlock: true)]"},
        {"$$x^2$$", chat, "paragraph[text(\"$$x^2$$\")]"},
        {"$a$", answer, "paragraph[text(\"$a$\")]"},
        {"$a$", answer | ParseOptions::vantorelSingleDollarLatex,
         "paragraph[vantorelLatex(latex: \"a\", isBlock: false)]"},
        // A space before the closing "$" fails the attempt at the first "$" only: the text run stops at
        // the next "$", which opens math of its own.
        {"$a $b$", answer | ParseOptions::vantorelSingleDollarLatex,
         "paragraph[text(\"$a \"), vantorelLatex(latex: \"b\", isBlock: false)]"},
        // A lone carriage return ends a line like a line feed: the math after it begins a line.
        {"a\r$$x$$", answer, "paragraph[text(\"a\"), softBreak, vantorelLatex(latex: \"x\", isBlock: true)]"},
        {"a\r\\[x\\]", chat, "paragraph[text(\"a\"), softBreak, vantorelLatex(latex: \"x\", isBlock: true)]"},
        {"\\boxed{a{b}c}", answer, "paragraph[vantorelLatex(latex: \"a{b}c\", isBlock: false)]"},
        {"\\boxed{a}", chat, "paragraph[text(\"\\boxed{a}\")]"},
        {"这是**“重点”**内容", chat,
         "paragraph[text(\"这是\"), strong[text(\"“重点”\")], text(\"内容\")]"},
    };
    for (const auto& c : cases) EXPECT_EQ(firstParagraph(c.markdown, c.options), c.paragraph) << c.markdown;

    // The added inline nodes carry no source position.
    auto document = CommonMarkConverter::parse("x [citation:1] \\(y\\)", std::nullopt, chat);
    EXPECT_FALSE(nodesOfKind(document, RawMarkupKind::vantorelCitation).front()->range());
    EXPECT_FALSE(nodesOfKind(document, RawMarkupKind::vantorelLatex).front()->range());
}

// Display math at the start of a line is a block, whatever ended the line before it: a carriage return,
// alone or before a line feed, ends a line as a line feed does.
TEST(CommonMarkConverter, DisplayMathBeginsALineAfterEveryLineEnd) {
    // Spaces between the line end and the math don't matter, as "a\r  \[x\]" shows. `\(x\)` stays
    // inline even at the start of a line, and a carriage return after the math, as in the last
    // case, doesn't make it a block: only what comes before it on the line counts.
    struct Case {
        const char* markdown;
        ParseOptions options;
        bool isBlock;
    } cases[] = {
        {"a\n\\[x\\]", chat, true},     {"a\r\\[x\\]", chat, true},      {"a\r\n\\[x\\]", chat, true},
        {"a\r  \\[x\\]", chat, true},   {"a\r\r\\[x\\]", chat, true},    {"a \\[x\\]", chat, false},
        {"a\r$$x$$", answer, true},     {"a\r\n$$x$$", answer, true},    {"a\r\r\n$$x$$", answer, true},
        {"a\r\\(x\\)", chat, false},    {"a $$x$$\r", answer, false},
    };
    for (const auto& c : cases) {
        auto document = Document::parsing(c.markdown, std::nullopt, c.options);
        auto latex = nodesOfKind(document, RawMarkupKind::vantorelLatex);
        // Exactly one math node is required, which also makes the index below valid.
        ASSERT_EQ(latex.size(), 1u) << c.markdown;
        EXPECT_EQ(latex[0]->as<VantorelLatex>()->isBlock(), c.isBlock) << c.markdown;
    }
}

// Brackets that never close, as in half-open intervals, take no part in a link that follows them.
TEST(CommonMarkConverter, UnclosedBracketsLeaveALaterLinkWhole) {
    // The counts lie directly around 32 and well above it, so the result must not depend on how
    // many brackets are still open.
    for (int unclosed : {1, 31, 32, 33, 200}) {
        std::string markdown;
        // Two rounds give "[0, 1) [1, 1) ": each bracket is opened but ended by a parenthesis, so
        // it never closes.
        for (int i = 0; i < unclosed; ++i) markdown += "[" + std::to_string(i) + ", 1) ";
        markdown += "see [the site](https://a.example) [citation:2]";
        auto document = CommonMarkConverter::parse(markdown, std::nullopt, chat);
        auto links = nodesOfKind(document, RawMarkupKind::link);
        ASSERT_EQ(links.size(), 1u) << unclosed;
        EXPECT_EQ(shape(*links.front()), "link(destination: \"https://a.example\", title: nil)[text(\"the site\")]")
            << unclosed;
        // The citation after the link also starts with a bracket and must be found just the same.
        EXPECT_EQ(nodesOfKind(document, RawMarkupKind::vantorelCitation).size(), 1u) << unclosed;
    }
}

TEST(CommonMarkConverter, ChatSyntaxesDropSetextHeadingsAndReferenceDefinitions) {
    EXPECT_EQ(parsed("a\n==="), "heading(level: 1)[text(\"a\")]");
    // The underline stays in the paragraph as ordinary text after a soft break.
    EXPECT_EQ(parsed("a\n===", chat), "paragraph[text(\"a\"), softBreak, text(\"===\")]");
    EXPECT_EQ(parsed("[r]: /u\n\n[r]"), "paragraph[link(destination: \"/u\", title: nil)[text(\"r\")]]");
    // The definition is kept as literal text, so `[r]` has no target and remains text too.
    EXPECT_EQ(parsed("[r]: /u\n\n[r]", chat), "paragraph[text(\"[r]: /u\")], paragraph[text(\"[r]\")]");
}

// An answer with several addresses: each one is judged alone, so a bare "x@y" after a good address stays
// text and an address after a "mailto:" one still gets its own "mailto:".
TEST(CommonMarkConverter, EachAddressInAnAnswerIsLinkedOnItsOwn) {
    auto document = Document::parsing("Write to mailto:a@b.com, d@e.fr or x@y.", std::nullopt,
                                      ParseOptions::chatExtensions);
    EXPECT_EQ(body(document),
              "paragraph[text(\"Write to \"), link(destination: \"mailto:a@b.com\", title: nil)[text(\"mailto:a@b.com\")], "
              "text(\", \"), link(destination: \"mailto:d@e.fr\", title: nil)[text(\"d@e.fr\")], text(\" or x@y.\")]");
}

TEST(CommonMarkConverter, IllFormedUtf8BecomesReplacementCharacters) {
    // 0xFF becomes one replacement character, and the cut-off sequence 0xE2 0x82 becomes one as
    // well, not one per byte. The literals are split before "b" because it would otherwise be read
    // as part of the hex escape.
    EXPECT_EQ(parsed("a\xFF" "b \xE2\x82 c"), "paragraph[text(\"a\xEF\xBF\xBD" "b \xEF\xBF\xBD c\")]");
}

TEST(CommonMarkConverter, DeepNestingConvertsWithoutExhaustingTheStack) {
    // Deep enough that work recursing once per level could run out of stack. The checks below are
    // loose on purpose: they ask that parsing finishes with a sensible tree, not that every level
    // is kept.
    const int depth = 20000;
    std::string quotes(depth, '>');
    quotes += " deep";
    auto quoted = CommonMarkConverter::parse(quotes);
    EXPECT_EQ(quoted.childCount(), 1);
    EXPECT_GT(quoted.subtreeCount(), 10);

    std::string list;
    // Line i is indented by 2 * i spaces, which puts each item inside the one above it. The
    // indents alone add up to about four million characters.
    for (int i = 0; i < 2000; ++i) list += std::string(static_cast<std::size_t>(i) * 2, ' ') + "- x\n";
    auto nested = CommonMarkConverter::parse(list);
    EXPECT_GT(nested.subtreeCount(), 10);

    // Brackets and stars all open before the "x" and close after it, so 20000 of each are pending
    // at once. The whole text is still a single paragraph.
    std::string inlines = std::string(depth, '[') + std::string(depth, '*') + "x" + std::string(depth, '*') +
                          std::string(depth, ']');
    auto deepInlines = CommonMarkConverter::parse(inlines, std::nullopt, chat);
    EXPECT_EQ(deepInlines.childCount(), 1);

    std::string mixed;
    // Even steps add a list marker and odd steps a quote marker, so the two container kinds take
    // turns all the way down.
    for (int i = 0; i < depth; ++i) mixed += i % 2 ? "> " : "- ";
    mixed += "*a* `b`";
    EXPECT_EQ(CommonMarkConverter::parse(mixed).childCount(), 1);
}

TEST(CommonMarkConverter, ParsesRunOnManyThreadsAtOnce) {
    const std::string markdown = "# T\n\n| a | b |\n|:--|--:|\n| 1 | 2 |\n\n```mermaid\nA\n```\n- [x] t\n";
    // Made before any thread starts, as the single-threaded result to compare with. The text has a
    // Mermaid block whose id is 0 in every parse, so a counter shared between threads would show
    // up as a mismatch.
    auto expected = shape(CommonMarkConverter::parse(markdown, std::nullopt, answer));
    std::vector<std::thread> threads;
    // Sized in full before the threads start: each one then writes only its own element, so no
    // lock is needed and the vector never moves.
    std::vector<int> matches(4, 0);
    // `t` is captured by value because the loop changes it while earlier threads may still be
    // running; everything else is captured by reference and must outlive the joins.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                matches[static_cast<std::size_t>(t)] +=
                    shape(CommonMarkConverter::parse(markdown, std::nullopt, answer)) == expected;
        });
    // The counts may be read only after all threads have been joined.
    for (auto& thread : threads) thread.join();
    // Each thread adds one per matching parse, so 25 means that none of its trees differed.
    for (int count : matches) EXPECT_EQ(count, 25);
}

TEST(DocumentParsingEngine, DocumentParsingUsesTheConverter) {
    // Citations are recognised only with the chat syntaxes, so finding one here shows that
    // `Document::parsing` passes its options on.
    auto document = Document::parsing("a [citation:3]", std::nullopt, ParseOptions::chatExtensions);
    EXPECT_EQ(body(document), "paragraph[text(\"a \"), vantorelCitation(cite: 3, isReference: false)]");
}

}  // namespace CommonMarkConverterTests
