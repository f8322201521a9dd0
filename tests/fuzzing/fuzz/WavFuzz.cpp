// libFuzzer target: any WAV file given as the audio input reads to samples in range and plays every
// frame it holds, or is refused with a reason.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto finding =
        OutsideInputChecks::wavFinding(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!finding.empty()) {
        std::fprintf(stderr, "%s\n", finding.c_str());
        std::abort();
    }
    return 0;
}
