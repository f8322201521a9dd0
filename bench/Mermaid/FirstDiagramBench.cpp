// How long the first diagram of a run takes against later ones. The whole app starts in a window host
// (the diagram browser starts with the first diagram, not with the app) and sends a prompt whose
// answer the local service streams over HTTPS on loopback: some text, then diagram blocks with text
// between them, in deltas every 30 ms. For each diagram, the time from the service handing its
// closing fence to the connection to the end of the frame in which the diagram's view holds its
// finished picture. Ends with the first diagram's time over the median of the later ones. With
// --timeline, it prints the first diagram's way too: when its fences went out, when the browser ran,
// the generator page's load and its first render's steps, and when the picture was on screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "bench/support/LocalApp.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "platform/webkit/detail/Browser.hpp"
#include "src/Mermaid/MermaidRenderer.hpp"
#include "src/Mermaid/MermaidService.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MermaidView.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDiagrams = 8;
constexpr int kDeltaPauseMs = 30;
const std::string kPrompt = "diagrams please";

// Each diagram names itself with a marker no other diagram holds.
std::string marker(int i) {
    return "Part" + std::to_string(100 + i);
}

std::vector<std::string> diagramLines(int i) {
    const auto m = marker(i);
    switch (i % 4) {
        case 0:
            return {"flowchart TD\n", "  A[" + m + "] --> B{Known?}\n", "  B -->|yes| C[Answer]\n",
                    "  B -->|no| D[Search]\n", "  D --> C\n"};
        case 1:
            return {"sequenceDiagram\n", "  participant U as " + m + "\n", "  participant A as Assistant\n",
                    "  U->>A: Question\n", "  A-->>U: Answer\n"};
        case 2:
            return {"stateDiagram-v2\n", "  [*] --> Idle\n", "  Idle --> " + m + ": send\n",
                    "  " + m + " --> [*]\n"};
        default:
            return {"pie title " + m + "\n", "  \"A\" : 40\n", "  \"B\" : 35\n", "  \"C\" : 25\n"};
    }
}

// Words in deltas of about 20 characters.
std::vector<std::string> words(int deltas, int paragraph) {
    std::vector<std::string> out;
    const std::string sentence = "Here the answer explains step " + std::to_string(paragraph) +
                                 " in plain words before it draws the next picture. ";
    std::string text;
    while (text.size() < static_cast<std::size_t>(deltas) * 20) text += sentence;
    for (int d = 0; d < deltas; ++d) out.push_back(text.substr(static_cast<std::size_t>(d) * 20, 20));
    out.back() += "\n\n";
    return out;
}

std::vector<std::string> answerDeltas() {
    std::vector<std::string> out;
    const auto add = [&](const std::vector<std::string>& deltas) {
        out.insert(out.end(), deltas.begin(), deltas.end());
    };
    add(words(50, 0));  // 1.5 s of text before the first diagram
    for (int i = 0; i < kDiagrams; ++i) {
        out.push_back("```mermaid\n");
        add(diagramLines(i));
        out.push_back("```\n\n");
        add(words(30, i + 1));
    }
    return out;
}

// Which diagrams have their finished picture in a view of the window.
void finishedDiagrams(const UIKit::UIView& view, std::vector<bool>& shown) {
    if (const auto* diagram = dynamic_cast<const MermaidView<ResponseMarkdownAdapter>*>(&view)) {
        const auto& state = diagram->previewState();
        if (state.kind == MermaidPreviewState::Case::finalSuccess && state.image) {
            for (int i = 0; i < kDiagrams; ++i)
                if (state.content.find(marker(i)) != std::string::npos)
                    shown[static_cast<std::size_t>(i)] = true;
        }
    }
    for (const auto& child : view.subviews()) finishedDiagrams(*child, shown);
}

// What the generator page saw of its load and of its first render, each step with its time in
// milliseconds since the epoch: its document's way in, and the marks the page sets.
const char* const kPageSteps = R"js(JSON.stringify((() => {
  const origin = performance.timeOrigin;
  const steps = [["page: navigation starts", origin]];
  const nav = performance.getEntriesByType("navigation")[0];
  if (nav) {
    steps.push(["page: document in", origin + nav.responseEnd], ["page: parsed", origin + nav.domInteractive],
               ["page: load", origin + nav.loadEventStart]);
  }
  for (const e of performance.getEntriesByType("mark")) steps.push(["page: " + e.name, origin + e.startTime]);
  return steps;
})()))js";

