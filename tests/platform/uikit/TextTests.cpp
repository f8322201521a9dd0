#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "platform/uikit/detail/PangoContext.hpp"

namespace TextTests {
using namespace UIKit;

TEST(AttributedString, RunsSplitMergeAndCountUtf16) {
    NSAttributes bold;
    bold.font = UIFont::boldSystemFont(15);
    NSAttributedString s("héllo 😀 world");
    EXPECT_EQ(s.length(), 14u);  // the emoji is two UTF-16 units
    s.addAttributes(bold, {6, 2});
    ASSERT_EQ(s.runs().size(), 3u);
    NSRange range;
    EXPECT_EQ(s.attributesAt(7, &range).font, bold.font);
    EXPECT_EQ(range, (NSRange{6, 2}));
    EXPECT_EQ(s.attributedSubstring({6, 2}).string(), "😀");
    s.removeAttribute(NSAttributedStringKey::font, s.fullRange());
    EXPECT_EQ(s.runs().size(), 1u);
    s.replaceCharacters({0, 5}, "hi");
    EXPECT_EQ(s.string(), "hi 😀 world");
    EXPECT_EQ(s.length(), 11u);
    NSAttributedString tail(" !", bold);
    s.append(tail);
    EXPECT_EQ(s.runs().back().range, (NSRange{11, 2}));
    // Ranges past the end are clamped, never a crash.
    s.addAttributes(bold, {100, 5});
    EXPECT_EQ(s.attributedSubstring({9, 50}).string(), "ld !");
}

TEST(Fonts, SystemFontsMapToInterWithSaneMetrics) {
    const auto f = UIFont::systemFont(17, UIFontWeightSemibold);
    EXPECT_EQ(f->familyName(), "Inter");
    EXPECT_EQ(f->cssWeight(), 600);
    EXPECT_EQ(f, UIFont::systemFont(17, UIFontWeightSemibold));  // shared
    EXPECT_GT(f->ascender(), 15);
    EXPECT_LT(f->descender(), -3);
    EXPECT_NEAR(f->lineHeight(), 17 * 1.21, 0.6);
    EXPECT_GT(f->capHeight(), 10);
    EXPECT_LT(f->capHeight(), f->ascender());
    EXPECT_EQ(UIFont::named("No Such Family 12345", 12), nullptr);
}

// The monospaced-digit system font is the system family whose digits all take one width, also as a
// run inside other text; the plain system font keeps its own figures, also inside such a text.
TEST(Fonts, MonospacedDigitsTakeOneWidthInTheSystemFamily) {
    const auto tabular = UIFont::monospacedDigitSystemFont(15, UIFontWeightMedium);
    const auto plain = UIFont::systemFont(15, UIFontWeightMedium);
    EXPECT_EQ(tabular->familyName(), "Inter");
    EXPECT_TRUE(tabular->hasMonospacedDigits());
    EXPECT_FALSE(plain->hasMonospacedDigits());
    EXPECT_NE(*tabular, *plain);
    EXPECT_TRUE(tabular->withSize(20)->hasMonospacedDigits());
    const auto width = [](const NSAttributedString& text) { return boundingRect(text, {0, 0}).size.width; };
    const auto digits = [](const std::string& text, UIFontPtr font) {
        NSAttributes a;
        a.font = std::move(font);
        return NSAttributedString(text, a);
    };
    EXPECT_NEAR(width(digits("1111", tabular)), width(digits("0000", tabular)), 0.01);
    EXPECT_GT(width(digits("0000", plain)) - width(digits("1111", plain)), 1) << "proportional figures";
    // A tabular run in plain text, and a plain run over a tabular default.
    struct Case {
        UIFontPtr ground, run;
        bool sameWidth;
    };
    for (const auto& [ground, run, sameWidth] : {Case{plain, tabular, true}, Case{tabular, plain, false}}) {
        NSAttributes g;
        g.font = ground;
        NSAttributedString ones("a 1111 b", g), zeros("a 0000 b", g);
        NSAttributes r;
        r.font = run;
        ones.setAttributes(r, {2, 4});
        zeros.setAttributes(r, {2, 4});
        EXPECT_EQ(std::abs(width(ones) - width(zeros)) < 0.01, sameWidth);
    }
}

// Metrics are read from the first font of the description's set; they must be the numbers the
// context's metrics and a laid-out "H" give, for every kind of face the app uses.
TEST(Fonts, MetricsAreTheContextsAndTheLaidOutLetters) {
    for (const auto& font :
         {UIFont::systemFont(17), UIFont::systemFont(15, UIFontWeightSemibold),
          UIFont::systemFont(13, UIFontWeightMedium), UIFont::boldSystemFont(22), UIFont::italicSystemFont(16),
          UIFont::monospacedSystemFont(14), UIFont::monospacedSystemFont(13, UIFontWeightSemibold),
          UIFont::systemFont(11.5), UIFont::systemFont(28, UIFontWeightHeavy),
          UIFont::systemFont(12, UIFontWeightLight)}) {
        SCOPED_TRACE(font->description());
        PangoFontDescription* d = detail::fontDescription(*font);
        PangoFontMetrics* m = pango_context_get_metrics(detail::pangoContext(), d, nullptr);
        PangoLayout* layout = pango_layout_new(detail::pangoContext());
        pango_layout_set_font_description(layout, d);
        pango_layout_set_text(layout, "H", 1);
        PangoRectangle ink{}, logical{};
        pango_layout_get_extents(layout, &ink, &logical);
        const double scale = PANGO_SCALE;
        EXPECT_DOUBLE_EQ(font->ascender(), pango_font_metrics_get_ascent(m) / scale);
        EXPECT_DOUBLE_EQ(font->descender(), -pango_font_metrics_get_descent(m) / scale);
        EXPECT_DOUBLE_EQ(font->capHeight(), (pango_layout_get_baseline(layout) - ink.y) / scale);
        g_object_unref(layout);
        pango_font_metrics_unref(m);
        pango_font_description_free(d);
    }
}

// The system family has every weight; a family without the weight asked for draws with its nearest
// heavier face (the monospaced family has regular and bold only), its heaviest past that.
TEST(Fonts, AMissingWeightTakesTheNearestHeavierFace) {
    struct Case {
        UIFontPtr font;
        const char* face;
    };
    for (const auto& c :
         {Case{UIFont::systemFont(15, UIFontWeightMedium), "Medium"},
          Case{UIFont::systemFont(15, UIFontWeightLight), "Light"},
          Case{UIFont::systemFont(15, UIFontWeightBlack), "Heavy"},
          Case{UIFont::monospacedSystemFont(15, UIFontWeightMedium), "Bold"},
          Case{UIFont::monospacedSystemFont(15, UIFontWeightLight), "Noto Sans Mono 15px"},
          Case{UIFont::monospacedSystemFont(15, UIFontWeightBlack), "Bold"}})
        EXPECT_NE(c.font->description().find(c.face), std::string::npos) << c.font->description();
    EXPECT_EQ(UIFont::systemFont(15)->description(), "Inter 15px");
}

// A weight resolves to the face pango's own list of the family's faces gives it, for every installed
// family, each weight and both slants, though the family's faces are looked up alone.
TEST(Fonts, AWeightResolvesAsPangosListOfTheFamilysFacesHasIt) {
    struct Face {
        int weight;
        bool italic;
    };
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_context_get_font_map(detail::pangoContext()), &families, &count);
    ASSERT_GT(count, 0);
    int compared = 0;
    for (int i = 0; i < count; ++i) {
        if (pango_font_family_is_variable(families[i])) continue;  // pango lists a variable face as one
        const std::string family = pango_font_family_get_name(families[i]);
        std::vector<Face> faces;
        PangoFontFace** list = nullptr;
        int n = 0;
        pango_font_family_list_faces(families[i], &list, &n);
        for (int j = 0; j < n; ++j) {
            if (pango_font_face_is_synthesized(list[j])) continue;
            PangoFontDescription* d = pango_font_face_describe(list[j]);
            faces.push_back({static_cast<int>(pango_font_description_get_weight(d)),
                             pango_font_description_get_style(d) != PANGO_STYLE_NORMAL});
            pango_font_description_free(d);
        }
        g_free(list);
        if (faces.empty()) continue;
        // The resolution spelled out over pango's list.
        const auto expected = [&](int weight, bool italic) {
            const bool hasSlant =
                std::any_of(faces.begin(), faces.end(), [&](const Face& f) { return f.italic == italic; });
            std::optional<int> heavier;
            int heaviest = 0;
            for (const auto& f : faces) {
                if (hasSlant && f.italic != italic) continue;
                heaviest = std::max(heaviest, f.weight);
                if (f.weight >= weight && (!heavier || f.weight < *heavier)) heavier = f.weight;
            }
            return heavier ? *heavier : heaviest;
        };
        for (int weight = 100; weight <= 900; weight += 100)
            for (const bool italic : {false, true}) {
                EXPECT_EQ(detail::resolvedWeight(family, weight, italic), expected(weight, italic))
                    << family << ", weight " << weight << (italic ? ", italic" : "");
                ++compared;
            }
    }
    g_free(families);
    EXPECT_GT(compared, 0);
}

