// libFuzzer target: any answer of the history, conversation-list, user and settings endpoints, read as
// the app reads it, gives a typed error or records that the app keeps and reads back unchanged.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto finding =
        OutsideInputChecks::serviceRecordFinding(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!finding.empty()) {
        std::fprintf(stderr, "%s\n", finding.c_str());
        std::abort();
    }
    return 0;
}
