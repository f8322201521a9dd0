// The snapshot tool's pictures of an answer in a Markdown file: drawn at the answer's width with the
// answer's parse, and in pages when taller than an image can be.
#include "tools/snapshot/MarkdownDebugSnapshot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"
#include "tests/support/PeakMemoryProbe.hpp"
#include "tests/support/TestPaths.hpp"

namespace MarkdownSnapshotTests {
using namespace UIKit;

namespace {

// Tests render through `snapshot`, open the PNGs with `load` and probe rectangles with `hasInk`.
// Rectangles are given in points and only converted to pixels inside `hasInk`, so the same numbers
// hold at any screen scale.
class MarkdownSnapshotTest : public ::testing::Test {
  protected:
    // Writes the Markdown to a file and runs the tool's snapshot on it into a folder of the test's own.
    std::filesystem::path snapshot(const std::string& name, const std::string& markdown) {
        const auto folder = VtTest::binaryDir() / "snapshots" / "markdown-tool" / name;
        // Cleared first because the tests tell the pages by which files exist: a page left from an
        // earlier run would be counted as one of this run's.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const auto file = folder / "answer.md";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool reads it.
        std::ofstream(file, std::ios::binary) << markdown;
        EXPECT_TRUE(writeMarkdownSnapshots(file, folder));
        return folder;
    }

    static std::shared_ptr<const UIImage> load(const std::filesystem::path& path) {
        // Loading at the screen's scale makes `size()` come out in points, comparable with
        // `width`. A failed load is only recorded here, so callers assert the pointer before they
        // dereference it.
        auto image = UIImage::fromFile(path.string(), UIScreen::main().scale());
        EXPECT_TRUE(image) << path;
        return image;
    }

    // Sums the three channel differences and leaves alpha out. Differences of 0.04 in each channel
    // add up to 0.12 and count as ink; 0.03 in each gives 0.09 and does not.
    static bool differs(const CGColor& a, const CGColor& b) {
        return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) > 0.1;
    }
    // Whether anything but the background shows in the rectangle (points).
    static bool hasInk(const UIImage& image, CGRect r) {
        const CGFloat s = image.scale();
        // The top left pixel stands for the background, so it must be blank in any picture probed
        // here; if it had ink, plain background would count as ink.
        const CGColor background = image.pixelColor(0, 0);
        // Edges are cut to whole pixels and the far one is exclusive: at scale 3, x from 10.5 to
        // 20.5 covers pixels 31 to 60. Only the far edges are clamped to the image, so a rectangle
        // must not start at a negative position. An empty one has no ink.
        const int x0 = static_cast<int>(r.minX() * s),
                  x1 = std::min(image.pixelWidth(), static_cast<int>(r.maxX() * s));
        const int y0 = static_cast<int>(r.minY() * s),
                  y1 = std::min(image.pixelHeight(), static_cast<int>(r.maxY() * s));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (differs(image.pixelColor(x, y), background)) return true;
        return false;
    }

    const UIEdgeInsets insets = AgentMessageView::answerInsets();
    const CGFloat width = UIScreen::main().size.width;
    // Computed from the two members above, so it has to stay declared after them.
    const CGFloat answerRight = width - insets.right;
};

}  // namespace

TEST_F(MarkdownSnapshotTest, TheAnswerIsDrawnAtItsWidthInTheRow) {
    const auto folder =
        snapshot("width",
                 "A paragraph long enough to wrap several times inside the answer, so that every line of it "
                 "shows where the text must end on the right, well before the edge of the phone.\n\n"
                 "Another paragraph of plain words with a citation [citation:3] in it.\n");
    for (const char* name : {"markdown-light.png", "markdown-dark.png"}) {
        const auto image = load(folder / name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size().width, width) << name;
        const CGFloat height = image->size().height;
        EXPECT_TRUE(hasInk(*image, {insets.left, 0, answerRight - insets.left, height})) << name;
        // Probes from 60 to 2 points left of the answer's right edge. Text wrapped too narrowly
        // would leave this strip blank, which the wider probe before it would not notice.
        EXPECT_TRUE(hasInk(*image, {answerRight - 60, 0, 58, height})) << name << ": lines fill the width";
        // This strip and the one on the left stay one point away from the answer's edges, so a
        // glyph that just touches an edge does not fail the test.
        EXPECT_FALSE(hasInk(*image, {answerRight + 1, 0, width - answerRight - 1, height}))
            << name << ": nothing right of the answer";
        EXPECT_FALSE(hasInk(*image, {0, 0, insets.left - 1, height})) << name << ": nothing left of it";
    }
}