// Han text takes the simplified Chinese face in every font of the app's own families, and the
// family's own face draws the rest.
TEST(Fonts, HanTextTakesTheSimplifiedChineseFace) {
    struct Case {
        UIFontPtr font;
        const char* text;
        const char* family;
    };
    for (const auto& c : {Case{UIFont::systemFont(15), "中文", UIFont::hanFamily},
                          Case{UIFont::boldSystemFont(22), "中文", UIFont::hanFamily},
                          Case{UIFont::monospacedSystemFont(13), "注释", UIFont::hanFamily},
                          Case{UIFont::systemFont(15), "Latin", UIFont::systemFamily},
                          Case{UIFont::monospacedSystemFont(13), "code", UIFont::monospacedFamily}}) {
        PangoLayout* layout = pango_layout_new(detail::pangoContext());
        PangoFontDescription* d = detail::fontDescription(*c.font);
        pango_layout_set_font_description(layout, d);
        pango_font_description_free(d);
        pango_layout_set_text(layout, c.text, -1);
        PangoLayoutIter* runs = pango_layout_get_iter(layout);
        std::vector<std::string> families;
        do {
            if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(runs)) {
                PangoFontDescription* drawn = pango_font_describe(run->item->analysis.font);
                families.emplace_back(pango_font_description_get_family(drawn));
                pango_font_description_free(drawn);
            }
        } while (pango_layout_iter_next_run(runs));
        pango_layout_iter_free(runs);
        g_object_unref(layout);
        EXPECT_EQ(families, std::vector<std::string>{c.family}) << c.text << " in " << c.font->description();
    }
}

