// Whether a huge answer of every hard shape at once keeps the screen alive. The local service streams
// about 520 KB in appends of 8 KB (a diagram, raw HTML, a table of 300 rows and 12 columns, a code
// block of 5,000 lines, a list nested 200 levels deep, 1,000 citations, a paragraph of 200 KB and a
// second diagram) over HTTPS on loopback to the whole app in a window host. While it streams, each
// turn of the main loop is timed as the main thread's CPU time, and a click on the prompt field is
// made on the desktop's side (from another thread, as the display server would deliver it) halfway
// through; it is answered at the end of the first frame that shows the field focused, counted from
// the button's release (the field takes the focus when the button comes up). The answer's
// last words are on screen at the end of the first frame, after the service sent the end of the
// stream, in which a text view in the window's bounds ends with them and no text view is still
// taking in what arrived. All are given in frame
// intervals of the app's display.
#include <time.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/LocalApp.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkdownCodeBlockTextView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kAppend = 8 * 1024;
constexpr int kAppendPauseMs = 20;
const std::string kPrompt = "everything at once";
const std::string kLastWords = "That is the end.";

std::string diagram(const std::string& kind, int nodes) {
    std::string out = "```mermaid\n" + kind + "\n";
    for (int i = 0; i < nodes; ++i)
        out += "  N" + std::to_string(i) + "[Step " + std::to_string(i) + "] --> N" + std::to_string(i + 1) +
               "[Step " + std::to_string(i + 1) + "]\n";
    return out + "```\n\n";
}

// The shapes, in the answer's order; a bench argument of comma-separated names keeps only those.
const std::vector<std::string> kShapes = {"diagram", "html",   "table",     "code",
                                          "list",    "citations", "paragraph", "diagram2"};

bool wanted(const std::vector<std::string>& only, const std::string& shape) {
    return only.empty() || std::find(only.begin(), only.end(), shape) != only.end();
}

std::string hostileAnswer(const std::vector<std::string>& only) {
    std::string a = "Here is all of it at once.\n\n";
    if (wanted(only, "diagram")) a += diagram("graph TD", 30);
    if (wanted(only, "html")) {
        a += "<div class=\"raw\">\n";
        for (int i = 0; i < 200; ++i) a += "<p>raw <b>markup</b> line " + std::to_string(i) + "</p>\n";
        a += "</div>\n\n";
    }
    if (wanted(only, "table")) {
        for (int c = 0; c < 12; ++c) a += "| column " + std::to_string(c) + " ";
        a += "|\n";
        for (int c = 0; c < 12; ++c) a += "|---";
        a += "|\n";
        for (int r = 0; r < 300; ++r) {
            for (int c = 0; c < 12; ++c) a += "| r" + std::to_string(r) + "c" + std::to_string(c) + " ";
            a += "|\n";
        }
        a += "\n";
    }
    if (wanted(only, "code")) {
        a += "```cpp\n";
        for (int i = 0; i < 5000; ++i) a += "int line" + std::to_string(i) + " = " + std::to_string(i) + " * 2;\n";
        a += "```\n\n";
    }
    if (wanted(only, "list")) {
        for (int i = 0; i < 200; ++i)
            a += std::string(static_cast<std::size_t>(2 * i), ' ') + "- level " + std::to_string(i) + "\n";
        a += "\n";
    }
    if (wanted(only, "citations")) {
        for (int i = 1; i <= 1000; ++i) a += "Fact " + std::to_string(i) + " [citation:" + std::to_string(i) + "]. ";
        a += "\n\n";
    }
    if (wanted(only, "paragraph")) {
        const std::size_t paragraphEnd = a.size() + 200 * 1024;
        for (int i = 0; a.size() < paragraphEnd; ++i) a += "word" + std::to_string(i % 1000) + " ";
        a += "\n\n";
    }
    if (wanted(only, "diagram2")) a += diagram("graph LR", 20);
    a += kLastWords;
    return a;
}

double threadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double monotonicSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

