/*
 * Checks how a parsed markdown tree is flattened into a sequence of results, where runs of prose
 * become attributed texts and blocks such as code, lists and tables become separate entries. Most
 * tests parse a source, pass it with the shared document context to flattenWhole, and inspect the
 * kinds, characters and attributes that come back. Table cells go through cellText, which returns
 * a single text, and nested quotes are followed with flattenQuoteChildren. The document context
 * carries the citation resolvers and the streaming boundary, so tests that need them set them
 * before flattening.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/VTMarkdownUtils/EndPositionMap.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"
#include "src/Views/UIKit/Markdown/CitationMaker.hpp"
#include "src/Views/UIKit/Markdown/MarkdownLinkPolicy.hpp"
#include "src/Views/UIKit/Markdown/MarkupFlatter.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"

namespace MarkupFlatterTests {

using namespace MarkdownViewsTest;
using namespace UIKit;
using Flatter = MarkupFlatter<ResponseMarkdownAdapter>;
using Case = MarkupFlatResult::Case;

namespace {

std::vector<Case> kinds(const std::vector<MarkupFlatResult>& results) {
    std::vector<Case> out;
    for (const auto& r : results) out.push_back(r.kind());
    return out;
}

// The attributes at the first occurrence of a piece of the text.
NSAttributes attributesOf(const NSAttributedString& text, std::string_view piece) {
    // The search gives a byte offset in the UTF-8 string while attributes are indexed in UTF-16
    // units, so the offset has to be converted. For text outside ASCII the two differ. The check
    // is an EXPECT because the fatal ASSERT form cannot be used in a function that returns a
    // value.
    const auto at = text.string().find(piece);
    EXPECT_NE(at, std::string::npos) << piece << " in " << text.string();
    return text.attributesAt(text.utf16Offset(at));
}

// Sums run lengths instead of counting runs, so a run that covers two attachment characters counts
// as two.
std::size_t attachmentCount(const NSAttributedString& text) {
    std::size_t n = 0;
    for (const auto& run : text.runs())
        if (run.attributes.attachment) n += run.range.length;
    return n;
}

class MarkupFlatterTest : public MarkdownViewTest {};

}  // namespace

TEST_F(MarkupFlatterTest, InlineNodesBecomeTheirRunsInOneText) {
    const auto results = Flatter::flattenWhole(
        parse("# Title\n\nA **strong** *soft* `code` [site](https://example.com)"), *documentContext);
    ASSERT_EQ(kinds(results), std::vector<Case>{Case::text});
    const NSAttributedString& text = results[0].textValue();
    // Expected sizes and colours are read from the same configuration the adapter uses, so
    // changing a configured size does not break the test.
    const MarkdownConfig& config = ResponseMarkdownAdapter::config();

    const auto heading = attributesOf(text, "Title");
    ASSERT_TRUE(heading.font);
    EXPECT_EQ(heading.font->pointSize(), config.h1Config.fontSize);
    EXPECT_EQ(heading.font->weight(), UIFontWeightBold);
    ASSERT_TRUE(heading.paragraphStyle);
    EXPECT_EQ(heading.paragraphStyle->minimumLineHeight, config.h1Config.lineHeight);

    // The trailing space matters: it makes the search land on the paragraph's opening word, whose
    // style is the plain baseline for the inline pieces below.
    const auto body = attributesOf(text, "A ");
    EXPECT_EQ(body.font->pointSize(), config.bodyFontSize);
    EXPECT_EQ(body.font->weight(), UIFontWeightRegular);
    EXPECT_FALSE(body.link);

    EXPECT_EQ(attributesOf(text, "strong").font->weight(), UIFontWeightMedium);
    EXPECT_TRUE(attributesOf(text, "soft").font->isItalic());
    const auto code = attributesOf(text, "code");
    EXPECT_EQ(code.font->pointSize(), config.inlineCodeConfig.fontSize);
    EXPECT_EQ(code.foregroundColor, config.inlineCodeColor);
    EXPECT_EQ(attributesOf(text, "site").link, std::optional<std::string>("https://example.com"));
    // Neither emphasis stars nor code backticks may survive as characters, since their meaning has
    // moved into the attributes.
    EXPECT_EQ(text.string().find('*'), std::string::npos);
    EXPECT_EQ(text.string().find('`'), std::string::npos);
}

TEST_F(MarkupFlatterTest, BlocksThatNeedAViewOfTheirOwnSplitTheText) {
    const auto results = Flatter::flattenWhole(parse("before\n\n```py\nx = 1\n```\n\n- a\n\n1. b\n\n> "
                                                     "q\n\n---\n\n|a|b|\n|-|-|\n|1|2|\n\n\\[\nx^2\n\\]\n\n"
                                                     "```mermaid\ngraph TD\n```\n\nafter"),
                                               *documentContext);
    // Text results are filtered out because separators between neighbouring blocks are texts too.
    // What remains must follow the source order.
    std::vector<Case> blocks;
    for (auto kind : kinds(results))
        if (kind != Case::text) blocks.push_back(kind);
    EXPECT_EQ(blocks,
              (std::vector<Case>{Case::codeBlock, Case::unorderedList, Case::orderedList, Case::blockQuote,
                                 Case::thematicBreak, Case::table, Case::latex, Case::mermaid}));
    // The prose on either side must stay in the first and last results, so splitting at blocks
    // neither loses nor moves the surrounding text.
    EXPECT_TRUE(results.front().isText());
    EXPECT_NE(results.front().textValue().string().find("before"), std::string::npos);
    EXPECT_NE(results.back().textValue().string().find("after"), std::string::npos);
    for (const auto& r : results) {
        // The check looks for the formula's body only, leaving open whether the source keeps its
        // delimiters or line breaks.
        if (r.kind() == Case::latex) {
            EXPECT_NE(r.latexSource().find("x^2"), std::string::npos);
        }
    }
}

// Only web, mail and phone addresses stay links, and links without a scheme that the repair makes web
// addresses of; the app's own scheme, an address repaired into mail and the rest show as text.
TEST_F(MarkupFlatterTest, LinksKeepOnlyTheSchemesAnswersMayOpen) {
    struct Row {
        const char* destination;
        bool link;
    };
    // The bare name and the relative path count as links, while the bare mail address does not,
    // although the same address with an explicit mailto scheme does. The last row shows that the
    // scheme is matched without regard to case.
    const Row rows[] = {
        {"https://example.com/a?b=1", true},
        {"http://example.com", true},
        {"mailto:me@example.com", true},
        {"tel:+123456", true},
        {"vtrl://settings/logout", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"example.com", true},
        {"relative/path", true},
        {"someone@example.com", false},
        {"https://", false},
        {"HTTPS://EXAMPLE.COM", true},
    };
    for (const auto& row : rows) {
        const std::string md = std::string("[label](") + row.destination + ")";
        const auto results = Flatter::flattenWhole(parse(md), *documentContext);
        ASSERT_EQ(results.size(), 1u) << md;
        const auto& text = results[0].textValue();
        // Set if any run carries a link, so the expectation does not depend on how many runs the
        // label is split into.
        bool anyLink = false;
        for (const auto& run : text.runs()) anyLink = anyLink || run.attributes.link.has_value();
        EXPECT_EQ(anyLink, row.link) << row.destination;
        // The policy is asked directly as well, so the flattener and the policy must agree on each
        // destination.
        EXPECT_EQ(MarkdownLinkPolicy::openableURL(row.destination).has_value(), row.link) << row.destination;
        if (!row.link) {
            EXPECT_EQ(text.string().find("label"), std::string::npos) << "shown as its address: " << md;
        }
    }
}

TEST_F(MarkupFlatterTest, CitationsBecomeBadgesThroughTheResolvers) {
    // The resolver knows every number but 9 and shifts the rest by 10. Citation 3 therefore
    // resolves to 13, which makes it visible below that the badge carries 3 and not the resolved
    // number.
    documentContext->citationDisplayResolver = [](std::int64_t n) -> std::optional<std::int64_t> {
        if (n == 9) return std::nullopt;
        return n + 10;
    };
    // Reference 2 resolves to the display number 2 and the id 502. The offset of 500 keeps the two
    // apart, so a mix-up would show in the badge type.
    documentContext->referenceDisplayResolver =
        [](std::int64_t n) -> std::optional<DocumentContext::ReferenceDisplay> {
        return DocumentContext::ReferenceDisplay{CitationMaker::Display::number(n), 500 + n};
    };
    const auto results =
        Flatter::flattenWhole(parse("a[citation:3] b[citation:9] c[reference:2]"), *documentContext);
    ASSERT_EQ(results.size(), 1u);
    const auto& text = results[0].textValue();
    std::vector<CitationMaker::ClickableAttachment::AttachmentType> badges;
    for (const auto& run : text.runs()) {
        // The cast skips runs without an attachment and attachments of another type, so only
        // clickable badges are collected, in text order.
        if (auto badge =
                std::dynamic_pointer_cast<CitationMaker::ClickableAttachment>(run.attributes.attachment)) {
            badges.push_back(badge->type);
            ASSERT_TRUE(badge->image);
            EXPECT_EQ(badge->image->size().height, 18);
        }
    }
    using Type = CitationMaker::ClickableAttachment::AttachmentType;
    // The badges keep the number written in the text; a citation the resolver does not know stays
    // its literal marker.
    EXPECT_EQ(badges, (std::vector<Type>{Type::citation(3), Type::reference(2, 502)}));
    EXPECT_EQ(text.string().find("[citation:3]"), std::string::npos);
    EXPECT_NE(text.string().find("[citation:9]"), std::string::npos);
}

// A display formula standing first in a heading or a table cell used to be dropped with the other
// block results; it is typeset inline instead.
TEST_F(MarkupFlatterTest, AFormulaThatBeginsAHeadingOrACellIsKept) {
    // The formula must become an attachment within the heading's single text, and the words after
    // it must survive.
    const auto heading = Flatter::flattenWhole(parse("# \\[x^2\\] squares"), *documentContext);
    ASSERT_EQ(kinds(heading), std::vector<Case>{Case::text});
    EXPECT_GE(attachmentCount(heading[0].textValue()), 1u);
    EXPECT_NE(heading[0].textValue().string().find("squares"), std::string::npos);

    const auto document = parse("|h|\n|-|\n|\\[y_1\\] cell|\n|\\(z\\)|");
    const auto table = document.childAt(0);
    ASSERT_TRUE(table);
    // Child 0 of the table is its header, so the body is child 1. Its two rows cover a display
    // formula followed by words and an inline formula alone in its cell.
    const auto body = table->childAt(1);
    ASSERT_TRUE(body);
    for (int row = 0; row < 2; ++row) {
        const auto cell = body->childAt(row)->childAt(0);
        const auto text = Flatter::cellText(*cell, *documentContext);
        EXPECT_GE(attachmentCount(text), 1u) << "row " << row;
    }
}

TEST_F(MarkupFlatterTest, AFormulaThatDoesNotTypesetStaysAsItsSource) {
    // The second group of the fraction is never closed, so typesetting fails. The reader then gets
    // the source characters and no attachment, and the surrounding sentence remains one text.
    const auto results = Flatter::flattenWhole(parse("see \\(\\frac{a}{\\) here"), *documentContext);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(attachmentCount(results[0].textValue()), 0u);
    EXPECT_NE(results[0].textValue().string().find("\\frac{a}{"), std::string::npos);
}

// Nesting far beyond what an answer needs is flattened to its text instead of a view per level.
TEST_F(MarkupFlatterTest, DeepNestingIsBoundedAndKeepsTheText) {
    std::string quotes;
    for (int i = 0; i < 400; ++i) quotes += "> ";
    quotes += "deepest";
    const auto document = parse(quotes);
    // The whole document is flattened first, and each quote found is then flattened with a level
    // one higher than the last, as nested containers would do it.
    const auto results = Flatter::flattenWhole(document, *documentContext);
    // Follow the quotes down through the flattener at each container's own depth.
    int level = 0;
    auto current = results;
    const Markup* node = &document;
    // Owns the visited nodes. The quote pointer refers into the current results, which are
    // replaced at the end of each round, so the node has to be held here before that happens.
    std::vector<MarkupPtr> keep;
    while (true) {
        const MarkupFlatResult* quote = nullptr;
        for (const auto& r : current)
            if (r.kind() == Case::blockQuote) quote = &r;
        // Reached once the flattener stops producing quotes, either because the nesting limit
        // turned the rest into text or because none are left.
        if (!quote) break;
        ++level;
        keep.push_back(quote->nodeValue());
        node = keep.back().get();
        current = Flatter::flattenQuoteChildren(*node, *documentContext, level);
        // One level past the limit is tolerated. Being a fatal check, it also ends the loop if the
        // flattener kept producing quotes.
        ASSERT_LE(level, Flatter::maxBlockNesting + 1);
    }
    // The innermost word must appear in a text of the last level reached, so cutting off the
    // nesting costs structure but not content.
    bool found = false;
    for (const auto& r : current)
        if (r.isText() && r.textValue().string().find("deepest") != std::string::npos) found = true;
    EXPECT_TRUE(found);
    EXPECT_GE(level, 1);

    // Builds 600 nested emphasis markers by alternating stars and underscores, then closes them in
    // mirrored order. Inline nesting has to cope with such depth too, and the word in the middle
    // must remain.
    std::string emphasis;
    for (int i = 0; i < 300; ++i) emphasis += "*_";
    emphasis += "core";
    for (int i = 0; i < 300; ++i) emphasis += "_*";
    const auto inlineResults = Flatter::flattenWhole(parse(emphasis), *documentContext);
    ASSERT_FALSE(inlineResults.empty());
    EXPECT_NE(inlineResults[0].textValue().string().find("core"), std::string::npos);
}

// What one table cell of each source reads as, and the attributes of each of its pieces.
TEST_F(MarkupFlatterTest, ATableCellIsOneTextWithItsOwnRulesForBreaksEmphasisAndTags) {
    struct Piece {
        std::string text;
        NSAttributes attributes;
    };
    // Pieces are optional extra checks: a row may list only those of interest, while the expected
    // string always covers the whole cell.
    struct Row {
        const char* name;
        std::string cell;
        std::string expected;
        std::vector<Piece> pieces;
    };
    const auto body = Flatter::bodyAttributes();
    const auto lineBreak = Flatter::breakAttributes();
    // Only the lower-case tags without a space become line breaks, and these take the break style.
    // Emphasis written with underscores comes out as literal stars in the body style, so _x_ reads
    // *x* and is not italic.
    const std::vector<Row> rows = {
        {"br", "a<br>b", "a\nb", {{"a", body}, {"\n", lineBreak}, {"b", body}}},
        {"br slash", "a<br/>b", "a\nb", {{"\n", lineBreak}}},
        {"upper case stays literal", "a<BR>b", "a<BR>b", {{"<BR>", body}}},
        {"space before the slash stays literal", "a<br />b", "a<br />b", {{"<br />", body}}},
        {"underscore emphasis", "_x_", "*x*", {{"*", body}, {"x", body}}},
        {"star emphasis", "*y*", "*y*", {{"y", body}}},
        {"empty cell", "", "", {}},
    };
    for (const auto& row : rows) {
        const auto document = parse("|h|\n|-|\n|" + row.cell + "|\n");
        // Walks from the table to its body, past the header at index 0, then to the first row and
        // its first cell.
        const auto cell = document.childAt(0)->childAt(1)->childAt(0)->childAt(0);
        ASSERT_TRUE(cell) << row.name;
        const auto text = Flatter::cellText(*cell, *documentContext);
        EXPECT_EQ(text.string(), row.expected) << row.name;
        for (const auto& piece : row.pieces)
            EXPECT_EQ(attributesOf(text, piece.text), piece.attributes) << row.name;
    }

    // The same underscores outside a table are italic.
    const auto paragraph = Flatter::flattenWhole(parse("_x_"), *documentContext);
    // Here the markers vanish and the letter's attributes differ from the body style, which shows
    // that the literal stars are a rule of cells and not of emphasis in general.
    ASSERT_EQ(kinds(paragraph), std::vector<Case>{Case::text});
    EXPECT_EQ(paragraph[0].textValue().string().find('*'), std::string::npos);
    EXPECT_NE(attributesOf(paragraph[0].textValue(), "x"), body);
}

// A cell still being streamed shows its unclosed code span as code, as the list's live text has it.
TEST_F(MarkupFlatterTest, AStreamedCellShowsItsUnclosedCodeAsCode) {
    // Boundary and document are both made from the preprocessed output, not the raw source, so the
    // positions in the map refer to the text that was parsed.
    const auto preprocessed = VTMarkdownUtils::preprocessMarkdownText("|h|\n|-|\n|tail `co");
    documentContext->textUpperBoundary = VTMarkdownUtils::EndPositionMap(preprocessed.output);
    const auto document = parse(preprocessed.output);
    const auto cell = document.childAt(0)->childAt(1)->childAt(0)->childAt(0);
    ASSERT_TRUE(cell);
    const auto text = Flatter::cellText(*cell, *documentContext);
    EXPECT_EQ(text.string().find('`'), std::string::npos) << text.string();
    EXPECT_EQ(attributesOf(text, "co"), Flatter::inlineCodeAttributes());
    EXPECT_EQ(attributesOf(text, "tail"), Flatter::bodyAttributes());

    // Settled, the same source keeps its backtick as text.
    documentContext->textUpperBoundary.reset();
    const auto settled = Flatter::cellText(*cell, *documentContext);
    EXPECT_NE(settled.string().find('`'), std::string::npos);
}

}  // namespace MarkupFlatterTests

namespace MarkupFlatterTests {

namespace {

// The results in order: a text as its characters in quotes, a block as its case in brackets.
std::string described(const std::vector<MarkupFlatResult>& results) {
    std::string out;
    for (const auto& r : results) {
        if (!out.empty()) out += " ";
        if (r.isText()) {
            out += "\"" + r.textValue().string() + "\"";
            continue;
        }
        switch (r.kind()) {
            case Case::codeBlock:
                out += "[code]";
                break;
            case Case::unorderedList:
                out += "[bullets]";
                break;
            case Case::orderedList:
                out += "[numbers]";
                break;
            case Case::blockQuote:
                out += "[quote]";
                break;
            case Case::thematicBreak:
                out += "[rule]";
                break;
            case Case::table:
                out += "[table]";
                break;
            // Kinds without a name of their own share this label. No row below expects it, so an
            // unexpected block shows up as a mismatch.
            default:
                out += "[other]";
                break;
        }
    }
    return out;
}

}  // namespace

// The separators between a container's children give the vertical rhythm: an empty line between
// two runs of prose, a line holding a space before a block, an empty first line after one, and a
// lone zero-width non-joiner between two blocks. Each separator is drawn in the break style.
TEST_F(MarkupFlatterTest, SeparatorsBetweenChildren) {
    // Takes several bytes in UTF-8, so it is kept as a string and compared by its size instead of
    // as a single char.
    const std::string zwnj = "\u200C";
    // The quotes in the expected strings mark where one text result ends. In "prose\n " [code],
    // the line feed and the space belong to the prose and not to a result of their own.
    const struct {
        const char* markdown;
        std::string flat;
    } rows[] = {
        {"one\n\ntwo", "\"one\n\ntwo\""},
        {"# Head\n\nbody", "\"Head\n\nbody\""},
        {"prose\n\n```\nx\n```", "\"prose\n \" [code]"},
        {"```\nx\n```\n\nprose", "[code] \"\nprose\""},
        {"```\nx\n```\n\n- a", "[code] \"" + zwnj + "\" [bullets]"},
        {"- a\n\n1. b\n\n> q", "[bullets] \"" + zwnj + "\" [numbers] \"" + zwnj + "\" [quote]"},
        {"prose\n\n| a | b |\n|---|---|\n| 1 | 2 |", "\"prose\n \" [table]"},
        // A rule is separable but not standalone: one line feed on each side, no empty line.
        {"before\n\n---\n\nafter", "\"before\n\" [rule] \"\nafter\""},
        {"```\nx\n```", "[code]"},
        {"first **strong** and *soft*", "\"first strong and soft\""},
    };
    // The configured height of a line break doubles as the font size of the separator characters,
    // which is how an otherwise empty line gets its height.
    const auto breakHeight = ResponseMarkdownAdapter::config().lineBreakHeight;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.markdown);
        const auto results = Flatter::flattenWhole(parse(row.markdown), *documentContext);
        EXPECT_EQ(described(results), row.flat);
        for (const auto& r : results) {
            if (!r.isText()) continue;
            const auto& text = r.textValue();
            const auto& s = text.string();
            // Steps through bytes, which cannot miscount the non-joiner: the comparison matches
            // only at its first byte, and its later bytes equal neither a line feed nor a space.
            for (std::size_t at = 0; at < s.size(); ++at) {
                // A space counts only directly after a line feed. The one ending "prose\n " is
                // checked, while those between the words of "first strong and soft" are passed
                // over because they belong to body text.
                const bool separator = s[at] == '\n' || s.compare(at, zwnj.size(), zwnj) == 0 ||
                                       (s[at] == ' ' && at > 0 && s[at - 1] == '\n');
                if (!separator) continue;
                // The byte index is converted first, since the attribute lookup expects UTF-16
                // units.
                const auto attributes = text.attributesAt(text.utf16Offset(at));
                ASSERT_TRUE(attributes.font) << "at " << at;
                EXPECT_EQ(attributes.font->pointSize(), breakHeight) << "at " << at;
            }
        }
    }
}

}  // namespace MarkupFlatterTests