TEST(TextMeasure, LinesWrapAtTheWidthAndHonourFixedLineHeights) {
    NSAttributes a;
    a.font = UIFont::systemFont(16);
    const NSAttributedString text("The quick brown fox jumps over the lazy dog again and again", a);
    const CGRect one = boundingRect(text, {0, 0});
    EXPECT_NEAR(one.size.height, a.font->lineHeight(), 0.01);
    const CGRect wrapped = boundingRect(text, {150, 0});
    EXPECT_LE(wrapped.size.width, 150);
    const int lines = static_cast<int>(std::lround(wrapped.size.height / a.font->lineHeight()));
    EXPECT_GE(lines, 3);

    NSParagraphStyle fixed;
    fixed.minimumLineHeight = fixed.maximumLineHeight = 24;
    a.paragraphStyle = fixed;
    const NSAttributedString styled("The quick brown fox jumps over the lazy dog again and again", a);
    EXPECT_DOUBLE_EQ(boundingRect(styled, {150, 0}).size.height, 24.0 * lines);
    EXPECT_DOUBLE_EQ(boundingRect(styled, {150, 0}, 2).size.height, 48);
}

// Where a word is cut to wrap, a hyphen drawn at the cut would change code, links, numbers and
// addresses: their lines hold exactly their own characters. Prose may take one (the control shows
// that a drawn hyphen is seen).
TEST(TextMeasure, NoHyphenIsInsertedIntoCodeLinksNumbersOrAddresses) {
    struct Case {
        const char* name;
        const char* text;
        UIFontPtr font;
        bool link;
        bool hyphenAllowed;
    };
    const auto code = UIFont::monospacedSystemFont(14);
    const auto body = UIFont::systemFont(16);
    for (const auto& c :
         {Case{"code", "print(math.radians(theta))+math.degrees(phi)*scale_factor", code, false, false},
          Case{"link", "averyveryverylonglinkedwordthatgoesonandon", body, true, false},
          Case{"number", "123456789012345678901234567890", body, false, false},
          Case{"address", "https://example.com/averyveryverylongpathname", body, false, false},
          Case{"prose", "incomprehensibilitiesandmoreincomprehensibilities", body, false, true}}) {
        NSAttributes a;
        a.font = c.font;
        if (c.link) a.link = "https://example.com";
        auto storage = std::make_shared<NSTextStorage>(NSAttributedString(c.text, a));
        auto manager = std::make_shared<NSLayoutManager>();
        auto container = NSTextContainer::make({110, 0});
        container->lineFragmentPadding = 0;
        manager->addTextContainer(container);
        storage->addLayoutManager(manager);
        const auto ranges = manager->lineCharacterRanges();
        const auto used = manager->lineFragmentUsedRects();
        ASSERT_GE(ranges.size(), 3u) << c.name;
        bool hyphenated = false;
        for (std::size_t i = 0; i + 1 < ranges.size(); ++i) {
            const auto own = boundingRect(storage->attributedSubstring(ranges[i]), {0, 0}).size.width;
            hyphenated = hyphenated || used[i].size.width > own + 1;
        }
        EXPECT_EQ(hyphenated, c.hyphenAllowed) << c.name;
    }
}

