// The answer being written, on the chat page's own road: each frame appends about 100 characters (five
// deltas of 20) to the answer's last paragraph, commits the session's transaction and lays the message
// list out, as the page does between two frames. Measured in CPU time of this thread, the cases of a
// pair alternate in every iteration and the medians are compared:
// - a frame when the answer holds 50,000 characters against one at 5,000 (the same last paragraph
//   after more blocks: a frame should cost what changed, not what came before);
// - the same for the answer's reasoning while it is being written (a thinking fragment in progress, shown
//   in its group above the answer);
// - a frame at 5,000 characters against laying out that last paragraph alone, its text set in one
//   text view at the answer's width.
// Each side lays out paragraph text of its own, so that no side is timed on a layout cache entry the
// other side made; a page still keeps its own entries from frame to frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/detail/ParagraphLayoutCache.hpp"
#include "src/Markdown/CharacterCount.hpp"
#include "src/Markdown/Document.hpp"
#include "src/Markdown/ParseOptions.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"
#include "tests/support/TestPaths.hpp"

namespace {

using namespace AppModels;

constexpr UIKit::CGFloat kWindowWidth = 393;
constexpr UIKit::CGFloat kAnswerWidth = 345;  // an answer's text in its row on that window
constexpr std::size_t kFrameCharacters = 100;
constexpr int kIterations = 11;

std::string fixture(const char* name) {
    std::ifstream in(VtTest::sourceRoot().string() + "/tests/VTMarkdownUtils/fixtures/" + name);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// The blocks before the last paragraph: the fixture answers (headings, lists, quotes, tables, code and
// math) repeated to about `characters` characters, so that both lengths end alike.
std::string blocksBefore(std::size_t characters) {
    const std::string cycle = fixture("answer-sorting.md") + "\n" + fixture("answer-report.md") + "\n";
    const std::size_t cycleCharacters = CharacterCount::count(cycle);
    if (cycleCharacters < 100) std::abort();  // the fixtures are missing
    std::string out;
    for (std::size_t n = (characters + cycleCharacters / 2) / cycleCharacters; n > 0; --n) out += cycle;
    return out + "\n";
}

// The text the last paragraph grows by, frame after frame. Each side of a comparison gets its own variant
// (the same length and shape, one word differs) so that neither finds the other's paragraph in the
// process-wide layout cache: each pays what a fresh paragraph costs.
enum class Words { first, second, alone };

const std::string& paragraphWords(Words variant) {
    static const auto make = [](const char* sentence) {
        std::string out;
        while (out.size() < 40000) out += sentence;
        return out;
    };
    static const std::string first =
        make("The last paragraph keeps growing while the answer is written, a few words at a time. ");
    static const std::string second =
        make("The next paragraph keeps growing while the answer is written, a few words at a time. ");
    static const std::string alone =
        make("The late paragraph keeps growing while the answer is written, a few words at a time. ");
    switch (variant) {
        case Words::first:
            return first;
        case Words::second:
            return second;
        case Words::alone:
            return alone;
    }
    return first;
}

constexpr std::size_t kParagraphStart = 1000;  // the last paragraph's length when a run starts

template <class F>
std::vector<Message::Fragment> oneFragment(std::shared_ptr<F> fragment) {
    std::vector<Message::Fragment> fragments;
    fragments.emplace_back(std::move(fragment));
    return fragments;
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What grows frame after frame: the answer's text, or its reasoning.
enum class Written { answer, thinking };

// A conversation of one prompt and an answer being written, shown in the message list at a phone's size.
struct LivePage {
    LivePage(std::size_t blockCharacters, Words variant, Written written = Written::answer)
        : before(blockCharacters ? blocksBefore(blockCharacters) : ""), words(variant), written(written) {
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        session =
            std::make_shared<Session>("s1", "", SessionType::normal, std::nullopt, SessionTitleType::system);
        session->messageStore[rootMessageId] =
            Message::makeVirtualRoot(MessageChild(std::vector<MessageId>{1}));
        session->messageStore[1] = std::make_shared<Message>(
            1, rootMessageId, "DEFAULT", MessageRole::user, std::nullopt, false,
            oneFragment(std::make_shared<Message::RequestFragment>(10, "Write a long answer")),
            MessageStatus::finished, ServerModels::MessageStatus::FINISHED,
            MessageChild(std::vector<MessageId>{2}));
        auto fragments = written == Written::answer
                             ? oneFragment(std::make_shared<Message::ResponseFragment>(20, text(0)))
                             : oneFragment(std::make_shared<Message::ThinkFragment>(20, text(0)));
        session->messageStore[2] = std::make_shared<Message>(
            2, 1, "DEFAULT", MessageRole::assistant, std::nullopt, written == Written::thinking,
            std::move(fragments), MessageStatus::wip, ServerModels::MessageStatus::WIP, MessageChild());
        model = std::make_shared<MessageListViewModel>();
        model->setCurrentSession(session);
        list = MessageListView::make(model);
        list->setFrame({0, 0, kWindowWidth, 760});
        list->layoutIfNeeded();
        for (int i = 0; i < 6; ++i) {
            list->scrollToBottom(false, MessageListView::ScrollToBottomReason::transaction);
            list->layoutIfNeeded();
        }
    }

    // The answer after `frames` frames.
    std::string text(int frames) const {
        return before + paragraphWords(words).substr(
                            0, kParagraphStart + kFrameCharacters * static_cast<std::size_t>(frames));
    }

    // One frame: the answer's five deltas arrive, the transaction is committed, the list laid out.
    void frame() {
        ++frames;
        auto message = session->messageStore.at(2);
        auto& fragment = message->fragments[0];
        (written == Written::answer ? fragment.response()->content : fragment.think()->content) =
            text(frames);
        auto t = SessionTransactionModifier::make(session);
        t->updateMessage(message, {MessageUpdateType::content});
        t->hasModified = true;
        session->commit(t);
        list->layoutIfNeeded();
    }

    std::string before;
    Words words;
    Written written;
    int frames = 0;
    std::shared_ptr<Session> session;
    std::shared_ptr<MessageListViewModel> model;
    std::shared_ptr<MessageListView> list;
};

// The last paragraph alone, in one text view at the answer's width.
struct ParagraphAlone {
    ParagraphAlone() {
        context->message = std::make_shared<Message>(
            3, 0, "DEFAULT", MessageRole::assistant, std::nullopt, false, std::vector<Message::Fragment>{},
            MessageStatus::wip, ServerModels::MessageStatus::WIP, MessageChild());
        view = PlainTextNodeView<ResponseMarkdownAdapter>::make(context);
    }

    void frame() {
        ++frames;
        const auto document = Document::parsing(
            paragraphWords(Words::alone)
                .substr(0, kParagraphStart + kFrameCharacters * static_cast<std::size_t>(frames)),
            std::nullopt, ParseOptions::chatExtensions);
        view->load(*document.childAt(0), documentContext);
        const auto size = view->sizeThatFits({kAnswerWidth, 0});
        view->setFrame({0, 0, kAnswerWidth, size.height});
        view->layoutIfNeeded();
    }

    int frames = 0;
    std::shared_ptr<AgentMessageContext> context = AgentMessageContext::make();
    DocumentContext documentContext;
    std::shared_ptr<PlainTextNodeView<ResponseMarkdownAdapter>> view;
};

template <class F>
double timed(F&& f) {
    const double start = threadSeconds();
    f();
    return threadSeconds() - start;
}

double longOverShort = 0;
double thinkingLongOverShort = 0;
double frameOverParagraph = 0;

// 50,000 characters against 5,000, of the answer or of its reasoning.
void frameAtLengths(benchmark::State& state, Written written, double& ratio) {
    std::vector<double> longSeconds, shortSeconds;
    for (auto _ : state) {
        state.PauseTiming();
        UIKit::detail::ParagraphLayoutCache::clear();
        LivePage longPage(50000 - kParagraphStart, Words::first, written);
        LivePage shortPage(5000 - kParagraphStart, Words::second, written);
        state.ResumeTiming();
        for (int i = 0; i < 5; ++i) {
            longSeconds.push_back(timed([&] { longPage.frame(); }));
            shortSeconds.push_back(timed([&] { shortPage.frame(); }));
        }
    }
    const double l = median(longSeconds), s = median(shortSeconds);
    state.counters["long_chars"] =
        static_cast<double>(CharacterCount::count(LivePage(50000 - kParagraphStart, Words::first).text(0)));
    state.counters["short_chars"] =
        static_cast<double>(CharacterCount::count(LivePage(5000 - kParagraphStart, Words::second).text(0)));
    state.counters["50000_us"] = l * 1e6;
    state.counters["5000_us"] = s * 1e6;
    ratio = s > 0 ? l / s : 0;
}

void FrameAtLengths(benchmark::State& state) {
    frameAtLengths(state, Written::answer, longOverShort);
}
BENCHMARK(FrameAtLengths)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

void ThinkingFrameAtLengths(benchmark::State& state) {
    frameAtLengths(state, Written::thinking, thinkingLongOverShort);
}
BENCHMARK(ThinkingFrameAtLengths)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

// A frame at 5,000 characters against the paragraph alone.
void FrameAgainstParagraph(benchmark::State& state) {
    std::vector<double> pageSeconds, paragraphSeconds;
    for (auto _ : state) {
        state.PauseTiming();
        UIKit::detail::ParagraphLayoutCache::clear();
        LivePage page(5000 - kParagraphStart, Words::first);
        ParagraphAlone paragraph;
        state.ResumeTiming();
        for (int i = 0; i < 5; ++i) {
            pageSeconds.push_back(timed([&] { page.frame(); }));
            paragraphSeconds.push_back(timed([&] { paragraph.frame(); }));
        }
    }
    const double p = median(pageSeconds), a = median(paragraphSeconds);
    state.counters["frame_us"] = p * 1e6;
    state.counters["paragraph_us"] = a * 1e6;
    frameOverParagraph = a > 0 ? p / a : 0;
}
BENCHMARK(FrameAgainstParagraph)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("live answer frame, paragraph alone = %.2f\n", frameOverParagraph);
    std::printf("live answer frame, 50000/5000 characters = %.2f\n", longOverShort);
    std::printf("live answer frame, thinking 50000/5000 characters = %.2f\n", thinkingLongOverShort);
    return 0;
}
