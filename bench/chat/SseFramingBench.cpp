// Framing one long event that arrives in pieces of 1 KB: 4 MB against 1 MB. The two sizes alternate
// in every iteration and each is timed in CPU time of this thread; the last line gives the ratio
// of their medians (linear cost gives about 4).
#include "src/chat/SseMessage.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPiece = 1024;

// The pieces of a body holding one data event of `bytes` bytes.
std::vector<Foundation::Data> pieces(std::size_t bytes) {
    std::string body = "event: delta\ndata: ";
    body.append(bytes, 'x');
    body += "\n\n";
    std::vector<Foundation::Data> out;
    for (std::size_t at = 0; at < body.size(); at += kPiece)
        out.emplace_back(body.data() + at, std::min(kPiece, body.size() - at));
    return out;
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU seconds to frame the body, which must give its one event.
double frame(const std::vector<Foundation::Data>& body) {
    const double start = threadSeconds();
    SseFrameBuffer buffer;
    std::size_t records = 0;
    for (const auto& piece : body) records += SseMessage::parse(piece, false, buffer).size();
    records += SseMessage::parse(std::nullopt, true, buffer).size();
    const double spent = threadSeconds() - start;
    if (records != 1) std::fprintf(stderr, "framed %zu events, not 1\n", records);
    return spent;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ratio = 0;

void LongEventInKilobytePieces(benchmark::State& state) {
    const auto large = pieces(4 << 20), small = pieces(1 << 20);
    std::vector<double> largeSeconds, smallSeconds;
    for (auto _ : state) {
        largeSeconds.push_back(frame(large));
        smallSeconds.push_back(frame(small));
    }
    const double largeMedian = median(largeSeconds), smallMedian = median(smallSeconds);
    state.counters["4MB_ms"] = largeMedian * 1000;
    state.counters["1MB_ms"] = smallMedian * 1000;
    ratio = smallMedian > 0 ? largeMedian / smallMedian : 0;
}
BENCHMARK(LongEventInKilobytePieces)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("4 MB / 1 MB event in 1 KB pieces, median CPU time = %.2f\n", ratio);
    return 0;
}
