// A streamed answer updated in steps gives at every step what preprocessing and parsing the whole text
// gives, while the settled blocks stay the same nodes and the text read again stays short.
#include "src/Markdown/CharacterCount.hpp"
#include "src/Markdown/IncrementalDocumentParser.hpp"
#include "src/VTMarkdownUtils/EndPositionMap.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"
#include "src/VTMarkdownUtils/StreamedMarkdown.hpp"
#include "tests/VTMarkdownUtils/StreamedMarkdownCheck.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace StreamedMarkdownTests {

using namespace VTMarkdownUtils;

namespace {

const ParseOptions liveAnswer = ParseOptions::chatExtensions;
const ParseOptions liveReasoning = ParseOptions::chatExtensions | ParseOptions::keepMermaidAsCodeBlock;
const ParseOptions settledAnswer =
    ParseOptions::chatExtensions | ParseOptions::parseDisplayDollarMath | ParseOptions::parseBoxedMath;

std::string answerFixture(const std::string& name) {
    std::ifstream in(VtTest::sourceRoot().string() + "/tests/VTMarkdownUtils/fixtures/" + name);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

const std::vector<std::string> fixtureNames = {"answer-sorting.md", "answer-setup.md", "answer-report.md"};

// Streams `text` in steps of `characters` characters (bytes with `bytes`) and checks every step against the
// whole parse and against the steps before it. Returns the failure, or nothing.
std::string streamAndCheck(std::string_view text, ParseOptions options, std::size_t step, bool bytes = false,
                           bool throughUpdate = false) {
    StreamedMarkdown stream(options);
    std::vector<const RawMarkup*> settled;
    std::size_t at = 0;
    for (;;) {
        std::size_t next = at;
        for (std::size_t i = 0; i < step && next < text.size(); ++i)
            next = bytes ? next + 1 : CharacterCount::nextBoundary(text, next);
        auto update =
            throughUpdate ? stream.update(text.substr(0, next)) : stream.append(text.substr(at, next - at));
        at = next;
        auto where = " after " + std::to_string(at) + " bytes";
        auto difference =
            StreamedMarkdownCheck::differenceFromWholeParse(update, text.substr(0, at), options);
        if (!difference.empty()) return difference + where;
        const auto& root = *update.document.raw().markup;
        if (update.settledBlockCount < static_cast<int64_t>(settled.size()))
            return "fewer settled blocks" + where;
        if (update.settledBlockCount > root.childCount()) return "more settled blocks than blocks" + where;
        for (std::size_t i = 0; i < settled.size(); ++i)
            if (root.child(static_cast<int64_t>(i)).get() != settled[i])
                return "settled block " + std::to_string(i) + " is another node" + where;
        for (auto i = static_cast<int64_t>(settled.size()); i < update.settledBlockCount; ++i)
            settled.push_back(root.child(i).get());
        if (at == text.size()) return {};
    }
}

}  // namespace

TEST(StreamedMarkdown, EveryStepOfTheFixtureAnswersGivesTheWholeParse) {
    for (const auto& name : fixtureNames) {
        auto answer = answerFixture(name);
        ASSERT_FALSE(answer.empty()) << name;
        EXPECT_EQ(streamAndCheck(answer, liveAnswer, 1), "") << name << ", one character a step";
        for (auto options : {liveAnswer, liveReasoning, settledAnswer})
            for (std::size_t step : {7u, 20u, 61u})
                EXPECT_EQ(streamAndCheck(answer, options, step), "")
                    << name << ", options " << options.rawValue << ", " << step << " characters a step";
        EXPECT_EQ(streamAndCheck(answer, liveAnswer, 20, false, true), "") << name << ", whole texts";
    }
}

TEST(StreamedMarkdown, AnUpdateReadsOnlyTheTextAfterTheSettledBlocks) {
    std::string answer;
    for (const auto& name : fixtureNames) answer += answerFixture(name) + "\n";
    std::string longAnswer;
    for (int i = 0; i < 8; ++i) longAnswer += answer;

    StreamedMarkdown stream(liveAnswer);
    std::size_t longestRead = 0;
    int64_t steps = 0;
    for (std::size_t at = 0; at < longAnswer.size(); at += 20, ++steps) {
        auto update = stream.append(std::string_view(longAnswer).substr(at, 20));
        longestRead = std::max(longestRead, update.outputBytes - stream.settledBytes());
        if (steps % 97 == 0) {
            auto text = std::string_view(longAnswer).substr(0, std::min(at + 20, longAnswer.size()));
            ASSERT_EQ(StreamedMarkdownCheck::differenceFromWholeParse(update, text, liveAnswer), "") << at;
        }
    }
    // The longest stretch read again is a top-level block of the fixtures with what follows it up to the next
    // blank line (the numbered list of the report with the quotes inside it), far below the answer's length.
    EXPECT_LT(longestRead, 1200u);
    EXPECT_GT(longAnswer.size(), 40 * longestRead);
    auto last = stream.append("\n\nDone.\n");
    EXPECT_GT(last.settledBlockCount, 8 * 40);
}

TEST(StreamedMarkdown, EdgesOfSettlingAreStreamedByteByByte) {
    using namespace std::string_literals;
    // Each text is streamed one byte at a time and compared with the whole parse at every step.
    const std::vector<std::string> texts = {
        "para\n\n``\n",                            // a passed last line becomes held back, the output shrinks
        "para\n\n```mermai\ngraph\n```\nafter\n",  // a held fence that becomes a Mermaid block
        "para\n#\n\nmore\n",                       // an empty heading closes the paragraph only until "#x"
        "para\n#x\n\n# h\ntext\n\n",
        "x\n|a|\n|-\n\ny\n",  // a delimiter row that splits a paragraph, then does not
        "x\n\n|a|b|\n|-|-|\n|1|2|\n\nafter\n",
        // The paragraph a header row splits off has no position, and its inline content lines from 0.
        "# T\n\nSome *e* and\nmore **s** [citation:3]\n| a | b |\n|---|:-:|\n| 1 | 2 |\n\nend\n",
        "a\r\n\r\nb\r\n\r\nc\rd\r\re\n\nf",  // carriage returns end lines too
        "a\n\n\xEF\xBB\xBF"
        "b\n\nc\n",  // a byte order mark is skipped only at the very start
        "a\n\n\xEF\xBB"
        "c\n\nd\n",
        "a\0b\n\n\0\n\nc\0"s,                         // NUL bytes
        "- a\n\n- b\n\nc\n\n- d\n  e\n\n  f\n\ng\n",  // lists stay open over blank lines
        // Finished items of an open list are settled; the list goes on from the next item's line.
        "3. a\n4. b\n   ```mermaid\n   graph\n   ```\n5. c\n\n6. d\n7) e\n8) f\n",
        "- [x] a\n- [ ] b\n  lazy\nline\n- c\n  - n1\n  - n2\n- ```\n  x\n- d\n+ e\n+ f\n\ntext\n- g\n- h\n",
        "- a\n-\n- \n- b\n* c\n* d\n  > q\n* e\n# h\n- f\n- g\n    code?\n- h\n\n\n- i\n",
        // Finished rows of an open table are settled; the table goes on from the next row's line after its
        // head and delimiter lines read again.
        "t\n\n| a | b |\n|:-|--:|\n| 1 | 2 |\n|3|\n| 4 | 5 | 6 |\n\\| x | y \\||\n||z|\n|q|r|\n\nafter\n",
        "|a|b|\n|-|-|\n|1|2|\n|^|3|\n|^|^|\n|4|^|\n|5|6|\n|7|8|\n> q\n|9|\n",  // ditto marks join cells above
        "|a|\n|-|\n|1|\n|2|\n- i\n|3|\n|4|\n# h\n|a|b|\n|-|-|\n|1|\n|2|\n    c\n|3|\n```\n|4|\n",
        "p\n|a|b|\n|-|-|\n|1|2|\n|3|4|\n|5|6|\n\n|c|\n|:-:|\n|1|\n|2|\r\n|3|\r|4|\n|5|\n",
        "\xEF\xBB\xBF|a|\n|-|\n|1|\n|2|\n|3|\n\nx\n\n\xEF\xBB\xBF|a|\n|-|\n|1|\n|2|\n|3|\n",
        "> q\n> r\ns\n\n> t\n\nu\n",  // lazy continuation of a quote
        "---\n\n\npara\n\n***\n",     // a break stays open until the next line that is not blank
        "```\ncode\n```\n\n~~~\nx\n~~~~\n\nend\n",  // closed fences settle on their closing line
        "    code\n\n    more\n\npara\n",
        "<div>\nhtml\n</div>\n\npara\n\n<!-- c -->\npara\n",
        "1. a\n2. b\n\n3) c\n\n10. d\n",
        "# h1\n## h2\ntext\n### h3\n\n",
        "\\[\nx^2\n\\]\n\n$$\ny\n$$\n\n\\(z\\) and [citation:3] and [citation:1",
        "\n\n\n\na\n\n\n\n",
    };
    for (const auto& text : texts)
        for (auto options : {liveAnswer, settledAnswer})
            EXPECT_EQ(streamAndCheck(text, options, 1, true), "") << "[" << text << "]";
}

TEST(StreamedMarkdown, ALongListIsReadAgainFromItsLastItem) {
    std::string list = "Steps:\n\n";
    for (int i = 1; i <= 400; ++i)
        list += std::to_string(i) + ". step *" + std::to_string(i) + "* [citation:" + std::to_string(i % 9) +
                "]\n" + (i % 50 == 0 ? "   ```mermaid\n   graph TD\n   ```\n" : "");
    StreamedMarkdown stream(liveAnswer);
    std::size_t longestRead = 0;
    for (std::size_t at = 0; at < list.size(); at += 20) {
        auto update = stream.append(std::string_view(list).substr(at, 20));
        longestRead = std::max(longestRead, update.outputBytes - stream.settledBytes());
        if (at % 2000 < 20) {
            auto text = std::string_view(list).substr(0, std::min(at + 20, list.size()));
            ASSERT_EQ(StreamedMarkdownCheck::differenceFromWholeParse(update, text, liveAnswer), "") << at;
        }
    }
    EXPECT_LT(longestRead, 120u);
    EXPECT_EQ(streamAndCheck(list.substr(0, 1500), liveAnswer, 3), "");
}

TEST(StreamedMarkdown, ALongTableIsReadAgainFromItsLastRow) {
    std::string table = "Rows:\n\n| n | *x* | y |\n|--:|:-:|---|\n";
    for (int i = 1; i <= 400; ++i)
        table += "| " + std::to_string(i) + " | **" + std::to_string(i % 7) +
                 "** [citation:" + std::to_string(i % 9) + "] |" + (i % 3 == 0 ? "" : " y |") +
                 (i % 50 == 0 ? " extra |" : "") + "\n";
    const std::size_t firstRow = table.find('\n', table.find("|--:")) + 1;
    StreamedMarkdown stream(liveAnswer);
    std::size_t longestRead = 0;
    const RawMarkup* head = nullptr;
    for (std::size_t at = 0; at < table.size(); at += 20) {
        auto update = stream.append(std::string_view(table).substr(at, 20));
        longestRead = std::max(longestRead, update.outputBytes - stream.settledBytes());
        const auto& root = *update.document.raw().markup;
        if (stream.settledBytes() > firstRow) {
            // Once rows are settled, the head is the same node however far the table grows.
            ASSERT_GE(root.childCount(), 2) << at;
            ASSERT_EQ(root.child(1)->data().kind(), RawMarkupKind::table) << at;
            if (!head) head = root.child(1)->child(0).get();
            ASSERT_EQ(root.child(1)->child(0).get(), head) << at;
        }
        if (at % 2000 < 20) {
            auto text = std::string_view(table).substr(0, std::min(at + 20, table.size()));
            ASSERT_EQ(StreamedMarkdownCheck::differenceFromWholeParse(update, text, liveAnswer), "") << at;
        }
    }
    EXPECT_LT(longestRead, 120u);
    // The end of the table and what follows it, a step at a time.
    EXPECT_EQ(streamAndCheck(table.substr(0, 1500) + "\nafter\n", liveAnswer, 3), "");
}

// Long texts read in pieces, whole or after a stream's first part, give the whole parse: a long table,
// a code block that stays open over many pieces, and answers of every kind of block one after another.
TEST(StreamedMarkdown, ALongTextReadInPiecesGivesTheWholeParse) {
    std::string table = "| a | b |\n|---|:-:|\n";
    for (int i = 0; i < 6000; ++i) table += "| " + std::to_string(i) + (i % 5 == 0 ? " |\n" : " | *b* |\n");
    std::string code = "```\n";
    for (int i = 0; i < 6000; ++i) code += "line " + std::to_string(i) + "\n";
    std::string answers;
    for (int i = 0; i < 12; ++i)
        for (const auto& name : fixtureNames) answers += answerFixture(name) + "\n";
    for (const auto& text : {table, code + "```\nafter\n", code, answers + table + answers}) {
        ASSERT_GT(text.size(), 50'000u);
        for (auto options : {liveAnswer, settledAnswer}) {
            const auto whole = Document::parsing(text, std::nullopt, options);
            const auto pieces = IncrementalDocumentParser::parseInPieces(text, options);
            EXPECT_EQ(
                StreamedMarkdownCheck::firstDifference(*pieces.raw().markup, *whole.raw().markup, "document"),
                "")
                << text.substr(0, 40) << ", options " << options.rawValue;
        }
        StreamedMarkdown stream(liveAnswer);
        stream.update(std::string_view(text).substr(0, text.size() / 5));
        const auto read = stream.wholeDocument(text);
        ASSERT_TRUE(read.has_value());
        const auto whole = Document::parsing(text, std::nullopt, liveAnswer);
        EXPECT_EQ(
            StreamedMarkdownCheck::firstDifference(*read->raw().markup, *whole.raw().markup, "document"), "")
            << text.substr(0, 40);
    }
}

TEST(StreamedMarkdown, TextThatDoesNotContinueTheLastOneStartsOver) {
    using namespace std::string_literals;
    auto answer = answerFixture("answer-report.md");
    StreamedMarkdown stream(liveAnswer);
    stream.update(answer.substr(0, 1500));
    ASSERT_GT(stream.settledBytes(), 0u);
    for (const std::string& text :
         {answer.substr(0, 700), answer.substr(0, 1400) + "changed", "# Another\n"s, answer, ""s}) {
        auto update = stream.update(text);
        EXPECT_EQ(StreamedMarkdownCheck::differenceFromWholeParse(update, text, liveAnswer), "")
            << text.size();
    }
    stream.update(answer);
    stream.reset();
    auto update = stream.append("x");
    EXPECT_EQ(StreamedMarkdownCheck::differenceFromWholeParse(update, "x", liveAnswer), "");
}

TEST(StreamedMarkdown, OptionsWithReferenceDefinitionsParseTheWholeTextEachTime) {
    // A definition at the end changes a link at the start: nothing may be settled.
    const std::string text = "see [the guide][g]\n\nmore text\n\n[g]: https://example.org/guide\n";
    EXPECT_EQ(streamAndCheck(text, ParseOptions{}, 1, true), "");
    StreamedMarkdown stream(ParseOptions{});
    auto update = stream.append(text);
    EXPECT_EQ(update.settledBlockCount, 0);
    EXPECT_EQ(stream.settledBytes(), 0u);
}

TEST(EndPositionMap, GivesThePreprocessingsEntries) {
    using namespace std::string_view_literals;
    for (std::string_view output : {"ab\ncd"sv, "abc\n"sv, ""sv, "abcdef\n"sv, "\xC3\xA4\n"sv, "\n\n\nx"sv,
                                    "a\rb"sv, "a\r\nb\r"sv, "\r\r\n\n"sv, "x\0\ry"sv})
        EXPECT_EQ(EndPositionMap(output).entries(), endPositionMap(output)) << output;
    EXPECT_EQ(EndPositionMap("ab\ncd").entries(), (std::vector<int64_t>{-1, 6, 3}));
    EXPECT_EQ(EndPositionMap().entries(), (std::vector<int64_t>{-1, 1}));
}

// The parser reads a NUL as U+FFFD and counts three columns for it: a node that ends after one
// ends before the text's end exactly when the map says so, in every prefix.
TEST(EndPositionMap, CountsANulAsTheParserReadsIt) {
    using namespace std::string_view_literals;
    const auto text = "a\0b`\n\nnext \0 line\nlast"sv;
    EXPECT_EQ(endPositionMap("a\0b`\n"sv), (std::vector<int64_t>{-1, 8, 1}));
    const auto whole = Document::parsing(std::string(text.substr(0, 6)), std::nullopt, liveAnswer);
    const auto end = whole.childAt(0)->range()->end();
    EndPositionMap::Builder builder;
    for (std::size_t at = 0; at < text.size(); ++at) {
        builder.append(text.substr(at, 1));
        const auto prefix = text.substr(0, at + 1);
        const auto map = builder.map(static_cast<int64_t>(prefix.size()));
        ASSERT_EQ(map.entries(), endPositionMap(prefix)) << at;
        // The paragraph "a\0b`" ends at its backtick, reached only while nothing follows it.
        if (at >= 3) {
            EXPECT_EQ(map.reachesEnd(end.line, end.column), at == 3) << at;
        }
    }
    // A map of the text without its last line, NULs before the cut counted.
    const auto held = builder.map(static_cast<int64_t>(text.size() - 4));
    EXPECT_EQ(held.entries(), endPositionMap(text.substr(0, text.size() - 4)));
}

// The parser ends a line at LF, CR or CR LF: so do the maps, whichever chunk the CR and the LF of
// a pair arrive in, and maps handed out between the two keep what they said.
TEST(EndPositionMap, EndsLinesWhereTheParserDoes) {
    using namespace std::string_view_literals;
    EXPECT_EQ(endPositionMap("ab\rcd"sv), (std::vector<int64_t>{-1, 6, 3}));
    EXPECT_EQ(endPositionMap("ab\r\ncd"sv), (std::vector<int64_t>{-1, 7, 3}));
    EXPECT_EQ(endPositionMap("ab\r"sv), (std::vector<int64_t>{-1, 4, 1}));
    const auto text = "a\rb\r\nc\n\rd\r\r\n\0e\r"sv;
    for (std::size_t step : {1, 2, 3, 5}) {
        EndPositionMap::Builder builder;
        std::vector<std::pair<std::size_t, EndPositionMap>> maps;
        for (std::size_t at = 0; at < text.size(); at += step) {
            const auto piece = text.substr(at, step);
            builder.append(piece);
            const auto end = at + piece.size();
            maps.emplace_back(end, builder.map(static_cast<int64_t>(end)));
        }
        for (const auto& [end, map] : maps)
            EXPECT_EQ(map.entries(), endPositionMap(text.substr(0, end))) << step << " " << end;
        // A cut just after the last line feed, as the preprocessing holds the unfinished line back.
        const auto cut = text.rfind('\n') + 1;
        EXPECT_EQ(builder.map(static_cast<int64_t>(cut)).entries(), endPositionMap(text.substr(0, cut)))
            << step;
    }
}

TEST(EndPositionMap, MapsOfEarlierPrefixesStayAsTheyWere) {
    EndPositionMap::Builder builder;
    std::string text;
    std::vector<std::pair<std::string, EndPositionMap>> maps;
    // Enough lines to move the store several times.
    for (int i = 0; i < 300; ++i) {
        std::string piece = i % 3 == 0 ? "line " + std::to_string(i) + "\n" : "words ";
        builder.append(piece);
        text += piece;
        maps.emplace_back(text, builder.map(static_cast<int64_t>(text.size())));
    }
    for (const auto& [prefix, map] : maps) ASSERT_EQ(map.entries(), endPositionMap(prefix)) << prefix.size();
    // A map of the text without its last line (the preprocessing held it back).
    builder.append("\n```");
    text += "\n```";
    auto held = builder.map(static_cast<int64_t>(text.size() - 3));
    EXPECT_EQ(held.entries(), endPositionMap(std::string_view(text).substr(0, text.size() - 3)));
    EXPECT_TRUE(held.reachesEnd(static_cast<int64_t>(held.size()) - 1, 1));
    EXPECT_TRUE(held.reachesEnd(static_cast<int64_t>(held.size()), 0));
    EXPECT_FALSE(held.reachesEnd(1, 1));
    EXPECT_TRUE(held.reachesEnd(1, held[1]));
}

}  // namespace StreamedMarkdownTests