TEST(TextMeasure, LayoutManagerGivesLinesIndicesAndTruncation) {
    NSAttributes a;
    a.font = UIFont::systemFont(14);
    NSParagraphStyle p;
    p.minimumLineHeight = p.maximumLineHeight = 20;
    a.paragraphStyle = p;
    auto storage = std::make_shared<NSTextStorage>(NSAttributedString("first line\nsecond line\nthird", a));
    auto manager = std::make_shared<NSLayoutManager>();
    auto container = NSTextContainer::make({300, 0});
    container->lineFragmentPadding = 0;
    manager->addTextContainer(container);
    storage->addLayoutManager(manager);
    EXPECT_EQ(manager->numberOfLines(), 3u);
    const auto ranges = manager->lineCharacterRanges();
    EXPECT_EQ(ranges[1].location, 11u);
    EXPECT_EQ(manager->usedRectForTextContainer().size.height, 60);
    EXPECT_EQ(manager->characterIndexForPoint({1, 25}), std::optional<std::size_t>(11));
    EXPECT_EQ(manager->characterIndexForPoint({1, 100}), std::nullopt);
    // Beside a line its nearest character counts: the last of "first line" (before the break).
    EXPECT_EQ(manager->characterIndexForPoint({290, 5}), std::optional<std::size_t>(9));
    EXPECT_EQ(manager->characterIndexForPoint({-5, 45}), std::optional<std::size_t>(23));
    EXPECT_FALSE(manager->isTruncated());
    container->maximumNumberOfLines = 2;
    manager->invalidateLayout();
    EXPECT_EQ(manager->numberOfLines(), 2u);
    EXPECT_TRUE(manager->isTruncated());
    storage->setAttributedString(NSAttributedString("x", a));
    EXPECT_EQ(manager->numberOfLines(), 1u);
}

