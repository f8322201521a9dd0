// The memory an answer costs the chat screen: a table of 2,500 rows of 50 one-letter cells against
// prose of the same length, each served by the local service, sent from the composer, read to the
// end and scrolled through. Each answer runs in a process of its own (this program started again on
// the one probe below), so that each peak is that answer's.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Snapshot.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableNodeView.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"
#include "tests/support/PeakMemoryProbe.hpp"

namespace HugeAnswerMemoryTests {

using Table = TableNodeView<ResponseMarkdownAdapter>;

constexpr int tableRows = 2'500;
constexpr int tableColumns = 50;

// The text of a cell of the table below: row 0 is its head.
std::string cellText(int row, int column) {
    if (row == 0) return "c" + std::string(1, static_cast<char>('a' + column % 26));
    return std::string(1, static_cast<char>('a' + ((row - 1) * 7 + column) % 26));
}

// "| a | b | ..." rows of one-letter cells under a head of two-letter names.
std::string hugeTable(int rows = tableRows, int columns = tableColumns) {
    std::string text = "Here is the table.\n\n";
    const auto row = [&](const auto& cell) {
        for (int c = 0; c < columns; ++c) text += "|" + cell(c);
        text += "|\n";
    };
    row([](int c) { return cellText(0, c); });
    row([](int) { return std::string("-"); });
    for (int r = 0; r < rows; ++r) row([r](int c) { return cellText(r + 1, c); });
    return text;
}

// Paragraphs of words, as long as the table.
std::string proseOfLength(std::size_t length) {
    static const std::vector<std::string> words{"the", "answer", "walks", "through", "each",   "step",
                                                "of",  "a",      "plan",  "with",    "enough", "words"};
    std::string text;
    for (std::size_t i = 0; text.size() < length; ++i) {
        text += words[i % words.size()];
        text += i % 60 == 59 ? "\n\n" : " ";
    }
    return text;
}

// The answer as the service streams it: a few appends of the text, JSON-escaped.
std::string recording(const std::string& markdown) {
    const auto escaped = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\n')
                out += "\\n";
            else if (c == '"' || c == '\\')
                out += std::string("\\") + c;
            else
                out += c;
        }
        return out;
    };
    std::ostringstream events;
    events
        << "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
        << "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
           "\"WIP\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"\"}]}}}\n\n";
    constexpr std::size_t pieces = 4;
    const std::size_t step = markdown.size() / pieces + 1;
    for (std::size_t at = 0; at < markdown.size(); at += step)
        events << "data: {\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":\""
               << escaped(markdown.substr(at, step)) << "\"}\n\n";
    events << "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\n"
           << "event: finish\ndata: {}\n\n";
    return events.str();
}

using HugeAnswerMemory = ChatScreenFixture;

TEST_F(HugeAnswerMemory, DISABLED_PeakOfOneAnswer) {
    const char* kind = VtTest::peakProbeKind();
    ASSERT_TRUE(kind) << "started by HugeAnswerMemory.ATableCostsNoMoreThanTwiceItsLengthOfProse";
    const std::string table = hugeTable();
    const bool isTable = std::string(kind) == "table";
    useRecordedAnswer("show me the answer", recording(isTable ? table : proseOfLength(table.size())));
    showScreen();
    // A table this size takes a while to lay out on a loaded machine.
    const auto before = list().displayedMessages().size();
    send("show me the answer");
    ASSERT_TRUE(runFrames([&] { return list().displayedMessages().size() >= before + 2 && answerSettled(); },
                          std::chrono::minutes(3)));
    settle();
    if (isTable) {
        ASSERT_FALSE(shownViews<Table>().empty()) << "the answer shows no table";
    }
    // Read from the top to the end, a screen at a time, every tenth screen drawn.
    auto& messages = list();
    const UIKit::CGFloat top = -messages.adjustedContentInset().top;
    const UIKit::CGFloat end = messages.maximumContentOffset().y;
    int screens = 0;
    for (UIKit::CGFloat y = top; y <= end; y += messages.bounds().height(), ++screens) {
        messages.setContentOffset({0, y});
        window->layoutIfNeeded();
        if (screens % 10 == 0) {
            ASSERT_TRUE(Render::Snapshot::ofView(*window, 1));
        }
    }
    std::printf("peak resident memory of the %s answer: %ld kB\n", kind, VtTest::peakResidentKB());
    VtTest::writePeakOfProbe();
}

TEST_F(HugeAnswerMemory, ATableCostsNoMoreThanTwiceItsLengthOfProse) {
    constexpr const char* probe = "HugeAnswerMemory.DISABLED_PeakOfOneAnswer";
    const long prose = VtTest::peakOfProbe(probe, "prose");
    const long table = VtTest::peakOfProbe(probe, "table");
    ASSERT_GT(prose, 0);
    ASSERT_GT(table, 0);
    RecordProperty("prose_peak_kB", std::to_string(prose));
    RecordProperty("table_peak_kB", std::to_string(table));
    std::printf("peak resident memory: table answer %ld kB, prose answer of its length %ld kB (%.2fx)\n",
                table, prose, static_cast<double>(table) / static_cast<double>(prose));
    EXPECT_LE(table, 2 * prose);
}

