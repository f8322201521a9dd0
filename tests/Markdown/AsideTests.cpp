/*
 * Checks how a block quote becomes an aside: the text before the first colon of its opening
 * paragraph is taken as the kind, and the rest stays as content. Most of the quotes are built by
 * hand, so that each range is known exactly, and one comes from the real parser to confirm the
 * same columns. The tests then follow what is left after the cut: its text, its shifted range, and
 * whether the content is a copy or the quote's own nodes. The last test covers the kinds
 * themselves, their order, comparison and display names.
 */
#include "TreeFixtures.hpp"

#include "src/Markdown/Aside.hpp"

#include <gtest/gtest.h>

namespace AsideTests {
using namespace TreeFixtures;

namespace {
using Requirement = Aside::TagRequirement;

// "> <line>" as parsed: the quote's first paragraph holds one text from column 3.
BlockQuote quote(const std::string& line) {
    // Columns count from 1 and the end is exclusive, so "Note: Hello" with its 11 bytes runs from
    // column 3 to 14. The length is in bytes, not characters.
    auto end = 3 + static_cast<int64_t>(line.size());
    auto para = paragraph({text(line, range(1, 3, 1, end))}, range(1, 3, 1, end));
    auto doc = document({raw(RawMarkupData::blockQuote{}, range(1, 1, 1, end), {para})});
    return as<BlockQuote>(doc.childAt(0));
}

// Needs content whose first block starts with a plain text. That still holds when the tag was the
// whole line: "Warning:" leaves an empty text, not an empty paragraph.
Text firstText(const Aside& aside) {
    return as<Text>(aside.content.at(0)->childAt(0));
}
}  // namespace

TEST(Asides, TagsByRequirement) {
    struct Case {
        std::string line;
        std::optional<std::string> singleWord;  // kind, or none when no aside results
        std::optional<std::string> anyLength;
        std::string notRequired;
        std::string restText;  // of the first text, when a tag was taken
    };
    // The first colon ends the tag, so "A: b: c" keeps "b: c". Only a space makes a tag more than
    // one word: "Tab\tTag" passes as a single word while "Two words" does not. An empty tag, as in
    // ": x", is still a tag, with an empty kind, which differs from no aside at all. Without a
    // colon the kind falls back to "Note" and the text stays whole.
    const Case cases[] = {
        {"Note: Hello", "Note", "Note", "Note", "Hello"},
        {"Warning:", "Warning", "Warning", "Warning", ""},
        {"Two words: x", std::nullopt, "Two words", "Two words", "x"},
        {"note: x", "note", "note", "note", "x"},
        {": x", "", "", "", "x"},
        {"A: b: c", "A", "A", "A", "b: c"},
        {"Tip:x", "Tip", "Tip", "Tip", "x"},
        {"Tab\tTag: x", "Tab\tTag", "Tab\tTag", "Tab\tTag", "x"},
        {"No colon here", std::nullopt, std::nullopt, "Note", "No colon here"},
    };
    for (const auto& c : cases) {
        auto blockQuote = quote(c.line);
        auto single = Aside::make(blockQuote, Requirement::requireSingleWordTag);
        auto any = Aside::make(blockQuote, Requirement::requireAnyLengthTag);
        auto always = Aside::make(blockQuote, Requirement::tagNotRequired);
        // Compared before the value is read, so that a row expecting no aside never reaches the
        // dereference of its empty expectation.
        ASSERT_EQ(single.has_value(), c.singleWord.has_value()) << c.line;
        if (single) {
            EXPECT_EQ(single->kind.rawValue, *c.singleWord) << c.line;
        }
        ASSERT_EQ(any.has_value(), c.anyLength.has_value()) << c.line;
        if (any) {
            EXPECT_EQ(any->kind.rawValue, *c.anyLength) << c.line;
            EXPECT_EQ(firstText(*any).string(), c.restText) << c.line;
        }
        ASSERT_TRUE(always);
        EXPECT_EQ(always->kind.rawValue, c.notRequired) << c.line;
        // The plain constructor must agree with tagNotRequired, the one requirement that gives an
        // aside for every row here.
        EXPECT_EQ(Aside(blockQuote).kind, always->kind) << c.line;
        EXPECT_EQ(firstText(*always).string(), c.restText) << c.line;
    }
}

TEST(Asides, CutTextKeepsARangeShiftedPastTheTag) {
    auto blockQuote = quote("Note: Hello");
    Aside aside(blockQuote);
    EXPECT_EQ(aside.kind, Aside::Kind::note());
    ASSERT_EQ(aside.content.size(), 1u);
    auto rest = firstText(aside);
    EXPECT_EQ(rest.range(), range(1, 9, 1, 14));  // 6 columns further right
    // The paragraph and the quote are copies that keep their own ranges.
    EXPECT_EQ(aside.content[0]->range(), range(1, 3, 1, 14));
    // The parent of the copied paragraph is a copied quote, still with the full range, although
    // its text is now shorter than that range.
    EXPECT_EQ(aside.content[0]->parent()->range(), range(1, 1, 1, 14));
    // A different root id shows that taking the tag built a new tree instead of editing the one
    // passed in.
    EXPECT_NE(aside.content[0]->identifier().rootId, blockQuote.identifier().rootId);
    // The quote given in is unchanged.
    EXPECT_EQ(as<Text>(blockQuote.childThrough({0, 0})).string(), "Note: Hello");

    // The whole run of blanks after the colon goes with the tag: 4 bytes of "Note", the colon, a
    // tab and a space make 7, so the text starts at 3 + 7 = 10. The tab counts as one column.
    auto tabbed = Aside(quote("Note:\t x"));
    EXPECT_EQ(firstText(tabbed).range(), range(1, 10, 1, 11));  // tag bytes + 3

    // A hand-built quote has no range to shift.
    Aside handBuilt(BlockQuote(Paragraph(Text("Tip: go"))));
    EXPECT_EQ(handBuilt.kind.rawValue, "Tip");
    EXPECT_FALSE(firstText(handBuilt).range());
}

TEST(Asides, AParsedQuoteLosesItsTagAtTheRightColumns) {
    auto doc = Document::parsing("> Note: Hello\n>\n> More");
    auto blockQuote = as<BlockQuote>(doc.childAt(0));
    auto tagText = blockQuote.childThrough({0, 0});
    // The range is read below for the expected columns, so it has to exist first.
    ASSERT_TRUE(tagText->range());
    auto aside = Aside::make(blockQuote, Requirement::requireSingleWordTag);
    ASSERT_TRUE(aside);
    EXPECT_EQ(aside->kind, Aside::Kind::note());
    ASSERT_EQ(aside->content.size(), 2u);
    auto rest = firstText(*aside);
    EXPECT_EQ(rest.string(), "Hello");
    // 4 bytes of tag, the colon and one space: 6 columns further right, on the text's own end.
    EXPECT_EQ(rest.range()->start().column, tagText->range()->start().column + 6);
    EXPECT_EQ(rest.range()->end(), tagText->range()->end());
    // Only the first paragraph is searched for a tag; the second comes through whole.
    EXPECT_EQ(as<Text>(aside->content[1]->childAt(0)).string(), "More");
}

TEST(Asides, ShiftedStartNeverPassesTheEnd) {
    // A decoded entity made the text longer than its stretch of source.
    auto para = paragraph({text("Note: \u2026", range(1, 3, 1, 10))});
    Aside aside(*BlockQuote::fromRaw(raw(RawMarkupData::blockQuote{}, std::nullopt, {para})));
    auto rest = firstText(aside);
    ASSERT_TRUE(rest.range());
    EXPECT_LE(rest.range()->start(), rest.range()->end());
}

TEST(Asides, WithoutATagTheContentIsTheQuoteItself) {
    // The paragraph opens with a strong node, not a text, so the "Note:" inside it is not seen as
    // a tag.
    auto strongFirst = *BlockQuote::fromRaw(
        raw(RawMarkupData::blockQuote{}, std::nullopt,
            {paragraph({raw(RawMarkupData::strong{}, std::nullopt, {text("Note:")}), text(" x")})}));
    EXPECT_FALSE(Aside::make(strongFirst, Requirement::requireSingleWordTag));
    EXPECT_FALSE(Aside::make(strongFirst, Requirement::requireAnyLengthTag));
    Aside untagged(strongFirst);
    EXPECT_EQ(untagged.kind.rawValue, "Note");
    ASSERT_EQ(untagged.content.size(), 1u);
    // With nothing to cut, the content is the quote's own node, not a copy as in the tagged case.
    EXPECT_TRUE(untagged.content[0]->isSameNode(*strongFirst.childAt(0)));

    // A heading is not searched either, even though its text has the form of a tag.
    BlockQuote headingFirst(Heading(1, Text("Warning: x")));
    EXPECT_FALSE(Aside::make(headingFirst, Requirement::requireAnyLengthTag));
    EXPECT_EQ(Aside(headingFirst).content.at(0)->markupKind(), RawMarkupKind::heading);

    // "Note" and ": x" on two lines of one paragraph: the first text has no colon.
    BlockQuote twoLines(Paragraph(Text("Note"), SoftBreak(), Text(": x")));
    EXPECT_FALSE(Aside::make(twoLines, Requirement::requireAnyLengthTag));
}

TEST(Asides, Kinds) {
    const auto& all = Aside::Kind::allCases();
    // The list has a fixed order, which the checks on the first, fourteenth and last entries pin
    // down.
    ASSERT_EQ(all.size(), 24u);
    EXPECT_EQ(all.front().rawValue, "Note");
    EXPECT_EQ(all[13].rawValue, "MutatingVariant");
    EXPECT_EQ(all.back().rawValue, "SeeAlso");
    EXPECT_EQ(Aside::Kind("SeeAlso").displayName(), "See Also");
    EXPECT_EQ(Aside::Kind("NonMutatingVariant").displayName(), "Non-Mutating Variant");
    EXPECT_EQ(Aside::Kind("MutatingVariant").displayName(), "Mutating Variant");
    EXPECT_EQ(Aside::Kind("ToDo").displayName(), "To Do");
    // Display names are looked up by exact spelling; an unknown kind shows its raw value
    // unchanged.
    EXPECT_EQ(Aside::Kind("seealso").displayName(), "seealso");
    EXPECT_EQ(Aside::Kind("Warning").displayName(), "Warning");
    // Kinds compare by case, and the next check shows that surrounding spaces are kept as well.
    EXPECT_NE(Aside::Kind("note"), Aside::Kind::note());
    EXPECT_EQ(Aside::Kind(" Note ").rawValue, " Note ");
}

}  // namespace AsideTests