// Prints the first diagram's way from its opening fence to its picture, as the app and the generator
// page saw it, in milliseconds after the opening fence.
void printTimeline(BenchSupport::LocalApp& app, Clock::time_point opening, Clock::time_point closing,
                   std::optional<Clock::time_point> browserUp, std::optional<Clock::time_point> pageReady,
                   Clock::time_point shown) {
    const auto& views = MermaidService::shared().renderer->webViews;
    if (views.empty()) return;
    auto asked = Concurrency::spawnOnMainActor(
        [view = views.front()->inner]() { return view->evaluateJavaScript(kPageSteps); });
    app.runFrames([&] { return asked.isFinished(); }, std::chrono::seconds(10));
    const auto* reply = asked.isFinished() ? asked.result() : nullptr;
    if (!reply || !*reply || !reply->value()) {
        std::printf("timeline: the page did not tell its steps\n");
        return;
    }
    using Milliseconds = std::chrono::duration<double, std::milli>;
    // Milliseconds after the opening fence, of an app time and of a page time.
    const auto fromApp = [&](Clock::time_point t) { return Milliseconds(t - opening).count(); };
    const double openingEpoch =
        Milliseconds(std::chrono::system_clock::now().time_since_epoch()).count() - fromApp(Clock::now());
    std::vector<std::pair<double, std::string>> steps{{0.0, "app: opening fence sent"},
                                                      {fromApp(closing), "app: closing fence sent"},
                                                      {fromApp(shown), "app: picture shown"}};
    if (browserUp) steps.emplace_back(fromApp(*browserUp), "app: browser running (frame)");
    if (pageReady) steps.emplace_back(fromApp(*pageReady), "app: generator page ready (frame)");
    boost::system::error_code error;
    const auto value = boost::json::parse(std::string((*reply)->value().value().as_string()), error);
    if (!error && value.is_array()) {
        for (const auto& step : value.as_array()) {
            const auto& pair = step.as_array();
            steps.emplace_back(pair[1].to_number<double>() - openingEpoch, std::string(pair[0].as_string()));
        }
    }
    std::sort(steps.begin(), steps.end());
    const double end = fromApp(shown);
    for (const auto& [at, what] : steps)
        if (at <= end + 1) std::printf("  %7.1f ms  %s\n", at, what.c_str());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const bool timeline = argc > 1 && std::string_view(argv[1]) == "--timeline";
    const auto deltas = answerDeltas();
    BenchSupport::LocalApp app(
        "first-diagram",
        {{"first-diagram.sse", BenchSupport::pacedRecording(kPrompt, deltas, kDeltaPauseMs)}});

    std::mutex mutex;
    std::vector<Clock::time_point> fences;  // when each diagram's closing fence went out
    std::optional<Clock::time_point> openingFence;  // the first diagram's
    app.completions().setSentObserver([&](std::string_view bytes) {
        const auto at = Clock::now();
        const auto data = bytes.find("data: ");
        if (data == std::string_view::npos) return;
        boost::system::error_code error;
        const auto value = boost::json::parse(bytes.substr(data + 6), error);
        if (error || !value.is_object()) return;
        const auto* v = value.as_object().if_contains("v");
        if (!v || !v->is_string()) return;
        const std::lock_guard lock(mutex);
        if (v->as_string() == "```mermaid\n" && !openingFence) openingFence = at;
        if (v->as_string() == "```\n\n") fences.push_back(at);
    });

    std::vector<std::optional<double>> seconds(kDiagrams);
    int done = 0;
    std::optional<Clock::time_point> pageReady;  // the renderer's first idle page, loaded
    std::optional<Clock::time_point> browserUp, firstFrame;
    Clock::time_point firstShown;  // the end of the frame that showed the first diagram
    app.afterFrame = [&](Clock::time_point frameEnd) {
        if (!firstFrame) firstFrame = frameEnd;
        if (!browserUp && WebKit::detail::Browser::shared().isRunning()) browserUp = frameEnd;
        // Only the diagram renderer starts the browser here: once it runs, the renderer exists, and
        // asking it does not start it.
        if (!pageReady && browserUp && !MermaidService::shared().renderer->webViews.empty())
            pageReady = frameEnd;
        std::vector<Clock::time_point> fencesNow;
        {
            const std::lock_guard lock(mutex);
            fencesNow = fences;
        }
        std::vector<bool> shown(kDiagrams, false);
        finishedDiagrams(app.window(), shown);
        for (std::size_t i = 0; i < fencesNow.size() && i < seconds.size(); ++i) {
            if (seconds[i] || !shown[i]) continue;
            seconds[i] = std::chrono::duration<double>(frameEnd - fencesNow[i]).count();
            if (i == 0) firstShown = frameEnd;
            ++done;
        }
    };

    const auto started = Clock::now();
    app.start();
    app.sendPrompt(kPrompt);
    if (!app.runFrames([&] { return done == kDiagrams; }, std::chrono::seconds(120))) {
        std::string missing;
        for (int i = 0; i < kDiagrams; ++i)
            if (!seconds[static_cast<std::size_t>(i)]) missing += " " + std::to_string(i + 1);
        BenchSupport::fail("diagrams without their picture:" + missing + " (is chromium installed?)");
    }
    app.runFrames([&] { return !app.streaming(); }, std::chrono::seconds(10));

    std::vector<double> later;
    for (int i = 1; i < kDiagrams; ++i) later.push_back(*seconds[static_cast<std::size_t>(i)]);
    const double first = *seconds[0];
    const double rest = median(later);
    const auto sinceStart = [&](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - started).count();
    };
    std::printf(
        "from the app's start: first frame %.0f ms, browser started %.0f ms, generator page ready %.0f ms, "
        "first closing fence %.0f ms\n",
        sinceStart(*firstFrame), browserUp ? sinceStart(*browserUp) : -1.0,
        pageReady ? sinceStart(*pageReady) : -1.0, sinceStart(fences[0]));
    std::printf("first diagram: %.0f ms, later ones: median %.0f ms, slowest %.0f ms\n", first * 1000,
                rest * 1000, *std::max_element(later.begin(), later.end()) * 1000);
    if (timeline) printTimeline(app, *openingFence, fences[0], browserUp, pageReady, firstShown);
    std::printf("first diagram / later = %.2f\n", rest > 0 ? first / rest : 0);
    std::fflush(stdout);
    WebKit::WKWebView::endBrowserProcess();
    std::_Exit(0);
}