// A table too long to make whole, read from its top to its end with the wheel: at every step each
// row the list shows has its view, with its own texts, and the picture has ink all down the table.
TEST_F(HugeAnswerMemory, ScrollingThroughALongTableShowsEveryRowItPasses) {
    constexpr int rows = 400, columns = 12;
    useRecordedAnswer("show me the answer", recording(hugeTable(rows, columns)));
    showScreen();
    ASSERT_TRUE(sendAndWait("show me the answer"));
    const auto tables = shownViews<Table>();
    ASSERT_EQ(tables.size(), 1u);
    auto& inner = tables.front()->inner();
    ASSERT_EQ(inner.rowCount(), static_cast<std::size_t>(rows + 1));
    auto& messages = list();
    // Back to the top with the wheel, as a reader goes: a list still following the answer's end would
    // take an offset set by hand back to the bottom at its next layout.
    for (int turns = 0; turns < 400 && messages.contentOffset().y > -messages.adjustedContentInset().top + 0.5;
         ++turns) {
        messages.scrollByWheel(0, -messages.bounds().height());
        window->layoutIfNeeded();
    }
    ASSERT_LE(messages.contentOffset().y, -messages.adjustedContentInset().top + 0.5);
    const auto listFrame = messages.convertRectTo(messages.bounds(), nullptr);
    const UIKit::CGFloat shownTop = listFrame.minY() + messages.adjustedContentInset().top;
    const UIKit::CGFloat shownBottom = listFrame.maxY() - messages.adjustedContentInset().bottom;
    int steps = 0, stepsOverTheTable = 0;
    std::size_t mostRows = 0;
    while (steps++ < 400) {
        const auto table = inner.convertRectTo(inner.bounds(), nullptr);
        const UIKit::CGFloat top = std::max(table.minY(), shownTop),
                             bottom = std::min(table.maxY(), shownBottom);
        const auto image = Render::Snapshot::ofView(*window, 1);
        ASSERT_TRUE(image);
        if (bottom - top > 40) {
            if (++stepsOverTheTable == 10) {
                const auto folder = VtTest::binaryDir() / "snapshots";
                std::filesystem::create_directories(folder);
                EXPECT_TRUE(
                    Render::Snapshot::writePNG(*image, (folder / "chat-screen-long-table.png").string()));
            }
            // The row views tile what shows of the table, without a gap.
            UIKit::CGFloat covered = top;
            for (std::size_t k = 0; k < inner.rows().size(); ++k) {
                const auto& row = *inner.rows()[k];
                const auto frame = row.convertRectTo(row.bounds(), nullptr);
                if (frame.maxY() <= covered || frame.minY() >= bottom) continue;
                ASSERT_LE(frame.minY(), covered + 0.5) << "a gap above row " << inner.firstRowIndex() + k;
                covered = frame.maxY();
                // Each shows its own row's texts.
                const std::size_t index = inner.firstRowIndex() + k;
                ASSERT_EQ(row.items().size(), static_cast<std::size_t>(columns));
                for (int c = 0; c < columns; ++c)
                    ASSERT_EQ(row.items()[c]->inner().attributedText().string(),
                              cellText(static_cast<int>(index), c))
                        << "row " << index << ", column " << c;
            }
            ASSERT_GE(covered, bottom - 0.5) << "rows end above the bottom of the list";
            // Cell borders and letters all the way down what shows: no blank band.
            const auto background = image->pixelColor(0, static_cast<int>(top));
            for (UIKit::CGFloat y = top; y + 40 <= bottom; y += 40) {
                bool ink = false;
                for (int py = static_cast<int>(y); py < static_cast<int>(y + 40) && !ink; ++py)
                    for (int px = static_cast<int>(table.minX()) + 2;
                         px < static_cast<int>(listFrame.maxX()) - 2; px += 2)
                        if (image->pixelColor(px, py) != background) {
                            ink = true;
                            break;
                        }
                ASSERT_TRUE(ink) << "nothing drawn in the table from " << y << " at step " << steps;
            }
        }
        mostRows = std::max(mostRows, inner.rows().size());
        if (messages.contentOffset().y >= messages.maximumContentOffset().y - 0.5) break;
        messages.scrollByWheel(0, 0.7 * (shownBottom - shownTop));
        window->layoutIfNeeded();
    }
    EXPECT_GT(stepsOverTheTable, 10);
    // Only what shows, and some on either side, has views.
    EXPECT_LT(mostRows, static_cast<std::size_t>(rows) / 4);
    EXPECT_EQ(inner.firstRowIndex() + inner.rows().size(), inner.rowCount())
        << "the last rows show at the end";
}

}  // namespace HugeAnswerMemoryTests
