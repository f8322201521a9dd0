// SHA-256 proof-of-work trials per second: our search (prefix state hashed once, digits counted in
// place) beside OpenSSL's one-shot SHA256() on the same messages (prefix + decimal nonce), in the
// same run, for a prefix within one block and for one past it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "src/network/PowCalculator.hpp"

#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const std::string kShortPrefix = "d2b1f3c4e5a6978812345678_1767225600_";
const std::string kLongPrefix = std::string(80, 's') + "_1767225600_";
const std::string kTarget(64, 'f');  // never matches: every nonce is tried
constexpr std::int64_t kTrials = 200000;

const std::string& prefixFor(const benchmark::State& state) { return state.range(0) ? kLongPrefix : kShortPrefix; }

void BM_SolveHash256(benchmark::State& state) {
    const std::string& prefix = prefixFor(state);
    for (auto _ : state) {
        // difficulty kTrials - 1: counters 0 .. kTrials - 1
        benchmark::DoNotOptimize(PowCalculator::solveHash256(prefix, kTrials - 1, kTarget));
    }
    state.SetItemsProcessed(state.iterations() * kTrials);
}
BENCHMARK(BM_SolveHash256)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The plain search: the whole message hashed with SHA256() for every counter, the counter written
// into one buffer behind the prefix.
void BM_OpenSslSha256OneShot(benchmark::State& state) {
    const std::string& prefix = prefixFor(state);
    std::string buffer(prefix.size() + 100, '\0');
    std::memcpy(buffer.data(), prefix.data(), prefix.size());
    unsigned char digest[SHA256_DIGEST_LENGTH];
    unsigned char target[SHA256_DIGEST_LENGTH];
    std::memset(target, 0xff, sizeof target);
    for (auto _ : state) {
        for (std::int64_t n = 0; n < kTrials; ++n) {
            const int count = std::snprintf(buffer.data() + prefix.size(), 100, "%lld", static_cast<long long>(n));
            SHA256(reinterpret_cast<const unsigned char*>(buffer.data()), prefix.size() + static_cast<std::size_t>(count),
                   digest);
            benchmark::DoNotOptimize(std::memcmp(digest, target, sizeof digest));
        }
    }
    state.SetItemsProcessed(state.iterations() * kTrials);
}
BENCHMARK(BM_OpenSslSha256OneShot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
