// How soon a streamed answer's words reach the screen. The local service streams an answer of 5,000
// characters in deltas of 20 characters every 30 ms, over HTTPS on loopback, to the whole app running
// in a window host; for each delta, the time from the service handing it to the connection to the end
// of the first frame whose answer text shows it, in frames of the app's display. The answer's text in
// a frame is what its text views hold after that frame's layout and drawing, where they are on the
// screen. The prompt is sent once the app's start-up work is over. Ends with the median and the 99th
// percentile: once on a quiet machine, then once more on a busy one, with a load of its own (a
// process spinning on every core this program may run on but the first) beside the app. Each run is
// a process of its own, this program started again.
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "bench/support/LocalApp.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kAnswerCharacters = 5000;
constexpr std::size_t kDeltaCharacters = 20;
constexpr int kDeltaPauseMs = 30;
const std::string kPrompt = "first words please";

// Plain paragraphs, each one numbered so that no two read alike.
std::string answerText() {
    std::string out;
    for (int n = 1; out.size() < kAnswerCharacters; ++n) {
        std::string paragraph = "Step " + std::to_string(n) +
                                " of the plan walks through one more part of the work, in words plain enough "
                                "to read while they arrive, and long enough to wrap over a few lines.";
        if (!out.empty()) out += "\n\n";
        out += paragraph;
    }
    out.resize(kAnswerCharacters);
    return out;
}

std::string withoutSpaces(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') out += c;
    return out;
}

// The text of every answer text view that shows on the screen.
void shownAnswerTexts(const UIKit::UIView& view, const UIKit::CGRect& screen, std::vector<std::string>& out) {
    if (view.isHidden() || view.alpha() <= 0) return;
    if (const auto* text = dynamic_cast<const PlainTextNodeView<ResponseMarkdownAdapter>*>(&view)) {
        const auto frame = text->convertRectTo(text->bounds(), nullptr);
        if (frame.maxY() > screen.minY() && frame.minY() < screen.maxY()) out.push_back(text->text());
    }
    for (const auto& child : view.subviews()) shownAnswerTexts(*child, screen, out);
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

// The cores this program may run on: a machine may hold some back from it.
std::vector<int> usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &set)) cores.push_back(core);
    return cores;
}

// Spins on one core until killed: the busy machine's load, one process a core. One that cannot keep
// to its core would crowd the one left free, so it does not spin at all.
[[noreturn]] void spinOn(int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    if (::sched_setaffinity(0, sizeof set, &set) != 0) std::_Exit(1);
    volatile std::uint64_t x = 1;
    for (;;) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
}

// Runs this program again to measure once; the busy run with the load spinning beside it.
int measureInChild(const char* self, bool busy) {
    std::vector<pid_t> load;
    if (busy) {
        const auto cores = usableCores();
        for (std::size_t i = 1; i < cores.size(); ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) spinOn(cores[i]);
            if (pid > 0) load.push_back(pid);
        }
    }
    std::string mode = busy ? "--measure-busy" : "--measure";
    char* argv[] = {const_cast<char*>(self), mode.data(), nullptr};
    pid_t child = 0;
    int status = 1;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, ::environ) == 0)
        ::waitpid(child, &status, 0);
    for (const pid_t pid : load) ::kill(pid, SIGKILL);
    for (const pid_t pid : load) ::waitpid(pid, nullptr, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int measure(bool busy);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--measure") return measure(false);
    if (argc == 2 && std::string_view(argv[1]) == "--measure-busy") return measure(true);
    std::fflush(stdout);
    const int quiet = measureInChild(argv[0], false);
    const int busy = measureInChild(argv[0], true);
    return quiet != 0 ? quiet : busy;
}

