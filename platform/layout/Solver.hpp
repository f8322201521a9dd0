#pragma once

#include <cstddef>
#include <expected>
#include <memory>

#include "platform/layout/Constraint.hpp"
#include "platform/layout/SolverError.hpp"
#include "platform/layout/Variable.hpp"

namespace Layout {

// An incremental constraint solver (the Cassowary simplex method with strict priority levels).
// Every call keeps the solution optimal; `updateVariables()` writes it into the variables.
// A refused call returns an error and leaves the system as it was. Not thread-safe: one owner thread.
class Solver {
public:
    Solver();
    ~Solver();
    Solver(Solver&&) noexcept;
    Solver& operator=(Solver&&) noexcept;

    // A required constraint that conflicts with the required ones already held is refused with
    // `unsatisfiableConstraint`; the caller decides what to break. Non-required ones always go in.
    std::expected<void, SolverError> addConstraint(const Constraint& constraint);
    std::expected<void, SolverError> removeConstraint(const Constraint& constraint);
    bool hasConstraint(const Constraint& constraint) const;
    std::size_t constraintCount() const;

    // Changes the constant of a held constraint's expression (lhs − rhs) in place, cheaper than removing
    // and adding it again. A required constraint whose new constant conflicts is refused and keeps its
    // old constant.
    std::expected<void, SolverError> updateConstant(const Constraint& constraint, double constant);
    // How many constant updates, in every solver, removed and added their constraint again.
    static std::uint64_t rebuiltConstraintCount();

    // An edit variable is held near suggested values at its priority (below required).
    std::expected<void, SolverError> addEditVariable(const Variable& variable, Priority priority);
    std::expected<void, SolverError> removeEditVariable(const Variable& variable);
    bool hasEditVariable(const Variable& variable) const;
    std::expected<void, SolverError> suggestValue(const Variable& variable, double value);

    // Writes the current solution into every variable the solver has seen.
    void updateVariables();
    // The current solution for one variable (0 for one the solver does not know).
    double valueOf(const Variable& variable) const;

    // Forgets every constraint, edit variable and variable.
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Layout
