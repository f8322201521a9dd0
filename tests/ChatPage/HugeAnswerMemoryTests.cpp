// The memory an answer costs the chat screen: a table of 2,500 rows of 50 one-letter cells against
// prose of the same length, each served by the local service, sent from the composer, read to the
// end and scrolled through. Each answer runs in a process of its own (this program started again on
// the one probe below), so that each peak is that answer's.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Snapshot.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableNodeView.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

extern char** environ;

namespace HugeAnswerMemoryTests {

using Table = TableNodeView<ResponseMarkdownAdapter>;

constexpr int tableRows = 2'500;
constexpr int tableColumns = 50;

// "| a | b | ..." rows of one-letter cells under a head of two-letter names.
std::string hugeTable() {
    std::string text = "Here is the table.\n\n";
    const auto row = [&](const auto& cell) {
        for (int c = 0; c < tableColumns; ++c) text += "|" + cell(c);
        text += "|\n";
    };
    row([](int c) { return "c" + std::string(1, static_cast<char>('a' + c % 26)); });
    row([](int) { return std::string("-"); });
    for (int r = 0; r < tableRows; ++r)
        row([r](int c) { return std::string(1, static_cast<char>('a' + (r * 7 + c) % 26)); });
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

// The process's peak resident memory (VmHWM), in kB; 0 when unknown.
long peakResidentKB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

class HugeAnswerMemory : public ChatScreenFixture {
  protected:
    // This program on its probe for one answer; the probe's peak in kB, or -1.
    static long peakOfChild(const std::string& kind) {
        const auto out = makeScratchFolder("answer-memory") / "peak";
        const std::string filter = "--gtest_filter=HugeAnswerMemory.DISABLED_PeakOfOneAnswer";
        std::vector<std::string> arguments{"/proc/self/exe", filter, "--gtest_also_run_disabled_tests"};
        std::vector<std::string> environment{"VT_ANSWER_MEMORY_PROBE=" + kind,
                                             "VT_ANSWER_MEMORY_OUT=" + out.string()};
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("VT_ANSWER_MEMORY_", 0) != 0) environment.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (auto& a : arguments) argv.push_back(a.data());
        for (auto& e : environment) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        pid_t child = 0;
        if (::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0)
            return -1;
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return -1;
        long peak = -1;
        std::ifstream(out) >> peak;
        std::filesystem::remove_all(out.parent_path());
        return peak;
    }
};

TEST_F(HugeAnswerMemory, DISABLED_PeakOfOneAnswer) {
    const char* kind = std::getenv("VT_ANSWER_MEMORY_PROBE");
    const char* out = std::getenv("VT_ANSWER_MEMORY_OUT");
    ASSERT_TRUE(kind && out) << "started by HugeAnswerMemory.ATableCostsNoMoreThanTwiceItsLengthOfProse";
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
    std::printf("peak resident memory of the %s answer: %ld kB\n", kind, peakResidentKB());
    std::ofstream(out) << peakResidentKB();
}

TEST_F(HugeAnswerMemory, ATableCostsNoMoreThanTwiceItsLengthOfProse) {
    const long prose = peakOfChild("prose");
    const long table = peakOfChild("table");
    ASSERT_GT(prose, 0);
    ASSERT_GT(table, 0);
    RecordProperty("prose_peak_kB", std::to_string(prose));
    RecordProperty("table_peak_kB", std::to_string(table));
    std::printf("peak resident memory: table answer %ld kB, prose answer of its length %ld kB (%.2fx)\n",
                table, prose, static_cast<double>(table) / static_cast<double>(prose));
    EXPECT_LE(table, 2 * prose);
}

}  // namespace HugeAnswerMemoryTests
