// A streamed answer, updated every 20 characters as the chat page does while it is written: each update
// preprocesses the text, parses it into a document, loads the answer's node views from it (the text at
// its end predicted and styled) and lays them out at a phone's width.
//
// The answer repeats one cycle of exactly 5,625 characters (the fixture answers, which hold every kind of
// block, and a filler paragraph), so that the text at 5,000 and at 50,000 characters ends the same way.
// (a) frame: the mean cost of an update over the 5,000 characters before 5,000, 50,000 and 200,000.
// (b) total: streaming the whole answer from nothing, 5,000, 50,000 and 200,000 characters.
// The same two are measured for the text alone (no views), and one frame measure parses the whole text
// every time, as before. The last lines give the ratios of the best times: (a) 50,000 over 5,000 and
// (b) 200,000 over 50,000.
#include "platform/uikit/ViewFlexLayout.hpp"
#include "platform/uikit/detail/ParagraphLayoutCache.hpp"
#include "src/Markdown/CharacterCount.hpp"
#include "src/Markdown/Document.hpp"
#include "src/Markdown/Text.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPredictionNode.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"
#include "src/VTMarkdownUtils/StreamedMarkdown.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"
#include "src/models/AppModels/Message.hpp"
#include "tests/support/TestPaths.hpp"

#include <benchmark/benchmark.h>

#include "bench/support/BestTimeReporter.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const ParseOptions liveAnswer = ParseOptions::chatExtensions;
constexpr std::size_t cycleCharacters = 5625;  // 45,000 = 8 cycles: 5,000 and 50,000 end alike
constexpr std::size_t stepCharacters = 20;
constexpr std::size_t frameWindow = 5000;

std::string answerFixture(const std::string& name) {
    std::ifstream in(VtTest::sourceRoot().string() + "/tests/VTMarkdownUtils/fixtures/" + name);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// The first `characters` characters of `text`, as a byte count.
std::size_t bytesOf(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < characters && at < text.size(); ++i)
        at = CharacterCount::nextBoundary(text, at);
    return at;
}

const std::string& answer() {
    static const std::string text = [] {
        std::string cycle;
        for (const char* name : {"answer-sorting.md", "answer-setup.md", "answer-report.md"})
            cycle += answerFixture(name) + "\n";
        const std::string filler = "Filler words stand in for more of the answer. ";
        cycle += "\n";
        std::string pad;
        while (CharacterCount::count(cycle) + CharacterCount::count(pad) + 2 < cycleCharacters) pad += filler;
        pad.resize(pad.size() -
                   (CharacterCount::count(cycle) + CharacterCount::count(pad) + 2 - cycleCharacters));
        cycle += pad + "\n\n";
        if (CharacterCount::count(cycle) != cycleCharacters) std::abort();
        std::string all;
        while (CharacterCount::count(all) < 200000) all += cycle;
        return all.substr(0, bytesOf(all, 200000));
    }();
    return text;
}

// The byte offsets where the updates end: every 20 characters.
const std::vector<std::size_t>& updateEnds() {
    static const std::vector<std::size_t> ends = [] {
        const auto& text = answer();
        std::vector<std::size_t> out;
        std::size_t at = 0;
        while (at < text.size()) {
            for (std::size_t i = 0; i < stepCharacters && at < text.size(); ++i)
                at = CharacterCount::nextBoundary(text, at);
            out.push_back(at);
        }
        return out;
    }();
    return ends;
}

// The text node at the very end of the document, if any, and its prediction: what the answer view asks
// for the text still being written.
std::size_t predictTail(const Markup& document, const VTMarkdownUtils::EndPositionMap& map) {
    MarkupPtr node = document.childAt(document.childCount() - 1);
    while (node && node->childCount() > 0) node = node->childAt(node->childCount() - 1);
    if (!node) return 0;
    const auto* text = node->as<Text>();
    if (!text || !text->range() || !map.reachesEnd(text->range()->end().line, text->range()->end().column))
        return 0;
    return VTMarkdownUtils::predictTextNodes(text->string()).size();
}

using Container = NormalContainerNodeView<ResponseMarkdownAdapter>;
constexpr UIKit::CGFloat phoneWidth = 361;

// The answer's root container as the chat page holds it: a message being written, citations and
// references that resolve.
struct AnswerView {
    AnswerView() {
        context->message = message;
        context->sessionId = "session-1";
        documentContext.citationDisplayResolver = [](std::int64_t n) -> std::optional<std::int64_t> {
            return n;
        };
        documentContext.referenceDisplayResolver =
            [](std::int64_t n) -> std::optional<DocumentContext::ReferenceDisplay> {
            return DocumentContext::ReferenceDisplay{CitationMaker::Display::number(n), 8};
        };
        container = Container::make(context, Container::FlatKind::whole);
        // At its width from the start, as in the chat's list: a change of width loads every view again.
        container->setFrame({0, 0, phoneWidth, 0});
    }

    // Shows an update and lays the views out; the update is let go when the next one replaces it.
    void show(VTMarkdownUtils::StreamedMarkdownUpdate update) {
        documentContext.textUpperBoundary = update.sourceEndRelativePositionInOutputUTF8;
        container->loadStreamed(update, documentContext);
        container->setFrame({0, 0, phoneWidth, container->frame().size.height});
        UIKit::ViewFlexLayout::layout(*container, Layout::FlexLayoutMode::adjustHeight);
        container->layoutIfNeeded();
        shown = std::move(update);
    }