// Whether a text view under the view is still taking in text that arrived.
bool takesIn(const UIKit::UIView& view) {
    if (const auto* text = dynamic_cast<const PlainTextNodeView<ResponseMarkdownAdapter>*>(&view))
        if (text->isTakingIn()) return true;
    if (const auto* code = dynamic_cast<const MarkdownCodeBlockTextView<ResponseMarkdownAdapter>*>(&view))
        if (code->isTakingIn()) return true;
    for (const auto& sub : view.subviews())
        if (takesIn(*sub)) return true;
    return false;
}

// Whether a shown text view that ends with the last words lies in the window's bounds.
bool showsLastWords(const UIKit::UIView& view, const UIKit::UIView& window) {
    if (view.isHidden() || view.alpha() <= 0) return false;
    if (const auto* text = dynamic_cast<const UIKit::UITextView*>(&view);
        text && text->text().ends_with(kLastWords)) {
        const auto rect = text->convertRectTo(text->bounds(), nullptr);
        return rect.overlaps(window.bounds());
    }
    for (const auto& sub : view.subviews())
        if (showsLastWords(*sub, window)) return true;
    return false;
}

void pushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> only;
    if (argc > 1) {
        const std::string list = argv[1];
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            only.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
        for (const auto& shape : only)
            if (!wanted(kShapes, shape)) BenchSupport::fail("unknown shape " + shape);
    }
    const std::string answer = hostileAnswer(only);
    std::vector<std::string> deltas;
    for (std::size_t at = 0; at < answer.size(); at += kAppend) deltas.push_back(answer.substr(at, kAppend));

    BenchSupport::LocalApp app("hostile-answer",
                               {{"hostile.sse", BenchSupport::pacedRecording(kPrompt, deltas, kAppendPauseMs)}});
    std::atomic<std::size_t> sent{0};
    std::atomic<bool> finished{false};
    std::atomic<double> finishedAt{0};
    app.completions().setSentObserver([&](std::string_view bytes) {
        if (bytes.find("\"FINISHED\"") != std::string_view::npos) {
            finishedAt = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
            finished = true;
        } else if (bytes.find("\"v\":\"") != std::string_view::npos)
            ++sent;
    });

    std::vector<double> frameEnds;
    std::atomic<std::size_t> framesDrawn{0};
    app.afterFrame = [&](Clock::time_point end) {
        frameEnds.push_back(std::chrono::duration<double>(end.time_since_epoch()).count());
        ++framesDrawn;
    };
    app.start();
    app.runFrames([] { return false; }, std::chrono::seconds(3));
    const std::size_t locksTaken = UIKit::NSLayoutManager::workersLocksTaken();
    const std::size_t locksWaited = UIKit::NSLayoutManager::workersLocksWaitedFor();
    app.sendPrompt(kPrompt);
    const auto& field = app.chatScreen()->main()->composer()->textInputView()->textView();
    field->resignFirstResponder();
    const auto rect = field->convertRectTo(field->bounds(), nullptr);
    const int x = static_cast<int>(rect.midX());
    const int y = static_cast<int>(rect.midY());
    // Until a frame has drawn the field without the focus, the screen shows the keyboard where the
    // field now is: a click there would press the keyboard, and the host drops it.
    const std::size_t framesFocused = framesDrawn;

    // The click, made on the desktop's side once half the answer has gone out and the screen shows
    // the field where it is clicked.
    std::atomic<double> clickedAt{0};
    std::atomic<bool> stop{false};
    std::thread clicker([&] {
        while (!stop && (sent < deltas.size() / 2 || framesDrawn <= framesFocused))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (stop) return;
        pushButton(SDL_MOUSEBUTTONDOWN, x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        // The tap is made as the button comes up: the field takes the focus then.
        clickedAt = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        pushButton(SDL_MOUSEBUTTONUP, x, y);
    });

    std::vector<double> turns;  // CPU seconds of each turn while the answer streams
    double answeredAt = 0;
    double lastWordsAt = 0;
    std::optional<Clock::time_point> ended;
    const std::size_t framesBefore = frameEnds.size();
    const auto limit = Clock::now() + std::chrono::seconds(120);
    // With VT_TURN_LOG set, each turn's monotonic start and end and its CPU time go to standard error,
    // to be matched with a profiler's samples, and at last when the stream ended and the last words showed.
    const bool logTurns = std::getenv("VT_TURN_LOG") != nullptr;
    while (Clock::now() < limit) {
        const double cpu = threadSeconds();
        const double began = monotonicSeconds();
        app.frame(limit);
        turns.push_back(threadSeconds() - cpu);
        // Once the stream has ended, whether a view shows the last words and whether one still takes in.
        if (logTurns) {
            const UIKit::UIView* window = finished ? field->window() : nullptr;
            const bool shown = window && showsLastWords(*window, *window);
            const bool taking = window && takesIn(*window);
            std::fprintf(stderr, "turn %.6f %.6f %.3f %zu%s%s\n", began, monotonicSeconds(), turns.back() * 1000,
                         sent.load(), !window ? "" : shown ? " shown" : " not shown", taking ? ", taking in" : "");
        }
        if (answeredAt == 0 && clickedAt > 0 && field->isFirstResponder() && frameEnds.size() > framesBefore)
            answeredAt = frameEnds.back();
        if (lastWordsAt == 0 && finished && frameEnds.size() > framesBefore && field->window() &&
            showsLastWords(*field->window(), *field->window()) && !takesIn(*field->window()))
            lastWordsAt = frameEnds.back();
        if (finished && !app.streaming() && !ended) ended = Clock::now();
        // With the turns logged, what follows the last words is logged too.
        if (ended && answeredAt > 0 && lastWordsAt > 0 && !logTurns) break;
        if (ended && answeredAt > 0 && lastWordsAt > 0 && monotonicSeconds() - lastWordsAt > 1.5) break;
        if (ended && Clock::now() - *ended > std::chrono::seconds(10)) break;
    }
    stop = true;
    clicker.join();
    if (logTurns)
        std::fprintf(stderr, "stream end %.6f, last words %.6f\n", finishedAt.load(), lastWordsAt);
    if (!finished) BenchSupport::fail("the answer did not finish (" + std::to_string(sent) + " appends sent)");

    std::vector<double> gaps;
    for (std::size_t i = framesBefore + 1; i < frameEnds.size(); ++i) gaps.push_back(frameEnds[i] - frameEnds[i - 1]);
    const double interval = BenchSupport::LocalApp::interval();
    std::printf("answer: %zu bytes in %zu appends; turns while streaming: %zu; frames: %zu\n", answer.size(),
                deltas.size(), turns.size(), gaps.size() + 1);
    std::printf("main-thread turn CPU: median %.2f ms, p99 %.2f ms; frame to frame: median %.2f ms, longest %.2f ms\n",
                percentile(turns, 0.5) * 1000, percentile(turns, 0.99) * 1000, percentile(gaps, 0.5) * 1000,
                percentile(gaps, 1.0) * 1000);
    std::printf("hostile answer, longest main-thread turn / frame interval = %.2f\n", percentile(turns, 1.0) / interval);
    if (answeredAt > 0)
        std::printf("hostile answer, tap answered after / frame interval = %.2f\n", (answeredAt - clickedAt) / interval);
    else
        std::printf("hostile answer, tap answered after / frame interval = never (the click was dropped)\n");
    if (lastWordsAt > 0)
        std::printf("hostile answer, last words after stream end / frame interval = %.2f\n",
                    std::max(0.0, lastWordsAt - finishedAt) / interval);
    else
        std::printf("hostile answer, last words after stream end / frame interval = never (not on screen)\n");
    std::printf("shaping workers' locks the main thread took: %zu, found held: %zu\n",
                UIKit::NSLayoutManager::workersLocksTaken() - locksTaken,
                UIKit::NSLayoutManager::workersLocksWaitedFor() - locksWaited);
    std::fflush(stdout);
    WebKit::WKWebView::endBrowserProcess();
    std::_Exit(0);
}
