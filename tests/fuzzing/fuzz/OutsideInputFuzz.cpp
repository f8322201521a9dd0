// libFuzzer target over one decoder of outside input: the build names the check (VT_OUTSIDE_CHECK, one
// of OutsideInputChecks.hpp) that says what the app does with the input and which promises must hold.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// The text stack's libraries (alerts, web views and images lay out text) keep process-wide caches.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n"
           "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libharfbuzz.so\nleak:libcairo.so\nleak:librsvg-2.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto finding =
        OutsideInputChecks::VT_OUTSIDE_CHECK(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!finding.empty()) {
        std::fprintf(stderr, "%s\n", finding.c_str());
        std::abort();
    }
    return 0;
}
