// libFuzzer target: any answer, streamed into the answer's views in steps of random length, shows after
// every step what views given the prefix parsed from scratch show, in text, attributes and frames.
// Input: one byte that bounds the steps, then the answer.
#include "platform/uikit/UIAnimationClock.hpp"
#include "tests/MarkdownViews/StreamedViewsCheck.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// The text stack's libraries keep process-wide caches (fonts, shaping, the highlighter's grammars); the
// platform layer that names them is built without the sanitizers here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n"
           "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libharfbuzz.so\nleak:libcairo.so\nleak:librsvg-"
           "2.so\n"
           "leak:libsource-highlight.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Animations finish when the clock is stepped, never on their own in the middle of a comparison.
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto difference =
        StreamedViewsCheck::inputDifference(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!difference.empty()) {
        std::fprintf(stderr, "streamed views differ %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
