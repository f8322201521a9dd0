// libFuzzer target: any links the app is opened with: those of its own scheme make at most one
// launch task each, every other one reaches the sign-in provider's client.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto finding =
        OutsideInputChecks::linkFinding(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!finding.empty()) {
        std::fprintf(stderr, "%s\n", finding.c_str());
        std::abort();
    }
    return 0;
}
