// libFuzzer target: any source either typesets into a finite box whose pieces add up, or gives a
// typed error with a message and an offset inside the source.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/math/Math.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto style = (data[0] & 1) ? Math::MathStyle::display : Math::MathStyle::text;
    const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto formula = Math::typeset(source, {.fontSize = 17, .style = style});
    if (!formula) {
        if (formula.error().message.empty()) std::abort();
        if (formula.error().offset > Math::ParsedFormula::maxSourceBytes) std::abort();
        return 0;
    }
    if (!std::isfinite(formula->width()) || !std::isfinite(formula->height())) std::abort();
    if (formula->width() > Math::Formula::maxExtent || formula->height() > Math::Formula::maxExtent)
        std::abort();
    double total = 0;
    for (const auto& piece : formula->pieces()) total += piece.width();
    if (total > formula->width() + 0.01) std::abort();
    if (data[0] & 2) formula->image(1);
    return 0;
}

// Fontconfig, pango and glib keep process-wide caches; the leak checker run after each input
// would report them. (The text layer carries the same list only when it is built with the
// sanitizers, which the fuzz build does not do for it.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n"
           "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libharfbuzz.so\nleak:libcairo.so\n";
}
