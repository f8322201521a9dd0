#pragma once

#include <string>

namespace Layout {

// What a solver call refused. The solver is left as it was before the call, except after
// `internalFailure`, when the solution may be stale until the next successful call.
struct SolverError {
    enum class Kind {
        unsatisfiableConstraint,  // a required constraint conflicts with the required ones already added
        duplicateConstraint,      // this constraint (the same object) is already in the solver
        unknownConstraint,        // removing or changing a constraint the solver does not hold
        duplicateEditVariable,
        unknownEditVariable,
        requiredEditVariable,     // edit variables must have a priority below required
        invalidValue,             // a coefficient, constant or suggested value that is not a finite number
        internalFailure,          // a numeric breakdown of the simplex
    };

    Kind kind;
    std::string message;
};

}  // namespace Layout
