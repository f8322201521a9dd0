/*
 * Converts between the PowFunction enum and its setting texts; the two functions are inverses over
 * the four values and must change together.
 */
#include "src/app/Settings/PowFunction.hpp"

namespace PowFunctions {

std::optional<PowFunction> fromRaw(std::string_view raw) {
    if (raw == "search") return PowFunction::search;
    // The one text that differs from its enumerator's name; rawValue writes the same spelling
    // back.
    if (raw == "ruminex") return PowFunction::reasoning;
    if (raw == "completion") return PowFunction::completion;
    if (raw == "file") return PowFunction::file;
    return std::nullopt;
}

std::string_view rawValue(PowFunction function) {
    switch (function) {
        case PowFunction::search:
            return "search";
        case PowFunction::reasoning:
            return "ruminex";
        case PowFunction::completion:
            return "completion";
        case PowFunction::file:
            return "file";
    }
    return "search";
}

}  // namespace PowFunctions
