// What the app costs at rest. The whole app starts in a window host (the host's own loop, as the
// window runs it), signed in against the local service on loopback; a prompt is sent and its answer,
// plain text without a diagram, streams in. Once the launch's and the answer's work is over and the
// composer holds the caret, the app rests for 30 s on the chat screen: how often the main thread
// wakes (its voluntary context switches, each a sleep ended), the CPU time of the whole process (all
// threads, the local service's own included) over the wall time, and then the resident memory of the
// process and every process it started (a browser, had one been started). The threads that exist at
// rest are listed by name. Under callgrind, the counts of the rest alone are dumped ("at rest"): the
// instructions of a frame are its inclusive cost over the frames drawn.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/AlternatingCpuTime.hpp"
#include "bench/support/LocalApp.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "platform/webkit/detail/Browser.hpp"

namespace {

constexpr auto kRest = std::chrono::seconds(30);
const std::string kPrompt = "tell me about rivers";

std::vector<std::string> answerDeltas() {
    std::vector<std::string> out;
    for (int n = 1; n <= 40; ++n)
        out.push_back("Rivers carry water from the hills to the sea, part " + std::to_string(n) + ". ");
    out.back() += "\n\nThat is all about rivers.";
    return out;
}

long mainThreadWakeups() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// A field of /proc/PID/status or smaps_rollup, in kB.
double kilobytes(const std::string& file, const std::string& field) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(field)) return std::stod(line.substr(field.size()));
    return 0;
}

// The process and every process below it.
std::vector<int> processTree(int root) {
    std::map<int, std::vector<int>> children;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            const int pid = std::atoi(entry->d_name);
            if (pid <= 0) continue;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            const auto close = text.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(text.substr(close + 2));
            char state = 0;
            int parent = 0;
            rest >> state >> parent;
            children[parent].push_back(pid);
        }
        ::closedir(proc);
    }
    std::vector<int> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (const int child : children[tree[i]]) tree.push_back(child);
    return tree;
}

std::map<std::string, int> threadsByName() {
    std::map<std::string, int> names;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            ++names[name];
        }
        ::closedir(tasks);
    }
    return names;
}

}  // namespace

int main() {
    BenchSupport::LocalApp app("at-rest",
                               {{"at-rest.sse", BenchSupport::pacedRecording(kPrompt, answerDeltas(), 30)}});
    int frames = 0;
    app.afterFrame = [&](std::chrono::steady_clock::time_point) { ++frames; };
    app.start();
    app.sendPrompt(kPrompt);
    if (!app.runFrames([&] { return app.streaming(); }, std::chrono::seconds(30)))
        BenchSupport::fail("the answer did not start");
    if (!app.runFrames([&] { return !app.streaming(); }, std::chrono::seconds(60)))
        BenchSupport::fail("the answer did not end");
    // The composer holds the caret, as after a person has read the answer and is about to type.
    auto* composer = app.chatScreen()->main()->composer();
    composer->textInputView()->textView()->becomeFirstResponder();
    // The launch's and the answer's last work (the session list's sync, the stored answer) ends.
    app.runFrames([] { return false; }, std::chrono::seconds(5));

    const long wakeupsBefore = mainThreadWakeups();
    const int framesBefore = frames;
    const double cpuBefore = VtBench::processCpuMilliseconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    CALLGRIND_ZERO_STATS;
    app.runFrames([] { return false; }, kRest);
    CALLGRIND_DUMP_STATS_AT("at rest");
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpuMs = VtBench::processCpuMilliseconds() - cpuBefore;
    const long wakeups = mainThreadWakeups() - wakeupsBefore;

    double rss = 0, pss = 0;
    const auto tree = processTree(::getpid());
    for (const int pid : tree) {
        const std::string folder = "/proc/" + std::to_string(pid);
        rss += kilobytes(folder + "/status", "VmRSS:");
        pss += kilobytes(folder + "/smaps_rollup", "Pss:");
    }
    std::string threads;
    int threadCount = 0;
    for (const auto& [name, count] : threadsByName()) {
        threads += " " + name + (count > 1 ? " x" + std::to_string(count) : "");
        threadCount += count;
    }

    std::printf(
        "at rest for %.1f s on the chat screen (signed in, a plain answer shown, the caret in the "
        "composer):\n",
        wallMs / 1000);
    std::printf("  main thread: %ld wakeups, %d frames drawn; CPU time of the process %.1f ms\n", wakeups,
                frames - framesBefore, cpuMs);
    std::printf("  threads: %d:%s\n", threadCount, threads.c_str());
    std::printf("  processes: %zu (the browser %s); resident %.1f MB, proportional %.1f MB\n", tree.size(),
                WebKit::detail::Browser::shared().isRunning() ? "running" : "not started", rss / 1024,
                pss / 1024);
    std::printf("at rest, main-thread wakeups per second = %.2f\n", wakeups / (wallMs / 1000));
    std::printf("at rest, CPU time / wall time = %.4f\n", cpuMs / wallMs);
    std::printf("at rest, resident memory of the app and its child processes (MB) = %.1f\n", rss / 1024);
    std::fflush(stdout);
    WebKit::WKWebView::endBrowserProcess();
    std::_Exit(0);
}
