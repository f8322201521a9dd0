// Proof-of-work trials per second: our 23-round sponge search beside OpenSSL's SHA3-256 hashing
// messages of the same length (prefix + decimal nonce), in the same run.
#include "src/network/PowHashSolver.hpp"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <string>

namespace {

// These 36 bytes plus at most five nonce digits make 41, within SHA3-256's 136-byte block, so each
// OpenSSL trial costs one permutation. A much longer prefix would change what is compared.
const std::string kPrefix = "d2b1f3c4e5a6978812345678_1767225600_";
const std::string kTarget(64, 'f');  // never matches: every nonce is tried
constexpr std::int64_t kTrials = 100000;

void BM_SolveHashV1(benchmark::State& state) {
    for (auto _ : state) {
        const auto r = solveHashV1(kTarget.data(), static_cast<std::uint32_t>(kTarget.size()), kPrefix.data(),
                                   static_cast<std::uint32_t>(kPrefix.size()), kTrials);
        benchmark::DoNotOptimize(r);
    }
    // Counts trials rather than solver calls, so the items-per-second figure compares directly
    // with the OpenSSL runs.
    state.SetItemsProcessed(state.iterations() * kTrials);
}
BENCHMARK(BM_SolveHashV1)->Unit(benchmark::kMillisecond);

// With reusePrefix, each trial clones a context that already holds the prefix; otherwise it
// rebuilds the message and hashes it whole.
void opensslTrials(benchmark::State& state, bool reusePrefix) {
    EVP_MD_CTX* prefixCtx = EVP_MD_CTX_new();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const EVP_MD* md = EVP_sha3_256();
    EVP_DigestInit_ex(prefixCtx, md, nullptr);
    EVP_DigestUpdate(prefixCtx, kPrefix.data(), kPrefix.size());
    std::string message = kPrefix;
    unsigned char digest[32];
    unsigned int size = 0;
    // Room for any 64-bit decimal: 20 characters with the sign, plus the terminator.
    char digits[24];
    for (auto _ : state) {
        for (std::int64_t n = 0; n < kTrials; ++n) {
            const int count = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
            if (reusePrefix) {
                // Finalizing ends a context's use for that message, so the copy is finalized and
                // prefixCtx stays ready for the next nonce.
                EVP_MD_CTX_copy_ex(ctx, prefixCtx);
                EVP_DigestUpdate(ctx, digits, static_cast<std::size_t>(count));
                EVP_DigestFinal_ex(ctx, digest, &size);
            } else {
                // Cuts off the previous nonce, keeping the prefix and the string's storage.
                message.resize(kPrefix.size());
                message.append(digits, static_cast<std::size_t>(count));
                EVP_Digest(message.data(), message.size(), digest, &size, md, nullptr);
            }
            benchmark::DoNotOptimize(digest);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTrials);
    EVP_MD_CTX_free(ctx);
    EVP_MD_CTX_free(prefixCtx);
}

void BM_OpenSslSha3OneShot(benchmark::State& state) { opensslTrials(state, false); }
void BM_OpenSslSha3PrefixCopy(benchmark::State& state) { opensslTrials(state, true); }
BENCHMARK(BM_OpenSslSha3OneShot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSslSha3PrefixCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
