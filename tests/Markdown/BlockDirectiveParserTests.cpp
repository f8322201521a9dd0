/*
 * Checks the pass that splits a text into directives, Doxygen commands and runs of ordinary lines
 * before the runs are parsed as Markdown. The tests climb in layers: single lines fed to the
 * opening functions of a parser with a bare root, then the container tree for whole texts, then
 * the finished document with its nodes and source ranges. The last layer matters most for
 * positions, since ranges must name places in the original text whatever indentation or directive
 * surrounded a run. A final test covers the range widening on its own.
 */
#include "ParseFixtures.hpp"

#include "src/Markdown/BlockDirectiveParser.hpp"

#include <gtest/gtest.h>

namespace BlockDirectiveParserTests {
using namespace ParseFixtures;

namespace {
constexpr ParseOptions doxygen = ParseOptions::parseMinimalDoxygen;

// No source URL (a named value keeps a compiler warning about empty optionals quiet).
const std::optional<std::string>& source() {
    // Static, so that the returned reference outlives the lines made with it.
    static const std::optional<std::string> none;
    return none;
}

// The pre-parser's container tree for lines written with "/" between them.
std::string containers(std::string text, ParseOptions options = {}) {
    // Every slash turns into a line break, so a text passed here cannot contain a literal one. The
    // same goes for the directives helper below.
    for (auto& c : text)
        if (c == '/') c = '\n';
    const LazySplitLines lines(text, source());
    BlockDirectiveParser parser(lines, options);
    // Once the text is used up, whatever was still open must have been folded into its parent,
    // leaving just the root. This holds for unclosed directives too.
    EXPECT_EQ(parser.stack.size(), 1u);
    return parser.stack.front().description();
}

// A parser over no text yet, to feed single lines.
BlockDirectiveParser emptyParser(ParseOptions options = {}) {
    const LazySplitLines lines("", source());
    BlockDirectiveParser parser(lines, options);
    // Even an empty text gives the root a line run with one empty line, so the stack is replaced
    // by a bare root before single lines are fed in.
    parser.stack = {ParseContainer{ParseContainer::root{}}};
    return parser;
}

TrimmedLine lineOf(std::string_view text, int64_t number = 1) {
    return TrimmedLine(text, number, source());
}

std::string location(const SourceLocation& l) {
    return std::to_string(l.line) + ":" + std::to_string(l.column);
}

Document directives(std::string text, ParseOptions options = {}) {
    for (auto& c : text)
        if (c == '/') c = '\n';
    // Adds the directive option to the caller's, so a Doxygen test runs with both switched on.
    return Document::parsing(text, source(), options | ParseOptions::parseBlockDirectives);
}
}  // namespace

TEST(DirectiveOpening, Lines) {
    using State = PendingBlockDirective::ParseState;
    // End columns are one past the last character taken: "@Name" is 5 long and ends at 1:6. A
    // closing parenthesis inside quotes or after a backslash does not end the arguments, and
    // blanks between the parentheses are kept as a piece. The name stops at the first character
    // that cannot belong to it, so "@Na:me" opens "Na" and ends at 1:4. For "@Name { text" the end
    // stays at 1:8, just past the brace. Four leading spaces open nothing.
    struct Case {
        const char* line;
        bool opens;
        const char* name;
        State state;
        const char* arguments;  // pieces joined with |
        const char* end;
    } cases[] = {
        {"@Name", true, "Name", State::contentsStart, "", "1:6"},
        {"  @Name(x: 1) {", true, "Name", State::contents, "x: 1", "1:16"},
        {"@Name(", true, "Name", State::argumentsText, "", "1:7"},
        {"@Name(a: \"x)\")", true, "Name", State::contentsStart, "a: \"x)\"", "1:15"},
        {"@Name(a: \\) b)", true, "Name", State::contentsStart, "a: \\) b", "1:15"},
        {"@Name(  )", true, "Name", State::contentsStart, "  ", "1:10"},
        {"@Name( ", true, "Name", State::argumentsText, " ", "1:8"},
        {"@ Name", false, "", State::done, "", ""},
        {"@(x)", false, "", State::done, "", ""},
        {"@Na:me", true, "Na", State::contentsStart, "", "1:4"},
        {"@Name {}", true, "Name", State::done, "", "1:9"},
        {"@Name { }", true, "Name", State::done, "", "1:10"},
        {"@Name { text", true, "Name", State::contents, "", "1:8"},
        {"plain", false, "", State::done, "", ""},
        {"    @Indented", false, "", State::done, "", ""},
        {"```@Fence", false, "", State::done, "", ""},
    };
    for (const auto& c : cases) {
        auto parser = emptyParser();
        auto directive = parser.parseDirectiveOpening(lineOf(c.line));
        ASSERT_EQ(directive.has_value(), c.opens) << c.line;
        // Rows that open nothing stop here, so their remaining columns are only fillers.
        if (!directive) continue;
        EXPECT_EQ(directive->name, c.name) << c.line;
        EXPECT_EQ(directive->parseState, c.state) << c.line;
        std::string pieces;
        // No pieces and a single empty piece would both join to an empty string, so the table
        // cannot tell them apart.
        for (const auto& piece : directive->argumentsText) pieces += (pieces.empty() ? "" : "|") + std::string(piece.text);
        EXPECT_EQ(pieces, c.arguments) << c.line;
        EXPECT_EQ(location(directive->endLocation), c.end) << c.line;
        // A pending line is left only when contents and closing brace share the directive's line,
        // which the next test covers.
        EXPECT_FALSE(directive->pendingLine) << c.line;
    }
}

TEST(DirectiveOpening, ContentsOnTheDirectiveLine) {
    for (std::string_view line : {"@Name { text }", "@Name { text }  "}) {
        auto parser = emptyParser();
        auto directive = parser.parseDirectiveOpening(lineOf(line));
        ASSERT_TRUE(directive);
        EXPECT_EQ(directive->parseState, PendingBlockDirective::ParseState::done);
        // The brace is the seventh character, so 7 columns lie before the contents.
        EXPECT_EQ(directive->innerIndentationColumnCount, 7);
        ASSERT_TRUE(directive->pendingLine);
        // The part before the contents is replaced by spaces, 8 of them, so "text" still starts at
        // column 9 and its later range needs no special treatment for this form.
        EXPECT_EQ(directive->pendingLine->untrimmedText, "        text");
        // The line without trailing blanks is 14 long and ends at 15. Two trailing spaces count
        // towards the directive, which moves the end to 17.
        EXPECT_EQ(directive->endLocation.column, line.size() == 14 ? 15 : 17);
    }
    auto parser = emptyParser();
    auto directive = parser.parseDirectiveOpening(lineOf("  @Name { a"));
    ASSERT_TRUE(directive);
    // The indentation is a count from 0 while locations count columns from 1, so 2 spaces put the
    // at sign at column 3 and the name at 4.
    EXPECT_EQ(directive->atIndentationColumnCount, 2);
    EXPECT_EQ(location(directive->atLocation), "1:3");
    EXPECT_EQ(location(directive->nameLocation), "1:4");
}

TEST(DirectiveOpening, ArgumentsOverTwoLines) {
    auto parser = emptyParser();
    auto directive = parser.parseDirectiveOpening(lineOf("@Name("));
    ASSERT_TRUE(directive);
    EXPECT_TRUE(directive->argumentsText.empty());
    // Neither an empty nor a blank line is taken.
    EXPECT_FALSE(directive->parseArgumentsText(lineOf("", 2)));
    // A refused line leaves the directive as it was, still waiting for arguments, so the next call
    // can go on from the same state. It is the caller that decides what a refusal means for the
    // container.
    EXPECT_FALSE(directive->parseArgumentsText(lineOf("   ", 2)));
    EXPECT_TRUE(directive->argumentsText.empty());
    EXPECT_TRUE(directive->parseArgumentsText(lineOf("a: 1)", 3)));
    ASSERT_EQ(directive->argumentsText.size(), 1u);
    EXPECT_EQ(directive->argumentsText.back().text, "a: 1");
    EXPECT_EQ(directive->parseState, PendingBlockDirective::ParseState::contentsStart);
    EXPECT_EQ(location(directive->endLocation), "3:6");
}

TEST(DoxygenOpening, Lines) {
    // Either an at sign or a backslash opens a command, and a doubled at sign does too. Names
    // ignore case, and some are folded together: "Brief" becomes abstract, "result" becomes
    // returns. A param without a name, or an unknown command such as "see", opens nothing. The
    // last two rows repeat valid commands without the option, where neither opens.
    struct Case {
        const char* line;
        ParseOptions options;
        const char* kind;  // empty when nothing opens
        const char* rest;
        int64_t atSignIndentation;
    } cases[] = {
        {"@param x The value", doxygen, "'param' Argument: 'x'", "The value", 0},
        {"\\returns the sum", doxygen, "'returns'", "the sum", 0},
        {"@Brief Short", doxygen, "'abstract'", "Short", 0},
        {"@result r", doxygen, "'returns'", "r", 0},
        {"@@note x", doxygen, "'note'", "x", 0},
        {"  @discussion d", doxygen, "'discussion'", "d", 2},
        {"@param", doxygen, "", "", 0},
        {"@see x", doxygen, "", "", 0},
        {"@param x The value", {}, "", "", 0},
        {"\\returns the sum", {}, "", "", 0},
    };
    for (const auto& c : cases) {
        auto parser = emptyParser(c.options);
        auto opened = parser.parseDoxygenCommandOpening(lineOf(c.line));
        SCOPED_TRACE(c.line);
        // An empty expected kind marks a row where nothing opens.
        ASSERT_EQ(opened.has_value(), *c.kind != 0) << c.line;
        if (!opened) continue;
        EXPECT_EQ(opened->first.kind.description(), c.kind) << c.line;
        EXPECT_EQ(opened->second.text(), c.rest) << c.line;
        EXPECT_EQ(opened->first.atSignIndentation, c.atSignIndentation) << c.line;
        // The inner indentation is still unset at this point; the opening line alone does not fix
        // it.
        EXPECT_FALSE(opened->first.innerIndentation) << c.line;
    }
}

TEST(DoxygenOpening, TabsCountOneCharacter) {
    // A tab alone indents four columns, which is code at the root; under a command indented by one column
    // it is not.
    auto parser = emptyParser(doxygen);
    EXPECT_FALSE(parser.parseDoxygenCommandOpening(lineOf("\t@note")));
    PendingDoxygenCommand outer;
    outer.innerIndentation = 1;
    // Under this command only 3 of the tab's 4 columns count as extra indentation, which is short
    // of code. The reported indentation is 1 all the same, since that value counts characters.
    parser.push(ParseContainer{ParseContainer::doxygenCommand{outer, {}}});
    auto opened = parser.parseDoxygenCommandOpening(lineOf("\t@note"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->first.atSignIndentation, 1);
    EXPECT_EQ(opened->first.kind.description(), "'note'");
}

TEST(ContainerStack, SortsLinesIntoContainers) {
    // A brace may follow on the next line, but a blank line ends the wait for it and also ends
    // unfinished arguments. A command likewise ends at a blank line. Indentation is judged against
    // the contents: after "  text", an "@Other" at 6 spaces is 4 deeper, so it stays text as code.
    // Inside a fence nothing opens. With the Doxygen option on, "@param" is a command at the root
    // but a directive inside "@Dir {".
    struct Case {
        const char* text;
        ParseOptions options;
        const char* tree;
    } cases[] = {
        {"@Outer {/@Inner {/text/}/}", {},
         "* Root Document\n    * Block directive 'Outer'\n        * Block directive 'Inner'\n"
         "            * Line Run\n                \"text\""},
        {"@Note/text", {}, "* Root Document\n    * Block directive 'Note'\n    * Line Run\n        \"text\""},
        {"@Dir(a: 1)/{/x/}", {},
         "* Root Document\n    * Block directive 'Dir'\n      Arguments Text:\n        \"a: 1\"\n"
         "        * Line Run\n            \"x\""},
        {"@Dir//x", {}, "* Root Document\n    * Block directive 'Dir'\n    * Line Run\n        \"\"\n        \"x\""},
        {"@Dir(a: 1,//b: 2)", {},
         "* Root Document\n    * Block directive 'Dir'\n      Arguments Text:\n        \"a: 1,\"\n"
         "    * Line Run\n        \"\"\n        \"b: 2)\""},
        {"@Dir(a: 1,/  )", {},
         "* Root Document\n    * Block directive 'Dir'\n      Arguments Text:\n        \"a: 1,\"\n        \"  \""},
        {"@Dir {/  text/      @Other", {},
         "* Root Document\n    * Block directive 'Dir'\n        * Line Run\n            \"  text\"\n"
         "            \"      @Other\""},
        {"```/@Dir {/```", {}, "* Root Document\n    * Line Run\n        \"```\"\n        \"@Dir {\"\n        \"```\""},
        {"a/}", {}, "* Root Document\n    * Line Run\n        \"a\"\n        \"}\""},
        {"}", {}, "* Root Document\n    * Line Run\n        \"}\""},
        {"@param x First/  continues//text", doxygen,
         "* Root Document\n    * Doxygen command 'param' Argument: 'x'\n        \"First\"\n        \"  continues\"\n"
         "    * Line Run\n        \"\"\n        \"text\""},
        {"@Dir {/@param x/}", doxygen, "* Root Document\n    * Block directive 'Dir'\n        * Block directive 'param'"},
        {"@note Hi", {}, "* Root Document\n    * Block directive 'note'"},
        {"", {}, "* Root Document\n    * Line Run\n        \"\""},
        {"@Name { text }/after", {},
         "* Root Document\n    * Block directive 'Name'\n        * Line Run\n            \"        text\"\n"
         "    * Line Run\n        \"after\""},
        {"@Dir {/a/b }/c", {},
         "* Root Document\n    * Block directive 'Dir'\n        * Line Run\n            \"a\"\n            \"b }\"\n"
         "            \"c\""},
        {"@Dir {/b }/c", {},
         "* Root Document\n    * Block directive 'Dir'\n    * Line Run\n        \"b }\"\n        \"c\""},
        {"@Dir {/@Open {/x/}/y/}/z", {},
         "* Root Document\n    * Block directive 'Dir'\n        * Block directive 'Open'\n            * Line Run\n"
         "                \"x\"\n        * Line Run\n            \"y\"\n    * Line Run\n        \"z\""},
    };
    // Braces depend on their place. A "}" alone on its line closes the innermost open directive,
    // or is plain text when none is open. After "a", the line "b }" closes nothing and "c" stays
    // inside as well. As the first line of the contents, "b }" leaves the directive empty and goes
    // to the root's run together with "c".
    for (const auto& c : cases) EXPECT_EQ(containers(c.text, c.options), c.tree) << c.text;
}

TEST(ContainerStack, DirectiveNestingIsBounded) {
    std::string text;
    // None of the openings is closed, so without a limit the tree would be 5000 levels deep, a
    // danger to any code that walks it recursively.
    for (int i = 0; i < 5000; ++i) text += "@D {\n";
    text += "x\n";
    const LazySplitLines lines(text, source());
    BlockDirectiveParser parser(lines, {});
    int depth = 0;
    const ParseContainer* node = &parser.stack.front();
    // Walks down the first children by pointer, without copying the tree, counting directives
    // until a level is empty or begins with something else.
    for (;;) {
        const auto* root = std::get_if<ParseContainer::root>(&node->value);
        const auto* directive = std::get_if<ParseContainer::blockDirective>(&node->value);
        // Only the root and directives are followed; for another kind of container the pointer
        // stays null and the walk ends.
        const auto* children = root ? &root->children : directive ? &directive->children : nullptr;
        if (!children || children->empty() ||
            !std::holds_alternative<ParseContainer::blockDirective>(children->front().value))
            break;
        node = &children->front();
        ++depth;
    }
    EXPECT_EQ(depth, BlockDirectiveParser::maxDirectiveDepth);
    auto document = Document::parsing(text, source(), ParseOptions::parseBlockDirectives);
    // The full conversion must cope with the same text, and the openings past the limit must not
    // spill out beside the first directive.
    EXPECT_EQ(document.childCount(), 1);
}

TEST(DirectiveDocument, RangesAfterAdjustment) {
    auto document = directives("@Dir {/  Hello world/}");
    // The closing brace belongs to the directive: it stands at 3:1, so both the directive and the
    // document end at 3:2.
    EXPECT_EQ(rangeText(document.range()), "1:1-3:2");
    ASSERT_EQ(document.childCount(), 1);
    auto directive = *document.childAt(0)->as<BlockDirective>();
    EXPECT_EQ(directive.name(), "Dir");
    EXPECT_EQ(rangeText(directive.range()), "1:1-3:2");
    EXPECT_EQ(location(*directive.nameLocation()), "1:2");
    ASSERT_EQ(directive.childCount(), 1);
    EXPECT_EQ(shape(*directive.childAt(0)), "paragraph[text(\"Hello world\")]");
    // The two spaces of indentation are not part of the paragraph but still count in its columns:
    // it starts at 3 and, 11 characters later, ends at 14.
    EXPECT_EQ(rangeText(directive.childAt(0)->range()), "2:3-2:14");
    EXPECT_EQ(rangeText(directive.childAt(0)->childAt(0)->range()), "2:3-2:14");

    auto oneLine = directives("@Name { text }");
    // This is the padded line from the one-line form, seen from the finished document: the text is
    // found at its true column.
    EXPECT_EQ(oneLine.childThrough({0, 0})->range()->start().column, 9);

    auto empty = directives("");
    // The empty line run of an empty text produces no node, yet the document still has a range.
    EXPECT_EQ(empty.childCount(), 0);
    EXPECT_EQ(rangeText(empty.range()), "1:1");
}

TEST(DirectiveDocument, PlainTextMatchesADirectParse) {
    const char* text = "# Title\n\n- a\n  - b\n\n> q *e*\n\n```js\nx\n```\n\n| a |\n|---|\n| 1 |\n";
    auto direct = CommonMarkConverter::parse(text);
    auto viaDirectives = Document::parsing(text, source(), ParseOptions::parseBlockDirectives);
    EXPECT_EQ(shape(viaDirectives), shape(direct));
    // The shape leaves out positions, so the ranges are gathered separately, in walking order. The
    // walk starts at the children, which keeps the two document nodes' own ranges out of the
    // comparison.
    std::vector<std::string> a, b;
    for (auto child : direct.children()) forEachNode(*child, [&](const Markup& n) { a.push_back(rangeText(n.range())); });
    for (auto child : viaDirectives.children())
        forEachNode(*child, [&](const Markup& n) { b.push_back(rangeText(n.range())); });
    EXPECT_EQ(a, b);
}

TEST(DirectiveDocument, DoxygenCommandsBecomeNodes) {
    auto document = directives("@returns The sum.", doxygen);
    EXPECT_EQ(body(document), "doxygenReturns[paragraph[text(\"The sum.\")]]");
    // The text starts after the 8 characters of "@returns" and a space, at column 10, while the
    // command's own range below reaches back to the at sign.
    EXPECT_EQ(rangeText(document.childThrough({0, 0})->range()), "1:10-1:18");
    EXPECT_EQ(rangeText(document.childAt(0)->range()), "1:1-1:18");

    auto parameter = directives("@param x First/  continues", doxygen);
    EXPECT_EQ(body(parameter), "doxygenParam(name: \"x\")[paragraph[text(\"First\"), softBreak, text(\"continues\")]]");
    // The third inline child is the text after the soft break. The 2 spaces before "continues" are
    // dropped from the text but counted in its range.
    EXPECT_EQ(rangeText(parameter.childThrough({0, 0, 2})->range()), "2:3-2:12");

    // Each command ends where the next one opens, with no blank line needed between them.
    EXPECT_EQ(body(directives("@note n/@discussion d/@abstract a", doxygen)),
              "doxygenNote[paragraph[text(\"n\")]], doxygenDiscussion[paragraph[text(\"d\")]], "
              "doxygenAbstract[paragraph[text(\"a\")]]");
}

TEST(DirectiveDocument, ArgumentSegments) {
    auto document = directives("@Dir(a: 1)");
    auto directive = *document.childAt(0)->as<BlockDirective>();
    const auto& segments = directive.argumentText().segments;
    ASSERT_EQ(segments.size(), 1u);
    // The segment keeps its line from the beginning up to the closing parenthesis, and the index
    // says where the arguments start. Index 5 skips "@Dir(", which gives column 6, and 4
    // characters of "a: 1" lead to column 10. Keeping the prefix lets an index be turned into a
    // column directly.
    EXPECT_EQ(segments[0].untrimmedText, "@Dir(a: 1");
    EXPECT_EQ(segments[0].parseIndex, 5u);
    EXPECT_EQ(rangeText(segments[0].range), "1:6-1:10");
    auto arguments = directive.argumentText().parseNameValueArguments();
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(arguments[0].name, "a");
    EXPECT_EQ(arguments[0].value, "1");
}

TEST(DirectiveDocument, LineRunsUseTheCallersOptions) {
    auto document = directives("@Dir {/```mermaid/A/```/[citation:2] ~~s~~/}", ParseOptions::vantorel);
    // The fence and the citation become nodes inside the directive just as they would at the top
    // level, while the tildes stay plain text. The fence's line break is part of its code, hence
    // "A" with a newline.
    EXPECT_EQ(body(document), "blockDirective(name: \"Dir\", nameLocation: 1:2, arguments: [])"
                              "[vantorelMermaid(code: \"A\n\", id: 0, closed: true), "
                              "paragraph[vantorelCitation(cite: 2, isReference: false), text(\" ~~s~~\")]]");
    // Each line run is its own parse, so Mermaid numbering starts again in each.
    auto twoRuns = directives("```mermaid/A/```/@Dir {/```mermaid/B/```/}");
    auto mermaids = nodesOfKind(twoRuns, RawMarkupKind::vantorelMermaid);
    ASSERT_EQ(mermaids.size(), 2u);
    EXPECT_EQ(mermaids[0]->rawData().getIf<RawMarkupData::vantorelMermaid>()->id, 0);
    EXPECT_EQ(mermaids[1]->rawData().getIf<RawMarkupData::vantorelMermaid>()->id, 0);
}

TEST(RangeExtension, TakesTheWiderBounds) {
    auto r = [](int64_t l1, int64_t c1, int64_t l2, int64_t c2) {
        return SourceRange(SourceLocation(l1, c1), SourceLocation(l2, c2));
    };
    // Locations compare by line first: 1:9 comes before 2:5 despite its larger column. Each bound
    // is widened separately, so the first call moves only the start and the second only the end,
    // and covering a range already included changes nothing.
    auto range = r(2, 5, 3, 1);
    range.extendToCover(r(1, 9, 2, 1));
    EXPECT_EQ(range, r(1, 9, 3, 1));
    range.extendToCover(r(4, 1, 5, 2));
    EXPECT_EQ(range, r(1, 9, 5, 2));
    range.extendToCover(r(1, 9, 5, 2));
    EXPECT_EQ(range, r(1, 9, 5, 2));

    // On equal bounds the receiver keeps its lower bound and takes the other's upper one: told apart by source.
    SourceRange mine(SourceLocation(1, 1, "mine"), SourceLocation(2, 1, "mine"));
    mine.extendToCover(SourceRange(SourceLocation(1, 1, "other"), SourceLocation(2, 1, "other")));
    EXPECT_EQ(mine.start().source, "mine");
    EXPECT_EQ(mine.end().source, "other");
}

}  // namespace BlockDirectiveParserTests