// Characters replaced by attributed text: the text and its runs are those of the string built whole,
// at the end (where a text written as it streams changes) and before it, across runs, with text whose
// first run has the attributes of the run it goes on from.
TEST(AttributedString, ReplacedCharactersTakeTheAttributesTheyCome) {
    NSAttributes bold;
    bold.font = UIFont::boldSystemFont(15);
    NSAttributes plain;
    plain.font = UIFont::systemFont(15);
    const auto build = [&](const std::vector<std::pair<std::string, bool>>& parts) {
        NSAttributedString s;
        for (const auto& [text, isBold] : parts) s.append(text, isBold ? bold : plain);
        return s;
    };
    const NSAttributedString start = build({{"héllo ", false}, {"😀 big", true}, {" world", false}});
    struct Case {
        const char* name;
        NSRange range;
        NSAttributedString with;
        NSAttributedString want;
    };
    const std::vector<Case> cases{
        {"the end, inside a run", {15, 3}, build({{"rld!", false}}),
         build({{"héllo ", false}, {"😀 big", true}, {" world!", false}})},
        {"the end, from a run start", {12, 6}, build({{" more", true}}),
         build({{"héllo ", false}, {"😀 big more", true}})},
        {"past the end", {18, 10}, build({{"?", false}}),
         build({{"héllo ", false}, {"😀 big", true}, {" world?", false}})},
        {"across runs", {3, 8}, build({{"p", true}}), build({{"hél", false}, {"pg", true}, {" world", false}})},
        {"nothing, inside", {6, 0}, build({{"new ", false}}),
         build({{"héllo new ", false}, {"😀 big", true}, {" world", false}})},
        {"all", {0, 18}, build({{"x", true}}), build({{"x", true}})},
        {"all by nothing", {0, 18}, NSAttributedString(), NSAttributedString()},
    };
    for (const auto& c : cases) {
        NSAttributedString s = start;
        s.replaceCharacters(c.range, c.with);
        EXPECT_EQ(s.string(), c.want.string()) << c.name;
        EXPECT_EQ(s.length(), c.want.length()) << c.name;
        EXPECT_TRUE(s == c.want) << c.name << ": " << s.runs().size() << " runs, " << c.want.runs().size()
                                 << " wanted";
    }
}

// A text view whose text goes on at its end, its last line set again and more lines after it (as code is
// shown while it is written), lays it out as a text view given the whole text at once: the same lines,
// boxes and ranges, in two fonts and with an attachment. So does one whose text changes before its last
// line, where what it kept from the earlier text no longer holds.
TEST(TextMeasure, TextReplacedAtItsEndIsLaidOutAsTheWholeOfIt) {
    NSAttributes small;
    small.font = UIFont::systemFont(13);
    NSAttributes big;
    big.font = UIFont::boldSystemFont(19);
    const auto lineOf = [&](int i) {
        NSAttributedString line("line " + std::to_string(i) + " has words enough to wrap at the width ",
                                i % 3 == 0 ? big : small);
        if (i % 5 == 2)
            line.append(NSAttributedString::withAttachment(NSTextAttachment::make(nullptr, {0, -3, 14, 18}), small));
        line.append(" and its end", small);
        return line;
    };
    const auto shapeOf = [](UITextView& view) {
        auto& manager = view.layoutManager();
        return std::tuple{manager.lineFragmentUsedRects(), manager.lineCharacterRanges(),
                          manager.usedRectForTextContainer()};
    };
    const auto grown = UITextView::make({0, 0, 240, 100});
    grown->setTextContainerInset({0, 0, 0, 0});
    NSAttributedString whole;
    for (int step = 0; step < 24; ++step) {
        // The last line is replaced by itself, longer, and two more lines.
        const std::size_t from = whole.string().rfind('\n') == std::string::npos
                                     ? 0
                                     : whole.utf16Offset(whole.string().rfind('\n') + 1);
        NSAttributedString added;
        for (int i = 0; i < 3; ++i) {
            added.append(lineOf(step * 2 + i));
            if (i < 2) added.append("\n", small);
        }
        whole = whole.attributedSubstring({0, from});
        whole.append(added);
        if (step == 16) {
            // A change well before the last line.
            whole.replaceCharacters({3, 40}, NSAttributedString("changed", big));
            grown->replaceCharacters({3, 40}, NSAttributedString("changed", big));
            grown->replaceCharacters({whole.length() - added.length(), grown->attributedText().length()},
                                     added);
        } else {
            grown->replaceCharacters({from, grown->attributedText().length() - from}, added);
        }
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_TRUE(grown->attributedText() == whole);
        const auto atOnce = UITextView::make({0, 0, 240, 100});
        atOnce->setTextContainerInset({0, 0, 0, 0});
        atOnce->setAttributedText(whole);
        const auto [rects, ranges, used] = shapeOf(*grown);
        const auto [wantRects, wantRanges, wantUsed] = shapeOf(*atOnce);
        ASSERT_EQ(rects.size(), wantRects.size());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i], wantRects[i]) << "line " << i;
            EXPECT_EQ(ranges[i], wantRanges[i]) << "line " << i;
        }
        EXPECT_EQ(used, wantUsed);
        EXPECT_EQ(grown->contentSize(), atOnce->contentSize());
        if (::testing::Test::HasFailure()) return;
    }
}

