/*
 * Parses markdown into documents, draws each through the whole-answer container view and writes
 * the pictures as PNG files. No picture is compared with a stored one: the tests check rough
 * properties instead, such as equal size in both appearances, enough ink and a changed page
 * colour. The tests go through snapshot(), which sets the appearance, lays the answer out at a
 * fixed width, paints it on a page and hands the image back. It relies on the contexts that the
 * base class makes afresh for each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Snapshot.hpp"
#include "src/Markdown/Table.hpp"
#include "src/Markdown/TableBody.hpp"
#include "src/Markdown/TableCell.hpp"
#include "src/Markdown/TableHead.hpp"
#include "src/Markdown/TableRow.hpp"
#include "src/Markdown/Text.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"
#include "tests/support/TestPaths.hpp"

namespace AnswerSnapshotTests {

using namespace MarkdownViewsTest;
using namespace UIKit;
using Container = NormalContainerNodeView<ResponseMarkdownAdapter>;

namespace {

// The name becomes part of the picture's file name, so it must be unique among all snapshot names
// here, or one picture overwrites another.
struct Fixture {
    const char* name;
    const char* markdown;
};

// Each entry must draw more than 1000 pixels that differ from the page, so a very short sample
// would fail the test. The last formula block of "math" leaves a brace open on purpose, so source
// that can't be typeset is drawn too.
const Fixture fixtures[] = {
    {"headings",
     "# Heading one\n\n## Heading two\n\n### Heading three\n\n#### Heading four\n\n"
     "A paragraph with **strong**, *emphasis*, ***both***, `inline code` and a "
     "[link](https://example.com) that wraps onto a second line.\n\nA second paragraph."},
    {"lists",
     "3. third\n4. fourth, with a sentence long enough to wrap under its own text\n5. fifth\n"
     "   - nested bullet\n   - another\n\n- [x] done task\n- [ ] open task\n- plain item"},
    {"deep-list",
     "- level 1\n  - level 2\n    - level 3\n      - level 4\n        - level 5\n"
     "          - level 6\n            - level 7\n              - level 8\n"
     "                - level 9\n                  - level 10\n                    - level 11\n"
     "                      - level 12\n                        - level 13\n"
     "                          - level 14\n"},
    {"quotes",
     "> A quotation of two lines: the bar runs along all of it, as tall as the text.\n>\n"
     "> - a list in the quote\n>\n> > a quote inside\n\n---\n\nAfter the break."},
    {"tables",
     "| Language | Typing | First release |\n|---|:---:|---:|\n| C | static, weak | 1972 |\n"
     "| Python | dynamic, strong | 1991 |\n| Rust | static, inferred and checked | 2015 |"},
    {"code",
     "```python\ndef greet(name: str) -> str:\n    # say hello\n    return f\"Hello, {name}!\"\n"
     "    return sorted(people, key=lambda person: (person.surname, person.given_name))[0]\n```\n\n"
     "```typescript\nconst xs: number[] = [1, 2, 3];\nexport function sum(): number { return xs.reduce((a, "
     "b) => a + b, 0); }\n```\n\n"
     "```sql\nSELECT name, count(*) FROM users WHERE age > 21 GROUP BY name;\n```\n\n"
     "```python\nangle = math.radians(theta)+math.degrees(phi)*scale_factor_for_display\n```\n\n"
     "```\nno language at all\n```"},
    {"citations",
     "Water boils at 100 °C at sea level[citation:1] and at lower temperatures higher up[citation:2]. "
     "See the earlier answer[reference:1] and the search list[reference:2]."},
    {"math",
     "Inline \\(E = mc^2\\), \\(\\frac{a+b}{c}\\) and \\(\\sqrt{x^2 + y^2}\\) sit in the line.\n\n"
     "\\[\n\\int_0^\\infty e^{-x^2}\\,dx = \\frac{\\sqrt{\\pi}}{2}\n\\]\n\n"
     "\\[\n\\sum_{n=1}^{\\infty} \\frac{1}{n^2} = \\frac{\\pi^2}{6}\n\\]\n\n"
     "\\[\n\\frac{broken\n\\]\n\n# \\(x^2\\) heads a heading"},
};

class AnswerSnapshotTest : public MarkdownViewTest {
  protected:
    // The base SetUp() must run first: it creates the documentContext that the next lines write
    // to.
    void SetUp() override {
        MarkdownViewTest::SetUp();
        // Each citation resolves to its own number, so [citation:2] has 2 to display.
        documentContext->citationDisplayResolver = [](std::int64_t n) -> std::optional<std::int64_t> {
            return n;
        };
        // The two references in the "citations" sample take different branches: [reference:2] gets
        // the search list display, [reference:1] the number 1.
        documentContext->referenceDisplayResolver =
            [](std::int64_t n) -> std::optional<DocumentContext::ReferenceDisplay> {
            if (n == 2) return DocumentContext::ReferenceDisplay{CitationMaker::Display::searchList(), 9};
            return DocumentContext::ReferenceDisplay{CitationMaker::Display::number(n), 8};
        };
        // Creates missing parent folders as well, and a folder left by an earlier run is no error.
        folder = VtTest::binaryDir() / "snapshots" / "markdown";
        std::filesystem::create_directories(folder);
    }

    // The document rendered as answer text on the page background, written as <name>-<style>.png.
    std::shared_ptr<const UIImage> snapshot(const Markup& document, const std::string& name,
                                            UIUserInterfaceStyle style) {
        // The style is shared screen state, so it is set before the view is made and loaded. It
        // stays set after the return; TearDown() resets the screen.
        setStyle(style);
        // The answer gets 393 - 2 * 16 = 361 points of width, and the page is 32 points taller
        // than the answer.
        constexpr CGFloat width = 393, margin = 16;
        // A new container for each picture keeps anything cached in one appearance out of the
        // other.
        auto container = Container::make(context, Container::FlatKind::whole);
        container->load(document, *documentContext);
        const CGFloat height = layOut(*container, width - 2 * margin).height;
        // layOut() leaves the view at the origin, so it is moved inside the margins here with the
        // height just measured.
        container->setFrame({margin, margin, width - 2 * margin, height});
        auto page = UIView::make(CGRect{0, 0, width, height + 2 * margin});
        // The margin shows this colour alone, which is why the first pixel of the image can stand
        // for the page in the checks below.
        page->setBackgroundColor(Palette::backgroundPrimary());
        page->addSubview(container);
        auto image = Render::Snapshot::ofView(*page);
        // A fatal ASSERT can't be used in a function that returns a value, so a failure is
        // recorded here and the null result lets the caller stop.
        EXPECT_TRUE(image);
        if (!image) return nullptr;
        // For example, "lists" in the dark style becomes lists-dark.png.
        const auto path =
            folder / (name + (style == UIUserInterfaceStyle::dark ? "-dark.png" : "-light.png"));
        EXPECT_TRUE(Render::Snapshot::writePNG(*image, path.string())) << path;
        return image;
    }

    // How many pixels of a row band differ from the page's own colour.
    static int inkPixels(const UIImage& image) {
        // Counts over the whole image, taking the top left pixel as the background. The image must
        // not be empty.
        const auto background = image.pixels().front();
        int n = 0;
        for (auto p : image.pixels()) n += p != background;
        return n;
    }

    std::filesystem::path folder;
};

}  // namespace

TEST_F(AnswerSnapshotTest, FixtureAnswersInLightAndDark) {
    for (const auto& fixture : fixtures) {
        // Parsed once and drawn twice, so a difference between the pictures comes from the
        // appearance and not from the parse.
        const Document document = parse(fixture.markdown);
        const auto light = snapshot(document, fixture.name, UIUserInterfaceStyle::light);
        const auto dark = snapshot(document, fixture.name, UIUserInterfaceStyle::dark);
        // Ends the whole test at the first sample without an image, as the checks below
        // dereference both pointers.
        ASSERT_TRUE(light && dark) << fixture.name;
        // Appearance may change colours but never the layout.
        EXPECT_EQ(light->size(), dark->size()) << fixture.name;
        // Catches an answer that came out blank or nearly so.
        EXPECT_GT(inkPixels(*light), 1000) << fixture.name;
        // Both pixels lie in the margin, so this compares the two page colours.
        EXPECT_NE(light->pixels().front(), dark->pixels().front()) << fixture.name;
    }
}

// Strong text is drawn in a heavier face than the text around it, italic or not: its letters hold
// clearly more ink than the same letters at regular weight.
TEST_F(AnswerSnapshotTest, StrongTextIsHeavierThanRegularText) {
    struct Case {
        const char* name;
        const char* regular;
        const char* strong;
    };
    // Sums darkness instead of counting pixels: white adds 0, black adds 1 and a half-covered grey
    // edge about 0.5, so thicker strokes raise the sum. This needs dark text on a light page,
    // hence the light style below.
    const auto ink = [](const UIImage& image) {
        double sum = 0;
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 0; x < image.pixelWidth(); ++x) {
                const auto c = image.pixelColor(x, y);
                sum += 1 - (c.red + c.green + c.blue) / 3;
            }
        return sum;
    };
    // Each pair differs in weight alone: the second compares italic with strong italic, so the
    // slant can't account for the extra ink.
    for (const auto& c : {Case{"strong", "world world world", "**world world world**"},
                          Case{"strong-italic", "*both both both*", "***both both both***"}}) {
        const auto regular =
            snapshot(parse(c.regular), std::string(c.name) + "-regular", UIUserInterfaceStyle::light);
        const auto strong = snapshot(parse(c.strong), c.name, UIUserInterfaceStyle::light);
        ASSERT_TRUE(regular && strong) << c.name;
        // Asks for a clear margin: if the regular text sums to 1000, the strong text must exceed
        // 1100.
        EXPECT_GT(ink(*strong), 1.1 * ink(*regular)) << c.name;
    }
}

// Spans come from the table syntax the chat parser leaves off, so this table is built in code:
// covered positions show as empty cells of the grid.
TEST_F(AnswerSnapshotTest, ATableWithSpans) {
    using Cell = Table::Cell;
    // A cell takes its column span, then its row span, and a span of 0 marks a position covered by
    // a neighbour. "Merged heading" (2, 1) covers the (0, 1) beside it, and "Two rows" (1, 2)
    // covers the (1, 0) below it. Covered positions are still listed, so each row keeps three
    // cells.
    const Document document(Table(
        std::nullopt,
        Table::Head(Cell(2, 1, std::vector<Text>{Text("Merged heading")}), Cell(0, 1, std::vector<Text>{}),
                    Cell(Text("Third"))),
        Table::Body(
            Table::Row(Cell(1, 2, std::vector<Text>{Text("Two rows")}), Cell(Text("b")), Cell(Text("c"))),
            Table::Row(Cell(1, 0, std::vector<Text>{}), Cell(Text("e")), Cell(Text("f"))))));
    for (auto style : {UIUserInterfaceStyle::light, UIUserInterfaceStyle::dark}) {
        const auto image = snapshot(document, "table-spans", style);
        ASSERT_TRUE(image);
        EXPECT_GT(inkPixels(*image), 1000);
    }
}

}  // namespace AnswerSnapshotTests
