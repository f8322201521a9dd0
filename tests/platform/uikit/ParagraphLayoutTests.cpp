#include <gtest/gtest.h>
#include <malloc.h>
#include <pango/pango.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/NSParagraphStyle.hpp"
#include "platform/uikit/NSTextAttachment.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/detail/PangoContext.hpp"
#include "platform/uikit/detail/ParagraphLayoutCache.hpp"
#include "platform/uikit/detail/ShapingWorker.hpp"
#include "platform/uikit/detail/TextLayout.hpp"

// The address sanitizer's count of bytes allocated and not yet freed, when its runtime is linked in.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace ParagraphLayoutTests {
using namespace UIKit;
using detail::TextLayout;

namespace {

TextLayout::Options at(CGFloat width, UIColor color = UIColor::black()) {
    TextLayout::Options options;
    options.size = {width, 0};
    options.defaultFont = UIFont::systemFont(15);
    options.defaultColor = color;
    return options;
}

NSAttributes fontOf(CGFloat size) {
    NSAttributes attributes;
    attributes.font = UIFont::systemFont(size);
    return attributes;
}

NSAttributedString attachmentOf(CGFloat width) {
    auto attachment = NSTextAttachment::make(nullptr, {0, -2, width, 12});
    return NSAttributedString::withAttachment(attachment, fontOf(15));
}

// Lines as (x, width, UTF-16 range, height), with their tops from the first line's.
struct Shape {
    std::vector<CGRect> used;
    std::vector<NSRange> ranges;
};

Shape shapeOf(const TextLayout& layout, std::size_t fromLine = 0, std::size_t unitShift = 0) {
    Shape shape;
    const auto& lines = layout.lines();
    const CGFloat top = fromLine < lines.size() ? lines[fromLine].rect.origin.y : 0;
    for (std::size_t i = fromLine; i < lines.size(); ++i) {
        CGRect r = lines[i].usedRect;
        r.origin.y -= top;
        shape.used.push_back(r);
        shape.ranges.push_back({lines[i].range.location - unitShift, lines[i].range.length});
    }
    return shape;
}

void expectSameShape(const Shape& got, const Shape& want) {
    ASSERT_EQ(got.used.size(), want.used.size());
    for (std::size_t i = 0; i < want.used.size(); ++i) {
        EXPECT_EQ(got.used[i], want.used[i]) << "line " << i;
        EXPECT_EQ(got.ranges[i], want.ranges[i]) << "line " << i;
    }
}

std::size_t liveHeapBytes() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Words cycled to at least `bytes` bytes.
std::string paragraphOf(const std::vector<std::string>& words, std::size_t bytes) {
    std::string out;
    for (std::size_t i = 0; out.size() < bytes; ++i) out += words[i % words.size()] + " ";
    return out;
}

std::size_t utf16Length(std::string_view bytes) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

// A long paragraph is set in several pango layouts, each from a line start: it has the lines, boxes
// and hit tests of one pango layout of it, with words of every kind, words cut to wrap, words of
// another direction (which must not turn a layout that starts with one) and numbers before them
// (which take the script of what comes before them).
TEST(ParagraphLayout, ALongParagraphIsSetAsOneLayoutOfItSetsIt) {
    const std::vector<std::string> texts = {
        paragraphOf({"Several", "ordinary", "words,", "2024,", "3.14", "שלום", "עולם", "then",
                     "incomprehensibilitiesandmoreincomprehensibilities", "héllo", "😀", "www.example.com/path",
                     "שלום", "עולם", "and", "a", "שלום", "few", "more."},
                    9000),
        paragraphOf({"Several", "ordinary", "words,", "2024,", "3.14", "שלום", "עולם", "then",
                     "incomprehensibilitiesandmoreincomprehensibilities", "héllo", "😀", "www.example.com/path",
                     "and", "a", "few", "more."},
                    9000),
    };
    const CGFloat width = 260;
    for (const auto& text : texts) {
        const TextLayout layout(NSAttributedString(text), at(width));
        PangoLayout* whole = pango_layout_new(detail::pangoContext());
        PangoFontDescription* font = detail::fontDescription(*UIFont::systemFont(15));
        pango_layout_set_font_description(whole, font);
        pango_font_description_free(font);
        pango_layout_set_text(whole, text.data(), static_cast<int>(text.size()));
        pango_layout_set_width(whole, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(whole, PANGO_WRAP_WORD_CHAR);
        // Numbers and addresses take no hyphen where they are cut, each on its own.
        PangoAttrList* attributes = pango_attr_list_new();
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            const std::string_view word(text.data() + at, end - at);
            if (word.find_first_of("0123456789") != std::string_view::npos || word.starts_with("www.")) {
                PangoAttribute* attribute = pango_attr_insert_hyphens_new(FALSE);
                attribute->start_index = static_cast<guint>(at);
                attribute->end_index = static_cast<guint>(end);
                pango_attr_list_insert(attributes, attribute);
            }
            at = end + 1;
        }
        pango_layout_set_attributes(whole, attributes);
        pango_attr_list_unref(attributes);

        EXPECT_EQ(layout.lines().size(), static_cast<std::size_t>(pango_layout_get_line_count(whole)));
        PangoLayoutIter* iter = pango_layout_get_iter(whole);
        for (std::size_t i = 0; i < layout.lines().size(); ++i, pango_layout_iter_next_line(iter)) {
            const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle logical{};
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            const auto& got = layout.lines()[i];
            const std::string_view all(text);
            EXPECT_EQ(got.range.location, utf16Length(all.substr(0, line->start_index))) << "line " << i;
            EXPECT_EQ(got.range.length, utf16Length(all.substr(line->start_index, line->length))) << "line " << i;
            EXPECT_NEAR(got.usedRect.origin.x, logical.x / double(PANGO_SCALE), 0.01) << "line " << i;
            EXPECT_NEAR(got.usedRect.size.width, logical.width / double(PANGO_SCALE), 0.01) << "line " << i;
            const CGPoint inside{got.usedRect.minX() + got.usedRect.width() * 0.6, got.usedRect.midY()};
            int index = 0, trailing = 0;
            pango_layout_line_x_to_index(const_cast<PangoLayoutLine*>(line),
                                         static_cast<int>(inside.x * PANGO_SCALE), &index, &trailing);
            EXPECT_EQ(layout.characterIndexAt(inside), utf16Length(all.substr(0, index))) << "line " << i;
            if (::testing::Test::HasFailure()) break;
        }
        pango_layout_iter_free(iter);
        g_object_unref(whole);
    }
}

// A paragraph of any length wraps at the width: one of 150 KB in a large font (wider than pango sets
// as more than one line in one layout) is set in lines of the width, end to end.
TEST(ParagraphLayout, AParagraphOfAnyLengthWrapsAtTheWidth) {
    const std::string text = paragraphOf({"every", "line", "of", "this", "paragraph", "wraps"}, 150 * 1024);
    TextLayout::Options options = at(300);
    options.defaultFont = UIFont::systemFont(40);
    const TextLayout layout(NSAttributedString(text), options);
    ASSERT_GT(layout.lines().size(), 10000u);
    std::size_t next = 0;
    for (const auto& line : layout.lines()) {
        ASSERT_EQ(line.range.location, next);
        ASSERT_LE(line.usedRect.size.width, 300);
        next = line.range.end();
    }
    EXPECT_EQ(next, text.size());
}

// A paragraph's layout holds memory in line with its length where every word is a number (each kept
// from a hyphen where it wraps): four times the text holds less than six times the bytes, and hardly
// more than as many words hold.
TEST(ParagraphLayout, AParagraphOfNumbersHoldsMemoryInLineWithItsLength) {
    const auto heldBy = [](const std::vector<std::string>& words, std::size_t bytes) {
        detail::ParagraphLayoutCache::clear();
        const NSAttributedString text(paragraphOf(words, bytes));
        const std::size_t before = liveHeapBytes();
        const TextLayout layout(text, at(300));
        const std::size_t held = liveHeapBytes() - before;
        detail::ParagraphLayoutCache::clear();
        return held;
    };
    const std::vector<std::string> numbered = {"word1", "word22", "word333", "word4444"};
    const std::size_t shorter = heldBy(numbered, 4 * 1024), longer = heldBy(numbered, 16 * 1024);
    EXPECT_LT(longer, shorter * 6) << shorter << " bytes at 4 KB, " << longer << " at 16 KB";
    const std::size_t words = heldBy({"wordA", "wordBB", "wordCCC", "wordDDDD"}, 16 * 1024);
    EXPECT_LT(longer, words * 23 / 20) << longer << " bytes held by numbered words, " << words << " by words";
}

// A code block of 5,000 coloured lines laid out again (as the next frame of an answer that writes it
// does) takes every line's layout from the first: the second layout holds a fraction of what the first
// holds, where shaping every line again would hold as much.
TEST(ParagraphLayout, ALongCodeBlockLaidOutAgainReusesEveryLine) {
    detail::ParagraphLayoutCache::clear();
    NSAttributes code;
    code.font = UIFont::monospacedSystemFont(13);
    NSAttributes keyword = code, number = code;
    keyword.foregroundColor = UIColor::blue();
    number.foregroundColor = UIColor::red();
    NSAttributedString block;
    for (int i = 0; i < 5000; ++i) {
        block.append(NSAttributedString("int", keyword));
        block.append(NSAttributedString(" line" + std::to_string(i) + " = ", code));
        block.append(NSAttributedString(std::to_string(i), number));
        block.append(NSAttributedString(" * 2;\n", code));
    }
    const std::size_t start = liveHeapBytes();
    const auto first = std::make_unique<TextLayout>(block, at(360));
    const std::size_t firstHeld = liveHeapBytes() - start;
    const auto again = std::make_unique<TextLayout>(block, at(360));
    const std::size_t againHeld = liveHeapBytes() - start - firstHeld;
    ASSERT_EQ(again->lines().size(), first->lines().size());
    EXPECT_LT(againHeld, firstHeld / 2) << firstHeld << " bytes held by the first layout, " << againHeld
                                        << " by the second";
    detail::ParagraphLayoutCache::clear();
}

// A text of 8,000 runs in two fonts describes each font to pango once (and the default font, and the
// fonts measured on their first use), not once a run.
TEST(ParagraphLayout, ATextOfManyRunsDescribesEachFontOnce) {
    NSAttributes code, plain;
    code.font = UIFont::monospacedSystemFont(13);
    plain.font = UIFont::systemFont(15);
    NSAttributes keyword = code;
    keyword.foregroundColor = UIColor::blue();
    NSAttributedString text;
    for (int i = 0; i < 2000; ++i) {
        text.append(NSAttributedString("int", keyword));
        text.append(NSAttributedString(" line" + std::to_string(i), code));
        text.append(NSAttributedString(" says", plain));
        text.append(NSAttributedString(" so;\n", code));
    }
    const std::size_t before = detail::fontDescriptionsMade();
    const TextLayout layout(text, at(360));
    ASSERT_EQ(layout.lines().size(), 2001u);  // and the empty line after the last break
    EXPECT_LT(detail::fontDescriptionsMade() - before, 10u);
}

// Short texts in the same two fonts laid out one after another, as the cells of a table are measured,
// describe each font to pango once, not once a text.
TEST(ParagraphLayout, ShortTextsInTheSameFontsDescribeEachFontOnce) {
    NSAttributes strong;
    strong.font = UIFont::boldSystemFont(15);
    const std::size_t before = detail::fontDescriptionsMade();
    for (int i = 0; i < 200; ++i) {
        NSAttributedString text("r" + std::to_string(i), {});
        text.append(NSAttributedString(" c" + std::to_string(i), strong));
        const TextLayout layout(text, at(80));
        ASSERT_EQ(layout.lines().size(), 1u);
    }
    EXPECT_LT(detail::fontDescriptionsMade() - before, 10u);
}

// A paragraph is set alike alone and after other paragraphs: the same breaks, widths and ranges
// (shifted by what stands before it), and the same answers to hit tests and range boxes.
TEST(ParagraphLayout, AParagraphIsSetAlikeAloneAndAfterOthers) {
    NSParagraphStyle centered;
    centered.alignment = NSTextAlignment::center;
    NSParagraphStyle indented;
    indented.firstLineHeadIndent = 24;
    NSAttributes styled = fontOf(15);
    std::vector<std::pair<const char*, NSAttributedString>> cases;
    {
        NSAttributedString s("Plain words that run well past the width of the column and wrap twice over.");
        s.addAttributes(fontOf(19), {6, 5});
        cases.emplace_back("font runs", s);
    }
    {
        NSAttributedString s("Emoji 😀 and accents héllo wörld 😀 wrapping 😀 across the lines of it.");
        cases.emplace_back("surrogates", s);
    }
    {
        NSAttributedString s("An attachment ");
        s.append(attachmentOf(30));
        s.append(NSAttributedString(" inside the text that wraps on to one more line or two."));
        cases.emplace_back("attachment", s);
    }
    cases.emplace_back("empty", NSAttributedString(""));
    for (auto& [name, paragraph] : cases) {
        SCOPED_TRACE(name);
        for (const auto& style : {NSParagraphStyle{}, centered, indented}) {
            // An empty paragraph alone holds no style to set it by.
            if (paragraph.length() == 0 && !(style == NSParagraphStyle{})) continue;
            NSAttributedString alone = paragraph;
            NSAttributedString after("A first paragraph that wraps on to a second line at this width.\n\n");
            const std::size_t before = after.length();
            after.append(paragraph);
            NSAttributes paragraphStyle;
            paragraphStyle.paragraphStyle = style;
            alone.addAttributes(paragraphStyle, alone.fullRange());
            after.addAttributes(paragraphStyle, after.fullRange());

            const TextLayout single(alone, at(200));
            const TextLayout joined(after, at(200));
            const std::size_t first = joined.lines().size() - single.lines().size();
            ASSERT_GE(joined.lines().size(), single.lines().size() + 2);
            expectSameShape(shapeOf(joined, first, before), shapeOf(single));

            const CGFloat dy = joined.lines()[first].rect.origin.y - single.lines()[0].rect.origin.y;
            if (alone.length() < 8) continue;
            const NSRange word{3, 5};
            CGRect box = single.boundingRectForRange(word);
            box.origin.y += dy;
            EXPECT_EQ(joined.boundingRectForRange({word.location + before, word.length}), box);
            const CGRect line = single.lines()[0].usedRect;
            const CGPoint inside{line.midX(), line.midY()};
            const auto hit = single.characterIndexAt(inside);
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(joined.characterIndexAt({inside.x, inside.y + dy}), *hit + before);
        }
    }
}

// What pango is given for a paragraph decides its lines: a change of width, font, attachment box or
// spacing in an earlier paragraph lays it out again, and a text laid out after its prefixes is laid
// out as a text never seen before (another colour, which moves no line, keeps the two apart).
TEST(ParagraphLayout, WhatChangesInAParagraphLaysItOutAgain) {
    const std::string words = "Words enough to wrap over more than one line at the narrower width";
    const auto text = [&](CGFloat firstFont, CGFloat attachment, std::optional<CGFloat> kern) {
        NSAttributedString s(words + " ");
        s.addAttributes(fontOf(firstFont), {0, 5});
        if (kern) {
            NSAttributes spaced;
            spaced.kern = *kern;
            s.addAttributes(spaced, {0, 5});
        }
        s.append(attachmentOf(attachment));
        s.append(NSAttributedString(".\nThe second paragraph."));
        return s;
    };
    const TextLayout base(text(15, 10, std::nullopt), at(240));
    const CGFloat baseWidth = base.lines()[0].usedRect.size.width;

    const TextLayout narrow(text(15, 10, std::nullopt), at(120));
    EXPECT_GT(narrow.lines().size(), base.lines().size());
    const TextLayout wide(text(15, 10, std::nullopt), at(240));
    expectSameShape(shapeOf(wide), shapeOf(base));

    const TextLayout bigger(text(19, 10, std::nullopt), at(240));
    EXPECT_NE(bigger.lines()[0].usedRect.size.width, baseWidth);
    const TextLayout spaced(text(15, 10, 3), at(240));
    EXPECT_NE(spaced.lines()[0].usedRect.size.width, baseWidth);

    // The attachment ends the first paragraph's last line; a wider box widens that line.
    const std::size_t attachmentAt = words.size() + 1;
    const auto lastOfFirst = [&](const TextLayout& layout) {
        for (const auto& line : layout.lines())
            if (line.range.location <= attachmentAt && attachmentAt < line.range.end())
                return line.usedRect.size.width;
        return CGFloat(-1);
    };
    const TextLayout boxed(text(15, 40, std::nullopt), at(240));
    EXPECT_NEAR(lastOfFirst(boxed) - lastOfFirst(base), 30, 0.5);

    // Grown one character at a time, then compared with the same text in another colour.
    NSAttributedString grown;
    const std::string full = "First paragraph stays.\nSecond one grows while it is written, word by word.";
    for (char c : full) {
        grown.append(NSAttributedString(std::string(1, c), fontOf(15)));
        const TextLayout step(grown, at(150));
        const TextLayout fresh(grown, at(150, UIColor::red()));
        expectSameShape(shapeOf(step), shapeOf(fresh));
        if (::testing::Test::HasFailure()) return;
    }
}

// A paragraph without a strong direction takes the direction of the one before it, so that one after
// a right-to-left paragraph is set from the right, as one layout of the whole text sets it.
TEST(ParagraphLayout, ANeutralParagraphFollowsTheDirectionBeforeIt) {
    const TextLayout rtl(NSAttributedString("שלום עולם\n123"), at(300));
    ASSERT_EQ(rtl.lines().size(), 2u);
    EXPECT_GT(rtl.lines()[1].usedRect.origin.x, 200);
    const TextLayout ltr(NSAttributedString("Hello world\n123"), at(300));
    ASSERT_EQ(ltr.lines().size(), 2u);
    EXPECT_LT(ltr.lines()[1].usedRect.origin.x, 1);
}

// A long last paragraph that grows at its end, as an answer being written, keeps its earlier lines
// and sets the rest again: every step has the lines, boxes and hit tests of the same paragraph set
// whole (followed by another paragraph, so that it is not the last one), in every alignment, with
// runs of another font that end where it grows; one of one byte a character until accents and emoji
// come late in it.
TEST(ParagraphLayout, AGrowingLastParagraphIsSetAsTheWholeOfIt) {
    NSParagraphStyle centered;
    centered.alignment = NSTextAlignment::center;
    NSParagraphStyle justified;
    justified.alignment = NSTextAlignment::justified;
    const std::string plain =
        "A paragraph that keeps growing while it is written, a few words at a time, with "
        "extraordinarily long words like internationalization and www.example.com/some/path that wrap. ";
    for (const auto& [words, style] :
         {std::pair{plain, NSParagraphStyle{}}, std::pair{plain, centered}, std::pair{plain, justified},
          std::pair{plain + plain + plain + "Then h\u00e9llo w\u00f6rld \U0001F600 and more. ", NSParagraphStyle{}}}) {
        detail::ParagraphLayoutCache::clear();
        NSAttributedString grown("A first paragraph.\n");
        std::unique_ptr<TextLayout> previous;
        std::size_t step = 0;
        const std::string all = words + words + words + words;
        for (std::size_t offset = 0, next = 0; offset < all.size(); offset = next, ++step) {
            // A piece ends where a character does.
            next = std::min(offset + 17, all.size());
            while (next < all.size() && (static_cast<unsigned char>(all[next]) & 0xC0) == 0x80) ++next;
            const std::string piece = all.substr(offset, next - offset);
            // Every third piece is in a bigger font, up to the end of the text.
            grown.append(NSAttributedString(piece, fontOf(step % 3 == 0 ? 19 : 15)));
            NSAttributes paragraphStyle;
            paragraphStyle.paragraphStyle = style;
            grown.addAttributes(paragraphStyle, grown.fullRange());
            NSAttributedString whole = grown;
            whole.append(NSAttributedString("\nEnd.", fontOf(15)));
            whole.addAttributes(paragraphStyle, whole.fullRange());

            const TextLayout fresh(grown, at(230));
            // Laid out again from the last step's layout, as a text view growing does.
            auto grownOn = std::make_unique<TextLayout>(grown, at(230), std::move(previous));
            const TextLayout reference(whole, at(230));
            SCOPED_TRACE("step " + std::to_string(step));
            for (const TextLayout* each : {&fresh, static_cast<const TextLayout*>(grownOn.get())}) {
                const TextLayout& layout = *each;
                ASSERT_EQ(layout.lines().size() + 1, reference.lines().size());
                for (std::size_t i = 0; i < layout.lines().size(); ++i) {
                    EXPECT_EQ(layout.lines()[i].usedRect, reference.lines()[i].usedRect) << "line " << i;
                    EXPECT_EQ(layout.lines()[i].range, reference.lines()[i].range) << "line " << i;
                    EXPECT_EQ(layout.lines()[i].baseline, reference.lines()[i].baseline) << "line " << i;
                    const CGRect line = layout.lines()[i].usedRect;
                    const CGPoint inside{line.minX() + line.width() * 0.7, line.midY()};
                    EXPECT_EQ(layout.characterIndexAt(inside), reference.characterIndexAt(inside))
                        << "line " << i;
                }
                const NSRange tail{grown.length() - 12, 10};
                EXPECT_EQ(layout.boundingRectForRange(tail), reference.boundingRectForRange(tail));
                EXPECT_EQ(layout.usedRect(), TextLayout(grown, at(230, UIColor::red())).usedRect());
            }
            previous = std::move(grownOn);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// Code sent beside the main thread waits there for its colours; a paragraph sent after more code than
// there are workers for it is set all the same, and the code when its colours come.
TEST(ParagraphLayout, AParagraphSentAfterCodeIsNotHeldBehindItsColours) {
    std::promise<void> coloured;
    const std::shared_future<void> colours = coloured.get_future().share();
    std::vector<std::uint64_t> code;
    for (std::size_t i = 0; i <= detail::ShapingWorker::plannedWorkers(); ++i) {
        code.push_back(TextLayout::prepareMade(
            [colours, i] {
                colours.wait();
                return std::optional(NSAttributedString("int line" + std::to_string(i) + " = 1;"));
            },
            at(300), {}));
        ASSERT_NE(code.back(), 0u);
    }
    std::string words;
    for (int i = 0; i < 400; ++i) words += "held" + std::to_string(i) + " ";
    const std::uint64_t prose = TextLayout::prepare(NSAttributedString("First.\n" + words), at(300), 0);
    ASSERT_NE(prose, 0u);
    // A guard for the failure only: set, it is found at once.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!TextLayout::isPrepared(prose) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool proseSet = TextLayout::isPrepared(prose);
    const bool codeSet = TextLayout::isPrepared(code.back());
    coloured.set_value();
    TextLayout::waitForPrepared();
    EXPECT_TRUE(proseSet) << "the paragraph waited for the code's colours";
    EXPECT_FALSE(codeSet);
    for (const auto ticket : code) EXPECT_TRUE(TextLayout::isPrepared(ticket));
}

}  // namespace ParagraphLayoutTests

namespace ParagraphLayoutTests {

// A paragraph set at one width and laid out again at another: a left-aligned one that fits on one line
// at the new width is not shaped again, whatever width it was set at; one that wraps there, a centred
// one, and one set from the right are shaped again. Each has the lines of the same paragraph set anew
// at that width.
TEST(ParagraphLayout, AParagraphOnOneLineIsNotShapedAgainAtAnotherWidthItFits) {
    NSParagraphStyle centred;
    centred.alignment = NSTextAlignment::center;
    struct Case {
        const char* name;
        std::string text;
        std::optional<NSParagraphStyle> style;
        CGFloat first, then;  // 0: no width
        bool shapedAgain;
    };
    const Case cases[] = {
        {"a cell, narrower", "r12c3", std::nullopt, 80, 40, false},
        {"a cell, wider", "r12c3", std::nullopt, 40, 200, false},
        {"a cell set at no width", "r12c3", std::nullopt, 0, 40, false},
        {"a cell set at no width, wide", "r12c3", std::nullopt, 0, 200, false},
        {"a number among words, wider", "a r12c3 b", std::nullopt, 90, 200, false},
        {"two short paragraphs", "r12c3\nr12c4", std::nullopt, 80, 40, false},
        {"a sentence that wraps there", "Words that fit on one line only when wide", std::nullopt, 400, 100,
         true},
        {"a centred cell", "r12c3", centred, 40, 200, true},
        {"a cell set from the right", "שלום", std::nullopt, 80, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::ParagraphLayoutCache::clear();
        NSAttributedString text(c.text, fontOf(15));
        if (c.style) {
            NSAttributes styled;
            styled.paragraphStyle = *c.style;
            text.addAttributes(styled, {0, text.length()});
        }
        const TextLayout first(text, at(c.first));
        const std::size_t before = TextLayout::bytesShaped();
        const TextLayout then(text, at(c.then));
        EXPECT_EQ(TextLayout::bytesShaped() > before, c.shapedAgain);
        detail::ParagraphLayoutCache::clear();
        const TextLayout fresh(text, at(c.then));
        expectSameShape(shapeOf(then), shapeOf(fresh));
    }
}

}  // namespace ParagraphLayoutTests
