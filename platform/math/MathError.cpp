/*
 * Gives each error code its enumerator's own spelling, as a view of a string literal that stays
 * valid for the whole run.
 */
#include "platform/math/MathError.hpp"

namespace Math {

std::string_view toString(MathErrorCode code) {
    switch (code) {
        case MathErrorCode::unbalancedBraces:
            return "unbalancedBraces";
        case MathErrorCode::unknownCommand:
            return "unknownCommand";
        case MathErrorCode::unknownEnvironment:
            return "unknownEnvironment";
        case MathErrorCode::mismatchedEnvironment:
            return "mismatchedEnvironment";
        case MathErrorCode::missingArgument:
            return "missingArgument";
        case MathErrorCode::misplaced:
            return "misplaced";
        case MathErrorCode::invalidArgument:
            return "invalidArgument";
        case MathErrorCode::tooDeep:
            return "tooDeep";
        case MathErrorCode::tooLong:
            return "tooLong";
        case MathErrorCode::fontUnavailable:
            return "fontUnavailable";
        case MathErrorCode::tooLarge:
            return "tooLarge";
    }
    // Reached just by a value outside the enumerators, such as a cast integer. The switch has no
    // default, so compilers can warn when a new code lacks its case.
    return "unknown";
}

}  // namespace Math