TEST_F(MarkdownSnapshotTest, DisplayMathIsDrawnAsAFormula) {
    // Raw, the three lines "$$", "\frac{1}{3}", "$$" would start at the answer's left edge; drawn,
    // the formula stands in the middle.
    const auto folder = snapshot("math", "$$\n\\frac{1}{3} + \\sqrt{2}\n$$\n");
    const auto image = load(folder / "markdown-light.png");
    ASSERT_TRUE(image);
    const CGFloat height = image->size().height;
    // The answer's area drawn in by 2 points on each side, hence the 4 taken off the width and the
    // height.
    const CGRect inside{insets.left + 2, insets.top + 2, answerRight - insets.left - 4,
                        height - insets.top - insets.bottom - 4};
    // The left quarter must be blank and the 40 points around the middle must not be: the first
    // rules out raw source, the second an empty picture.
    EXPECT_FALSE(hasInk(*image, {inside.minX(), inside.minY(), inside.width() / 4, inside.height()}));
    EXPECT_TRUE(hasInk(*image, {inside.midX() - 20, inside.minY(), 40, inside.height()}));
}

TEST_F(MarkdownSnapshotTest, ATallAnswerIsWrittenInPages) {
    std::string markdown;
    for (int i = 1; i <= 320; ++i)
        markdown += "Paragraph " + std::to_string(i) + " of a very long answer.\n\n";
    const auto folder = snapshot("tall", markdown);
    // An answer split into pages has numbered files only, without the unnumbered one that the
    // shorter answers get.
    EXPECT_FALSE(std::filesystem::exists(folder / "markdown-light.png"));
    const CGFloat scale = UIScreen::main().scale();
    // The pixel limit rounded down to whole points: at scale 3, 32767 / 3 is 10922.33, so a page
    // has at most 10922 points, or 32766 pixels.
    const int fullPage = static_cast<int>(std::floor(32767 / scale) * scale);
    for (const char* style : {"light", "dark"}) {
        std::vector<std::shared_ptr<const UIImage>> pages;
        // Pages are numbered from 1, and the first missing number ends the search.
        for (int i = 1; std::filesystem::exists(
                 folder / ("markdown-" + std::string(style) + "-" + std::to_string(i) + ".png"));
             ++i)
            pages.push_back(
                load(folder / ("markdown-" + std::string(style) + "-" + std::to_string(i) + ".png")));
        ASSERT_GE(pages.size(), 2u) << style;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            ASSERT_TRUE(pages[i]);
            EXPECT_EQ(pages[i]->size().width, width) << style << " page " << i + 1;
            const CGFloat height = pages[i]->size().height;
            EXPECT_LE(pages[i]->pixelHeight(), fullPage) << style << " page " << i + 1;
            // A page ends between two lines, not inside one: at most a few lines short of the limit,
            // with nothing drawn across its cut edges.
            if (i + 1 < pages.size()) {
                // The last page is exempt, since it holds whatever remains and may be short.
                EXPECT_GE(pages[i]->pixelHeight(), fullPage - 120 * scale) << style << " page " << i + 1;
                EXPECT_FALSE(
                    hasInk(*pages[i], {insets.left + 2, height - 2, answerRight - insets.left - 4, 2}))
                    << style << " page " << i + 1 << " is cut inside a line";
            }
            if (i > 0) {
                EXPECT_FALSE(hasInk(*pages[i], {insets.left + 2, 0, answerRight - insets.left - 4, 2}))
                    << style << " page " << i + 1 << " begins inside a line";
            }
            EXPECT_TRUE(hasInk(*pages[i], {insets.left + 2, 2, 100, height - 4}))
                << style << " page " << i + 1 << " shows text";
        }
    }
}