// Kerned text in a label of its own fitting size shows whole; one point less truncates it.
TEST(Label, KernedTextFitsItsOwnSize) {
    auto label = UILabel::make();
    NSAttributes plain;
    plain.font = UIFont::monospacedSystemFont(15, UIFontWeightMedium);
    NSAttributes kerned = plain;
    kerned.kern = 4.5;
    NSAttributedString text("2/2", plain);
    text.setAttributes(kerned, {0, 2});
    label->setAttributedText(text);
    const CGSize fits = label->sizeThatFits({1e6, 1e6});
    label->setFrame({0, 0, fits.width, fits.height});
    EXPECT_FALSE(label->isTruncated()) << fits.width;
    label->setFrame({0, 0, fits.width - 6, fits.height});
    EXPECT_TRUE(label->isTruncated());
}

TEST(Label, IntrinsicSizeFollowsLinesAndWidth) {
    auto label = UILabel::make();
    EXPECT_EQ(label->intrinsicContentSize(), (CGSize{0, 0}));
    label->setFont(UIFont::systemFont(15));
    label->setText("A fairly long label that will need more than one line at a narrow width");
    const CGSize single = label->intrinsicContentSize();
    EXPECT_EQ(single.height, std::ceil(label->font()->lineHeight()));
    EXPECT_GT(single.width, 300);
    label->setNumberOfLines(0);
    const CGSize narrow = label->sizeThatFits({120, 0});
    EXPECT_LE(narrow.width, 120);
    EXPECT_GT(narrow.height, 3 * label->font()->lineHeight());
    label->setNumberOfLines(2);
    EXPECT_EQ(label->sizeThatFits({120, 0}).height, std::ceil(2 * label->font()->lineHeight() - 1e-6));
    label->setFrame({0, 0, 120, 60});
    EXPECT_TRUE(label->isTruncated());
}

