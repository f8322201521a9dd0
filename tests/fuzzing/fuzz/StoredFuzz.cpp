// libFuzzer target: any stored row or current-user value reads to a typed error or to what the
// app writes back unchanged.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto finding =
        OutsideInputChecks::storedValueFinding(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!finding.empty()) {
        std::fprintf(stderr, "%s\n", finding.c_str());
        std::abort();
    }
    return 0;
}
