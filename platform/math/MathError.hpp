#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Math {

// Why a LaTeX source could not be typeset. Callers show the source as text instead.
enum class MathErrorCode {
    unbalancedBraces,       // a "{" never closed, or a "}" with nothing open
    unknownCommand,         // a control sequence the typesetter does not know
    unknownEnvironment,     // \begin{name} with a name it does not know
    mismatchedEnvironment,  // \begin{a} closed by \end{b}, or an \end with no \begin
    missingArgument,        // a command, "^" or "_" with nothing left to take
    misplaced,              // "&" outside rows, \right without \left, a second superscript, ...
    invalidArgument,        // not a delimiter, length, column template or colour where one is needed
    tooDeep,                // nested deeper than maxNestingDepth
    tooLong,                // longer than maxSourceBytes, or more than maxAtoms pieces
    fontUnavailable,        // no OpenType math font is installed
    tooLarge,               // the typeset formula is larger than maxExtent on a side
};

std::string_view toString(MathErrorCode code);

struct MathError {
    MathErrorCode code = MathErrorCode::unknownCommand;
    std::string message;     // for logs and tests: names the command or environment at fault
    std::size_t offset = 0;  // byte offset in the source where the fault was found
};

}  // namespace Math