// A label measures once per width; every change that moves its size is seen at the next measure, as
// a label made afresh with the same settings measures it.
TEST(Label, EachChangeOfWhatItMeasuresIsSeenAtTheNextMeasure) {
    struct Settings {
        std::string text = "Measured once, then asked again";
        CGFloat fontSize = 15;
        int lines = 0;
        NSLineBreakMode mode = NSLineBreakMode::byWordWrapping;
        bool fitWidth = false;
        CGFloat boundsWidth = 0;
    };
    auto apply = [](UILabel& label, const Settings& s) {
        label.setText(s.text);
        label.setFont(UIFont::systemFont(s.fontSize));
        label.setNumberOfLines(s.lines);
        label.setLineBreakMode(s.mode);
        label.adjustsFontSizeToFitWidth = s.fitWidth;
        label.minimumScaleFactor = 0.5;
        label.setFrame({0, 0, s.boundsWidth, 20});
    };
    const std::vector<std::pair<const char*, std::function<void(Settings&)>>> changes{
        {"text", [](Settings& s) { s.text = "Another text, a good deal longer than the first one was"; }},
        {"font", [](Settings& s) { s.fontSize = 22; }},
        {"lines", [](Settings& s) { s.lines = 1; }},
        {"break mode", [](Settings& s) { s.mode = NSLineBreakMode::byCharWrapping; }},
        {"fitted font, narrower bounds", [](Settings& s) {
             s.lines = 1;
             s.fitWidth = true;
             s.boundsWidth = 90;
         }},
    };
    for (const CGFloat width : {CGFloat(0), CGFloat(110)}) {
        Settings settings;
        auto label = UILabel::make();
        apply(*label, settings);
        for (const auto& [what, change] : changes) {
            (void)label->sizeThatFits({width, 0});
            change(settings);
            apply(*label, settings);
            auto fresh = UILabel::make();
            apply(*fresh, settings);
            EXPECT_EQ(label->sizeThatFits({width, 0}), fresh->sizeThatFits({width, 0})) << what << " at " << width;
        }
        // The fitted font follows the bounds alone, with no setter in between.
        (void)label->sizeThatFits({width, 0});
        settings.boundsWidth = 400;
        label->setFrame({0, 0, settings.boundsWidth, 20});
        auto fresh = UILabel::make();
        apply(*fresh, settings);
        EXPECT_EQ(label->sizeThatFits({width, 0}), fresh->sizeThatFits({width, 0})) << "bounds at " << width;
    }
}

// A label keeps the layout it drew; every change of what the picture shows is drawn at the next
// frame, as a label made afresh with the same settings draws it.
TEST(Label, EachChangeOfWhatItDrawsIsSeenAtTheNextDraw) {
    struct Settings {
        std::string text = "Drawn once, then again";
        UIColor color = UIColor::dynamic(UIColor::black(), UIColor::white());
        NSTextAlignment alignment = NSTextAlignment::left;
        bool enabled = true;
        CGFloat width = 160;
        UIUserInterfaceStyle style = UIUserInterfaceStyle::light;
    };
    // Only what differs is set, as a cell configured again sets it.
    auto apply = [](UILabel& label, const Settings& s) {
        if (label.text() != s.text) label.setText(s.text);
        if (!(label.textColor() == s.color)) label.setTextColor(s.color);
        if (label.textAlignment() != s.alignment) label.setTextAlignment(s.alignment);
        label.isEnabled = s.enabled;
        if (label.numberOfLines() != 0) label.setNumberOfLines(0);
        label.setFrame({0, 0, s.width, 60});
    };
    auto draw = [](const UILabel& label, const Settings& s) {
        UITraitCollection traits;
        traits.userInterfaceStyle = s.style;
        const UITraitCollectionScope scope(traits);
        CGContext context({200, 60}, 1);
        label.draw(context, label.bounds());
        return context.makeImage()->pixels();
    };
    const std::vector<std::pair<const char*, std::function<void(Settings&)>>> changes{
        {"dark appearance", [](Settings& s) { s.style = UIUserInterfaceStyle::dark; }},
        {"text", [](Settings& s) { s.text = "Another text, longer, on two lines or more"; }},
        {"colour", [](Settings& s) { s.color = UIColor::red(); }},
        {"alignment", [](Settings& s) { s.alignment = NSTextAlignment::right; }},
        {"enabled", [](Settings& s) { s.enabled = false; }},
        {"bounds", [](Settings& s) { s.width = 90; }},
    };
    Settings settings;
    auto label = UILabel::make();
    apply(*label, settings);
    for (const auto& [what, change] : changes) {
        const auto before = draw(*label, settings);
        change(settings);
        apply(*label, settings);
        auto fresh = UILabel::make();
        apply(*fresh, settings);
        const auto after = draw(*label, settings);
        EXPECT_NE(after, before) << what;
        EXPECT_EQ(after, draw(*fresh, settings)) << what;
    }
}

}  // namespace TextTests