namespace {

int measure(bool busy) {
    const std::string answer = answerText();
    std::vector<std::string> deltas;
    for (std::size_t at = 0; at < answer.size(); at += kDeltaCharacters)
        deltas.push_back(answer.substr(at, kDeltaCharacters));
    // Where each delta ends in the answer's text without its spaces and line breaks (which the views
    // lay out rather than hold as written).
    const std::string bare = withoutSpaces(answer);
    std::vector<std::size_t> ends;
    std::size_t end = 0;
    for (const auto& delta : deltas) ends.push_back(end += withoutSpaces(delta).size());

    BenchSupport::LocalApp app(
        "first-words", {{"first-words.sse", BenchSupport::pacedRecording(kPrompt, deltas, kDeltaPauseMs)}});

    // The service's side: when each delta went out.
    std::mutex mutex;
    std::vector<Clock::time_point> sent;
    app.completions().setSentObserver([&](std::string_view bytes) {
        const auto at = Clock::now();
        const auto data = bytes.find("data: ");
        if (data == std::string_view::npos) return;
        boost::system::error_code error;
        const auto value = boost::json::parse(bytes.substr(data + 6), error);
        if (error || !value.is_object()) return;
        const auto& object = value.as_object();
        const auto* v = object.if_contains("v");
        const auto* p = object.if_contains("p");
        if (!v || !v->is_string() || (p && *p != "response/fragments/-1/content")) return;
        const std::lock_guard lock(mutex);
        sent.push_back(at);
    });

    std::vector<double> frames;        // per delta, once drawn
    std::size_t drawn = 0;             // deltas drawn so far
    std::vector<double> frameSeconds;  // from one frame's end to the next one's while the answer streams
    std::optional<Clock::time_point> lastFrameEnd;
    app.afterFrame = [&](Clock::time_point frameEnd) {
        if (lastFrameEnd && drawn > 0 && drawn < deltas.size())
            frameSeconds.push_back(std::chrono::duration<double>(frameEnd - *lastFrameEnd).count());
        lastFrameEnd = frameEnd;
        std::vector<Clock::time_point> sentNow;
        {
            const std::lock_guard lock(mutex);
            sentNow = sent;
        }
        if (sentNow.size() <= drawn) return;
        const std::size_t written = ends[sentNow.size() - 1];
        std::vector<std::string> texts;
        const auto& window = app.window();
        shownAnswerTexts(window, window.bounds(), texts);
        std::size_t shownEnd = 0;
        for (const auto& text : texts) {
            const auto bareText = withoutSpaces(text);
            if (bareText.empty() || bareText.size() > written) continue;
            const auto at = std::string_view(bare).substr(0, written).rfind(bareText);
            if (at != std::string_view::npos) shownEnd = std::max(shownEnd, at + bareText.size());
        }
        while (drawn < sentNow.size() && ends[drawn] <= shownEnd) {
            frames.push_back(std::chrono::duration<double>(frameEnd - sentNow[drawn]).count() /
                             BenchSupport::LocalApp::interval());
            ++drawn;
        }
    };

    app.start();
    // The prompt goes once the start-up's work is over, as after a person has typed it.
    app.runFrames([] { return false; }, std::chrono::seconds(3));
    // The main thread's own time while the answer streams: what a frame costs, whatever else runs.
    const auto threadSeconds = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    app.sendPrompt(kPrompt);
    const double cpuStart = threadSeconds();
    const int framesStart = app.frames();
    if (!app.runFrames([&] { return drawn == deltas.size(); }, std::chrono::seconds(60)))
        BenchSupport::fail("only " + std::to_string(drawn) + " of " + std::to_string(deltas.size()) +
                           " deltas were drawn (" + std::to_string(sent.size()) + " sent)");
    const double cpuSeconds = threadSeconds() - cpuStart;
    const int streamedFrames = app.frames() - framesStart;
    app.runFrames([&] { return !app.streaming(); }, std::chrono::seconds(10));

    if (busy)
        std::printf("on a busy machine (%zu cores to run on, all but the first spinning):\n",
                    usableCores().size());
    std::printf("deltas: %zu, frame interval: %.2f ms, frames while streaming: median %.2f ms, p99 %.2f ms\n",
                deltas.size(), BenchSupport::LocalApp::interval() * 1000,
                percentile(frameSeconds, 0.5) * 1000, percentile(frameSeconds, 0.99) * 1000);
    std::printf("main thread while streaming: %.2f ms CPU per frame over %d frames\n",
                cpuSeconds * 1000 / std::max(1, streamedFrames), streamedFrames);
    std::printf("worst delta: %.2f frames\n", percentile(frames, 1.0));
    std::printf("first words%s median = %.2f frames, p99 = %.2f frames\n", busy ? " on a busy machine" : "",
                percentile(frames, 0.5), percentile(frames, 0.99));
    std::fflush(stdout);
    WebKit::WKWebView::endBrowserProcess();
    std::_Exit(0);
}

}  // namespace