    std::shared_ptr<AppModels::Message> message = std::make_shared<AppModels::Message>(
        7, 0, "DEFAULT", AppModels::MessageRole::assistant, std::nullopt, false,
        std::vector<AppModels::Message::Fragment>{}, AppModels::MessageStatus::wip,
        ServerModels::MessageStatus::FINISHED, AppModels::MessageChild());
    std::shared_ptr<AgentMessageContext> context = AgentMessageContext::make();
    DocumentContext documentContext;
    std::shared_ptr<Container> container;
    std::optional<VTMarkdownUtils::StreamedMarkdownUpdate> shown;
};

// Streams the answer's updates [first, last) into `stream`, one update each, handing over the added
// text; each is shown in `view`, or with no view its tail is predicted as the answer view would.
void streamUpdates(VTMarkdownUtils::StreamedMarkdown& stream, AnswerView* view, std::size_t first,
                   std::size_t last) {
    const std::string_view text = answer();
    const auto& ends = updateEnds();
    // The update shown so far is let go when the next one replaces it, as a view does.
    std::optional<VTMarkdownUtils::StreamedMarkdownUpdate> shown;
    for (std::size_t i = first; i < last; ++i) {
        const std::size_t from = i == 0 ? 0 : ends[i - 1];
        auto update = stream.append(text.substr(from, ends[i] - from));
        if (view) {
            view->show(std::move(update));
        } else {
            shown = std::move(update);
            benchmark::DoNotOptimize(
                predictTail(shown->document, shown->sourceEndRelativePositionInOutputUTF8));
        }
    }
}

std::size_t updateIndexAt(std::size_t characters) {
    return characters / stepCharacters;  // the update ending at `characters`, counted from 1
}

void frameUpdates(benchmark::State& state, bool views) {
    const auto characters = static_cast<std::size_t>(state.range(0));
    const auto last = updateIndexAt(characters);
    const auto first = updateIndexAt(characters - frameWindow);
    for (auto _ : state) {
        state.PauseTiming();
        // Every run starts as the app does, with no text laid out before.
        UIKit::detail::ParagraphLayoutCache::clear();
        VTMarkdownUtils::StreamedMarkdown stream(liveAnswer);
        std::optional<AnswerView> view;
        if (views) view.emplace();
        if (first > 0) {
            auto update = stream.update(std::string_view(answer()).substr(0, updateEnds()[first - 1]));
            if (view) view->show(std::move(update));
        }
        state.ResumeTiming();
        streamUpdates(stream, view ? &*view : nullptr, first, last);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["updates"] = static_cast<double>(last - first);
}

void totalUpdates(benchmark::State& state, bool views) {
    const auto characters = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        UIKit::detail::ParagraphLayoutCache::clear();
        state.ResumeTiming();
        VTMarkdownUtils::StreamedMarkdown stream(liveAnswer);
        std::optional<AnswerView> view;
        if (views) view.emplace();
        streamUpdates(stream, view ? &*view : nullptr, 0, updateIndexAt(characters));
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["updates"] = static_cast<double>(updateIndexAt(characters));
}

// (a) and (b): from the new text to laid-out node views.
void Frame(benchmark::State& state) {
    frameUpdates(state, true);
}
void Total(benchmark::State& state) {
    totalUpdates(state, true);
}

// The same for the text alone: preprocessing, parsing and the tail's prediction.
void TextFrame(benchmark::State& state) {
    frameUpdates(state, false);
}
void TextTotal(benchmark::State& state) {
    totalUpdates(state, false);
}

// The way of every update before: the whole text preprocessed and parsed again.
void TextFrameWholeText(benchmark::State& state) {
    const auto characters = static_cast<std::size_t>(state.range(0));
    const std::string_view text = answer();
    const auto& ends = updateEnds();
    for (auto _ : state) {
        for (auto i = updateIndexAt(characters - frameWindow); i < updateIndexAt(characters); ++i) {
            auto preprocessed = VTMarkdownUtils::preprocessMarkdownText(text.substr(0, ends[i]));
            auto document = Document::parsing(preprocessed.output, std::nullopt, liveAnswer);
            VTMarkdownUtils::EndPositionMap map(preprocessed.output);
            benchmark::DoNotOptimize(predictTail(document, map));
        }
    }
    state.counters["updates"] = static_cast<double>(frameWindow / stepCharacters);
}

// Each is run a few times; the ratios take the best (CPU) time of each, which a loaded machine disturbs
// least.
BENCHMARK(Frame)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Total)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(TextFrame)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(TextTotal)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(TextFrameWholeText)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Repetitions(3);

// Prints the console table, then the ratios.
class RatioReporter : public VtBench::BestTimeReporter {
  public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("text alone, before: whole text parsed, frame 50000/5000", "TextFrameWholeText/50000",
              "TextFrameWholeText/5000");
        ratio("text alone, frame 50000/5000", "TextFrame/50000", "TextFrame/5000");
        ratio("text alone, total 200000/50000", "TextTotal/200000", "TextTotal/50000");
        ratio("frame 200000/5000", "Frame/200000", "Frame/5000");
        ratio("frame 50000/5000", "Frame/50000", "Frame/5000");
        ratio("total 200000/50000", "Total/200000", "Total/50000");
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
