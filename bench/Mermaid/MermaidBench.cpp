// Renders 20 diagrams in a row through the Mermaid service. The first one's time includes starting
// the browser and loading the generator page; the others reuse both. Ends with the median of the
// others over the first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/Mermaid/MermaidService.hpp"
#include "src/storage/VTColorThemeStore.hpp"

namespace {

// One benchmark iteration makes a service and sends it diagrams strictly one at a time, waiting on
// the main actor for each callback before the next request. The timings pass through two globals
// to main, which prints them once the benchmark library is done and turns a run without a result
// into a failing exit code.
constexpr int diagramCount = 20;
// Stays zero unless all the diagrams rendered, which main relies on.
double firstSeconds = 0;
double medianSeconds = 0;

// The index picks one of four kinds and is also written into the source, so no two sources match
// and none can be answered from an earlier render. For example, 1 and 5 are both sequence
// diagrams, but name User 1 and User 5.
std::string diagramSource(int i) {
    switch (i % 4) {
        case 0:
            return "flowchart TD\n  A" + std::to_string(i) +
                   "[Ask] --> B{Known?}\n  B -->|yes| C[Answer]\n  B -->|no| D[Search]\n  D --> C";
        case 1:
            return "sequenceDiagram\n  participant U as User " + std::to_string(i) +
                   "\n  participant A as Assistant\n  U->>A: Question\n  A-->>U: Answer";
        case 2:
            return "stateDiagram-v2\n  [*] --> Idle" + std::to_string(i) + "\n  Idle" + std::to_string(i) +
                   " --> Busy: send\n  Busy --> [*]";
        default:
            return "pie title Share " + std::to_string(i) + "\n  \"A\" : 40\n  \"B\" : 35\n  \"C\" : 25";
    }
}

void RenderTwentyDiagrams(benchmark::State& state) {
    for (auto _ : state) {
        UIKit::UIScreen::main().reset();
        VTColorThemeStore::current().setAppColorScheme(VTColorTheme::light);
        std::vector<double> seconds;
        const auto start = std::chrono::steady_clock::now();
        auto service = MermaidService::make();  // starts the browser and the page load
        // Starting from before the service was made charges its creation to the first diagram.
        auto from = start;
        for (int i = 0; i < diagramCount; ++i) {
            bool done = false;
            bool ok = false;
            const auto result = service->render(MermaidService::Request{
                "bench", 1, i, diagramSource(i), true, false, [&](const MermaidGeneration& g) {
                    done = true;
                    ok = g.result.has_value();
                }});
            // An immediate result means nothing was rendered, so its time would distort the
            // median.
            if (result) {
                state.SkipWithError("a diagram was answered from the cache");
                return;
            }
            if (!Concurrency::MainActor::runUntil([&] { return done; }, std::chrono::seconds(120)) || !ok) {
                state.SkipWithError("a diagram did not render (is chromium installed?)");
                return;
            }
            const auto now = std::chrono::steady_clock::now();
            seconds.push_back(std::chrono::duration<double>(now - from).count());
            from = now;
        }
        firstSeconds = seconds.front();
        std::vector<double> rest(seconds.begin() + 1, seconds.end());
        // Of the 19 later times, index 9 is the exact middle, so a partial sort is enough.
        std::nth_element(rest.begin(), rest.begin() + static_cast<long>(rest.size() / 2), rest.end());
        medianSeconds = rest[rest.size() / 2];
        state.counters["first_ms"] = firstSeconds * 1000;
        state.counters["median_ms"] = medianSeconds * 1000;
        service.reset();
        Concurrency::MainActor::drain();
    }
}

// Wall time is used because the rendering happens in the browser's process, outside this one's CPU
// time.
BENCHMARK(RenderTwentyDiagrams)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (firstSeconds <= 0) {
        std::printf("median/first = unavailable\n");
        return 1;
    }
    std::printf("first diagram (browser start included): %.1f ms, median of the other %d: %.1f ms\n",
                firstSeconds * 1000, diagramCount - 1, medianSeconds * 1000);
    // With 1,500 ms first and a 60 ms median this prints 0.040; lower means start-up weighs more.
    std::printf("median/first = %.3f\n", medianSeconds / firstSeconds);
    return 0;
}