// A table of 560 rows of 50 one-letter cells (about 57 KB, two pages), and prose as long.
std::string hugeTable() {
    std::string text;
    // Writes 50 cells, each behind its bar, then the closing bar. A one-letter row is 50 * 2 + 2 =
    // 102 bytes, so the 560 rows make 57120 bytes; the two-letter header adds 152 and the
    // delimiter row 102, 57374 in all.
    const auto row = [&](const auto& cell) {
        for (int c = 0; c < 50; ++c) text += "|" + cell(c);
        text += "|\n";
    };
    row([](int c) { return "c" + std::string(1, static_cast<char>('a' + c % 26)); });
    row([](int) { return std::string("-"); });
    // The letters shift by one from row to row: row 3, column 25 gives 28 % 26 = 2, a "c".
    for (int r = 0; r < 560; ++r)
        row([r](int c) { return std::string(1, static_cast<char>('a' + (r + c) % 26)); });
    return text;
}

// Adds whole words until the length is reached, so the text may run over by up to 7 bytes. Every
// 60th word ends a paragraph.
std::string proseOfLength(std::size_t length) {
    std::string text;
    for (int i = 0; text.size() < length; ++i) text += i % 60 == 59 ? "words.\n\n" : "words ";
    return text;
}

// The prefix keeps this out of an ordinary run, where no probe kind is set and the first assertion
// would fail. The test below names it once for each kind.
TEST_F(MarkdownSnapshotTest, DISABLED_PeakOfOneAnswer) {
    const char* kind = VtTest::peakProbeKind();
    ASSERT_TRUE(kind) << "started by MarkdownSnapshotTest.AHugeTableCostsNoMoreThanTwiceItsLengthOfProse";
    // Built for both kinds, because the prose takes its length from the table.
    const std::string table = hugeTable();
    const auto folder = snapshot(std::string("peak-") + kind,
                                 std::string(kind) == "table" ? table : proseOfLength(table.size()));
    for (const char* style : {"light", "dark"}) {
        // Every page shows the table all the way down: no band of it is left blank.
        for (int i = 1;; ++i) {
            const auto path = folder / ("markdown-" + std::string(style) + "-" + std::to_string(i) + ".png");
            if (!std::filesystem::exists(path)) {
                // Here `i` is the first missing number, so 3 means that pages 1 and 2 were found.
                EXPECT_GT(i, 2) << style;
                break;
            }
            const auto page = load(path);
            ASSERT_TRUE(page);
            // Goes down the page in bands of 40 points; a remainder of less than 40 at the foot is
            // not probed.
            for (CGFloat y = 0; y + 40 <= page->size().height; y += 40)
                ASSERT_TRUE(hasInk(*page, {insets.left + 2, y, answerRight - insets.left - 4, 40}))
                    << style << " page " << i << " is blank from " << y;
        }
    }
    std::printf("peak resident memory of the %s file: %ld kB\n", kind, VtTest::peakResidentKB());
    // A failed assertion above returns before this line, so a run with a blank band or an
    // unreadable page writes no peak. The peak includes loading the pages for the checks, which
    // both kinds do.
    VtTest::writePeakOfProbe();
    std::filesystem::remove_all(folder);
}

TEST_F(MarkdownSnapshotTest, AHugeTableCostsNoMoreThanTwiceItsLengthOfProse) {
    constexpr const char* probe = "MarkdownSnapshotTest.DISABLED_PeakOfOneAnswer";
    const long prose = VtTest::peakOfProbe(probe, "prose");
    const long table = VtTest::peakOfProbe(probe, "table");
    // Checked first because the prose figure is the divisor in the printed ratio and the base of
    // the limit.
    ASSERT_GT(prose, 0);
    ASSERT_GT(table, 0) << "the table's pages were not all drawn";
    std::printf("peak resident memory: table file %ld kB, prose file of its length %ld kB (%.2fx)\n", table,
                prose, static_cast<double>(table) / static_cast<double>(prose));
    EXPECT_LE(table, 2 * prose);
}

}  // namespace MarkdownSnapshotTests
