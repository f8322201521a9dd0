/*
 * Solves prioritised linear constraints incrementally with a simplex tableau. A constraint becomes
 * a row over the columns that are not basic, is solved for one symbol, and is substituted into the
 * other rows and the objective; the primal simplex then lowers the weighted errors. Changing a
 * constant usually only shifts row constants, after which the dual simplex repairs rows that went
 * negative. Columns without a row count as zero, so a variable's value is its row's constant.
 * Results reach the variables only through `updateVariables`, which has to follow the changes.
 */
#include "platform/layout/Solver.hpp"

#include <atomic>
#include <limits>
#include <map>
#include <optional>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/foundation/Try.hpp"
#include "platform/layout/ObjectiveRow.hpp"
#include "platform/layout/Row.hpp"
#include "platform/layout/SymbolicWeight.hpp"

namespace Layout {

namespace {

using Result = std::expected<void, SolverError>;

std::unexpected<SolverError> failure(SolverError::Kind kind, std::string message) {
    return std::unexpected(SolverError{kind, std::move(message)});
}

// The artificial objective of a new row outranks every priority.
constexpr double artificialLevel = std::numeric_limits<double>::infinity();

// Constant updates that removed and added their constraint again, in every solver.
std::atomic<std::uint64_t> rebuilt{0};

// A pivot loop longer than this means the numbers have broken down.
constexpr int maximumPivots = 100000;

}  // namespace

// Holds the tableau and the records needed to undo or shift a constraint later. A symbol is either
// basic, with a row of its own, or a column in other rows, never both; `pivot` and `substitute`
// keep it so.
struct Solver::Impl {
    // The columns a constraint brought in: `marker` identifies it in the tableau, `other` is its second
    // error column (non-required equalities and inequalities), and `markerSign` the marker's coefficient
    // in the constraint's own row before any normalisation.
    struct Record {
        Constraint constraint;
        Symbol marker;
        // Stays a default symbol when the constraint is required.
        Symbol other;
        double markerSign = 1;
    };

    struct VariableEntry {
        Variable variable;
        Symbol symbol;
    };

    // Keyed by identity, so two constraints that merely read the same are separate entries.
    std::map<const void*, Record> constraints;
    // Entries outlive the constraints that introduced them; only `clear` drops them.
    std::unordered_map<std::uint64_t, VariableEntry> variables;
    // The constraint behind each edit variable, which is also held in `constraints`.
    std::unordered_map<std::uint64_t, Constraint> edits;
    std::map<Symbol, Row> rows;
    // For each column, the basics whose rows may hold it: entries are added as rows gain cells and are
    // dropped lazily once found stale, so every lookup checks the row itself.
    std::unordered_map<std::uint64_t, std::unordered_set<std::uint64_t>> columns;
    ObjectiveRow objective;
    // Set only during phase one; `substitute` must then update it along with the real objective.
    std::optional<ObjectiveRow> artificial;
    // Basics whose constant fell below zero. Entries may be out of date by the time they are read,
    // so `dualOptimize` checks each one again.
    std::vector<Symbol> infeasible;
    // Not reset by `clear`, so an id is never handed out twice by one solver.
    std::uint64_t nextSymbolId = 1;

    Symbol makeSymbol(Symbol::Kind kind) { return Symbol{nextSymbolId++, kind}; }

    void indexRow(Symbol basic, const Row& row) {
        for (const auto& [symbol, coefficient] : row.cells()) columns[symbol.id].insert(basic.id);
    }

    void insertRow(Symbol basic, Row row) {
        // Must come before the move, which empties the row.
        indexRow(basic, row);
        rows.insert_or_assign(basic, std::move(row));
    }

    Row takeRow(Symbol basic) {
        // The symbol must be basic, as an empty node has no mapped row. Index entries for the row
        // stay behind until `rowsWith` finds them stale.
        auto node = rows.extract(basic);
        return std::move(node.mapped());
    }

    // The basics whose rows hold `column`, in symbol order.
    std::vector<Symbol> rowsWith(Symbol column) {
        std::vector<Symbol> found;
        const auto entry = columns.find(column.id);
        if (entry == columns.end()) return found;
        for (auto it = entry->second.begin(); it != entry->second.end();) {
            // The key carries only the id, so the order of symbols must not depend on the kind.
            // The full symbol is taken from the row that is found.
            const auto row = rows.find(Symbol{*it, Symbol::Kind::invalid});
            if (row == rows.end() || row->second.coefficientFor(column) == 0) {
                it = entry->second.erase(it);
            } else {
                found.push_back(row->first);
                ++it;
            }
        }
        if (entry->second.empty()) columns.erase(entry);
        // The set has no fixed order; sorting makes the choice between tied rows, and so the
        // pivots, repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }

    Symbol symbolFor(const Variable& variable) {
        auto [position, inserted] = variables.try_emplace(variable.id(), VariableEntry{variable, {}});
        // Variables get external symbols, which may take negative values, unlike slacks and
        // errors.
        if (inserted) position->second.symbol = makeSymbol(Symbol::Kind::external);
        return position->second.symbol;
    }

    static SymbolicWeight weightOf(Priority priority) { return SymbolicWeight::at(priority, 1.0); }

    // The constraint as a row over the current parametric columns, with its slack, error or dummy
    // columns; error columns join the objective.
    Row makeRow(const Constraint& constraint, Record& record) {
        const Expression& expression = constraint.expression();
        Row row(expression.constant());
        for (const auto& term : expression.terms()) {
            if (nearZero(term.coefficient)) continue;
            const Symbol symbol = symbolFor(term.variable);
            // A basic variable is replaced by its row, since a basic symbol must not appear as a
            // column.
            if (const auto basic = rows.find(symbol); basic != rows.end()) {
                row.insert(basic->second, term.coefficient);
            } else {
                row.insert(symbol, term.coefficient);
            }
        }
        const bool required = constraint.isRequired();
        const SymbolicWeight weight = weightOf(constraint.priority());
        switch (constraint.relation()) {
            case Relation::lessOrEqual:
            case Relation::greaterOrEqual: {
                // expr <= 0 is expr + slack = 0; expr >= 0 is expr − slack = 0. The error takes up what
                // a non-required inequality fails by.
                const double sign = constraint.relation() == Relation::lessOrEqual ? 1.0 : -1.0;
                // For x − 100 <= 0 the row is x − 100 + s = 0, or x − 100 + s − e = 0 when not
                // required. At x = 120 the slack is 0 and the error is 20.
                record.marker = makeSymbol(Symbol::Kind::slack);
                record.markerSign = sign;
                row.insert(record.marker, sign);
                if (!required) {
                    record.other = makeSymbol(Symbol::Kind::error);
                    row.insert(record.other, -sign);
                    objective.insert(record.other, weight);
                }
                break;
            }
            case Relation::equal:
                if (required) {
                    // Neither simplex loop lets a dummy enter, so it stays at zero and serves only
                    // to trace the constraint's effect through the tableau.
                    record.marker = makeSymbol(Symbol::Kind::dummy);
                    record.markerSign = 1;
                    row.insert(record.marker, 1.0);
                } else {
                    // expr = errorPlus − errorMinus, both minimised.
                    record.marker = makeSymbol(Symbol::Kind::error);
                    record.other = makeSymbol(Symbol::Kind::error);
                    // The row is expr − marker + other = 0: for x − 50 at x = 70 the marker is 20
                    // and the other error 0.
                    record.markerSign = -1;
                    row.insert(record.marker, -1.0);
                    row.insert(record.other, 1.0);
                    objective.insert(record.marker, weight);
                    objective.insert(record.other, weight);
                }
                break;
        }
        // The row equals zero, so its sign is free. A constant of at least zero is what
        // `chooseSubject` and phase one rely on to start feasible.
        if (row.constant() < 0) row.reverseSign();
        return row;
    }

    // A column the new row can be solved for while the tableau stays feasible, if there is one.
    static Symbol chooseSubject(const Row& row, const Record& record) {
        for (const auto& [symbol, coefficient] : row.cells()) {
            // An external symbol has no sign restriction, so it can be solved for whatever its
            // coefficient.
            if (symbol.kind == Symbol::Kind::external) return symbol;
        }
        for (const Symbol candidate : {record.marker, record.other}) {
            const bool pivotable = candidate.kind == Symbol::Kind::slack || candidate.kind == Symbol::Kind::error;
            // A restricted symbol must come out non-negative, which needs a negative coefficient:
            // 0 = 30 − s gives s = 30, while 0 = 30 + s would give −30.
            if (pivotable && row.coefficientFor(candidate) < 0) return candidate;
        }
        // The invalid symbol tells `add` to test for a row of dummies or go to phase one.
        return {};
    }

    static bool onlyDummies(const Row& row) {
        for (const auto& [symbol, coefficient] : row.cells()) {
            if (symbol.kind != Symbol::Kind::dummy) return false;
        }
        return true;
    }

    // Replaces a symbol throughout the tableau just before it becomes basic or is dropped. The
    // given row must not be in `rows` at that time.
    void substitute(Symbol symbol, const Row& row) {
        std::vector<Symbol> added;
        // `rowsWith` returns a copy, so the index can be changed inside the loop.
        for (const Symbol basic : rowsWith(symbol)) {
            Row& other = rows.find(basic)->second;
            added.clear();
            other.substitute(symbol, row, &added);
            // Without this the row would be missed by later lookups of the columns it has just
            // gained.
            for (const Symbol column : added) columns[column.id].insert(basic.id);
            // A primal pivot keeps these constants non-negative up to rounding; the check matters
            // most while the dual simplex is repairing rows.
            if (basic.isRestricted() && other.constant() < 0) infeasible.push_back(basic);
        }
        columns.erase(symbol.id);
        objective.substitute(symbol, row);
        if (artificial) artificial->substitute(symbol, row);
    }

    void pivot(Symbol leaving, Symbol entering) {
        // The row is taken out first so that the substitution cannot rewrite it with itself, and
        // goes back under its new basic symbol once the other rows are done.
        Row row = takeRow(leaving);
        row.solveFor(leaving, entering);
        substitute(entering, row);
        insertRow(entering, std::move(row));
    }

    // Primal simplex: pivots until no column can lower the objective.
    Result optimize(const ObjectiveRow& target) {
        // `target` is the live objective or the artificial one, and each pivot rewrites it through
        // `substitute`, so its cells are read afresh every round.
        for (int pivots = 0; pivots < maximumPivots; ++pivots) {
            Symbol entering;
            for (const auto& [symbol, weight] : target.cells()) {
                // Takes the first column with a negative weight in symbol order. Together with the
                // first of tied rows below, this is Bland's rule, which prevents cycling.
                if (symbol.kind != Symbol::Kind::dummy && weight.isNegative()) {
                    entering = symbol;
                    break;
                }
            }
            if (!entering.isValid()) return {};
            Symbol leaving;
            double smallestRatio = std::numeric_limits<double>::infinity();
            for (const Symbol basic : rowsWith(entering)) {
                // An external basic may go below zero, so it does not limit the entering column.
                if (!basic.isRestricted()) continue;
                const Row& row = rows.find(basic)->second;
                const double coefficient = row.coefficientFor(entering);
                // Such a row does not shrink as the entering column grows, so it sets no limit
                // either.
                if (coefficient >= 0) continue;
                // How far the entering column can grow before this row reaches zero: 10 − 2x
                // allows 5 and 12 − 4x allows 3, so the second row leaves.
                const double ratio = -row.constant() / coefficient;
                if (ratio < smallestRatio) {
                    smallestRatio = ratio;
                    leaving = basic;
                }
            }
            if (!leaving.isValid()) {
                return failure(SolverError::Kind::internalFailure, "the objective is unbounded");
            }
            pivot(leaving, entering);
        }
        return failure(SolverError::Kind::internalFailure, "the simplex did not converge");
    }

    // Dual simplex: restores feasibility after constants changed, keeping the objective optimal.
    Result dualOptimize() {
        int pivots = 0;
        while (!infeasible.empty()) {
            const Symbol leaving = infeasible.back();
            infeasible.pop_back();
            const auto found = rows.find(leaving);
            // An earlier pivot may have repaired the row or taken it out of the basis; a negative
            // constant within the tolerance is accepted as zero.
            if (found == rows.end() || nearZero(found->second.constant()) || found->second.constant() >= 0) {
                continue;
            }
            Symbol entering;
            std::optional<SymbolicWeight> smallestRatio;
            for (const auto& [symbol, coefficient] : found->second.cells()) {
                // Only a positive coefficient can lift the negative constant back to zero.
                if (coefficient <= 0 || symbol.kind == Symbol::Kind::dummy) continue;
                // The smallest ratio keeps every weight non-negative. With row −6 + 2x + 3y and
                // weights 4 and 9, the ratios are 2 and 3, so x enters at 3 and the weight of y
                // becomes 9 − 4 × 1.5 = 3.
                SymbolicWeight ratio = objective.coefficientFor(symbol).scaled(1.0 / coefficient);
                if (!smallestRatio || ratio < *smallestRatio) {
                    smallestRatio = std::move(ratio);
                    entering = symbol;
                }
            }
            if (!entering.isValid() || ++pivots > maximumPivots) {
                // Emptied so that the next run does not start from this one's leftovers. Rows may
                // still be negative here, and the caller has to find them again.
                infeasible.clear();
                return failure(SolverError::Kind::internalFailure, "the dual simplex found no pivot");
            }
            pivot(leaving, entering);
        }
        return {};
    }

    // Phase one for a row with no usable subject: minimise an artificial column equal to the row.
    // Returns whether the row could be satisfied; if not, the tableau is as it was.
    std::expected<bool, SolverError> addWithArtificialVariable(const Row& row) {
        const Symbol artificialSymbol = makeSymbol(Symbol::Kind::slack);
        // The artificial symbol is basic and equal to the row, so it starts at the row's
        // non-negative constant; pushing it down to zero makes the constraint hold.
        insertRow(artificialSymbol, row);
        artificial.emplace();
        artificial->insert(row, SymbolicWeight::at(artificialLevel, 1.0));
        const Result optimized = optimize(*artificial);
        // Must be read before the artificial objective is reset.
        const bool satisfied = artificial->constant().isZero();
        artificial.reset();
        if (!optimized) {
            rows.erase(artificialSymbol);
            removeColumn(artificialSymbol);
            return std::unexpected(optimized.error());
        }

        if (rows.contains(artificialSymbol)) {
            Row basicRow = takeRow(artificialSymbol);
            // The artificial symbol is still basic, so no other row holds it, and dropping its row
            // removes the new constraint's demand.
            if (!satisfied) return false;
            // A row with no cells left reads zero equals zero, so there is nothing to pivot.
            if (basicRow.cells().empty()) return true;
            // The artificial symbol is basic at zero. Solving its row for another symbol moves it
            // out without changing the solution.
            const Symbol entering = pivotableSymbol(basicRow);
            basicRow.solveFor(artificialSymbol, entering);
            substitute(entering, basicRow);
            insertRow(entering, std::move(basicRow));
        }
        // By now the artificial symbol is a column at zero, so its cells can go without changing a
        // value.
        removeColumn(artificialSymbol);
        return satisfied;
    }

    static Symbol pivotableSymbol(const Row& row) {
        Symbol fallback;
        for (const auto& [symbol, coefficient] : row.cells()) {
            // Slacks and errors are preferred. The row's constant is zero here, so the entering
            // symbol starts at zero whatever the sign of its coefficient.
            if (symbol.kind == Symbol::Kind::slack || symbol.kind == Symbol::Kind::error) return symbol;
            if (!fallback.isValid()) fallback = symbol;
        }
        return fallback;
    }

    void removeColumn(Symbol symbol) {
        // Dropping the cells amounts to fixing the symbol at zero, so it must not be basic.
        for (const Symbol basic : rowsWith(symbol)) rows.find(basic)->second.remove(symbol);
        columns.erase(symbol.id);
        objective.remove(symbol);
    }

    // The row to pivot a constraint's marker into before the row is dropped: the one whose restriction
    // binds first, so the rest stays feasible.
    std::optional<Symbol> markerLeavingRow(Symbol marker) {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        double firstRatio = infinity;
        double secondRatio = infinity;
        std::optional<Symbol> first, second, third;
        for (const Symbol basic : rowsWith(marker)) {
            const Row& row = rows.find(basic)->second;
            const double coefficient = row.coefficientFor(marker);
            // Rows of external symbols are the last resort, since they carry no restriction that
            // the pivot has to respect.
            if (basic.kind == Symbol::Kind::external) {
                if (!third) third = basic;
            } else if (coefficient < 0) {
                // Rows that shrink as the marker grows come first, and the smallest ratio binds: 8
                // − 2m gives 4 and 9 − 3m gives 3, so the second is taken.
                const double ratio = -row.constant() / coefficient;
                if (ratio < firstRatio) {
                    firstRatio = ratio;
                    first = basic;
                }
            } else {
                // `rowsWith` leaves out rows whose coefficient is zero, so this division is
                // defined.
                const double ratio = row.constant() / coefficient;
                if (ratio < secondRatio) {
                    secondRatio = ratio;
                    second = basic;
                }
            }
        }
        if (first) return first;
        if (second) return second;
        return third;
    }

    // Takes back the weight that `makeRow` added. It must run before the error's row changes or
    // goes.
    void removeErrorFromObjective(Symbol symbol, Priority priority) {
        if (symbol.kind != Symbol::Kind::error) return;
        const SymbolicWeight weight = weightOf(priority).scaled(-1.0);
        if (const auto found = rows.find(symbol); found != rows.end()) {
            // A basic error was substituted out of the objective, so its weight is spread over its
            // row's columns and has to be subtracted there.
            objective.insert(found->second, weight);
        } else {
            objective.insert(symbol, weight);
        }
    }

    static bool isFinite(const Expression& expression) {
        if (!std::isfinite(expression.constant())) return false;
        return std::all_of(expression.terms().begin(), expression.terms().end(),
                           [](const Expression::Term& term) { return std::isfinite(term.coefficient); });
    }

    Result add(const Constraint& constraint) {
        // Checked before `makeRow`, because one NaN or infinity would spread to other rows through
        // substitution.
        if (!isFinite(constraint.expression())) {
            return failure(SolverError::Kind::invalidValue, "constraint with a value that is not finite: " +
                                                                constraint.description());
        }
        if (constraints.contains(constraint.identity())) {
            return failure(SolverError::Kind::duplicateConstraint,
                           "constraint already added: " + constraint.description());
        }
        Record record{constraint, {}, {}, 1};
        Row row = makeRow(constraint, record);
        Symbol subject = chooseSubject(row, record);
        if (!subject.isValid() && onlyDummies(row)) {
            // Dummies are zero, so the row claims that its constant is zero. After a required x =
            // 10, a required x = 12 leaves the constant 2 and is refused.
            if (!nearZero(row.constant())) {
                return failure(SolverError::Kind::unsatisfiableConstraint,
                               "unsatisfiable constraint: " + constraint.description());
            }
            // Redundant: it follows from the required equalities already held.
            subject = record.marker;
        }
        if (subject.isValid()) {
            row.solveFor(subject);
            // The subject may already be a column elsewhere, so it is replaced there before its
            // own row goes in.
            substitute(subject, row);
            insertRow(subject, std::move(row));
        } else {
            // Only required constraints come here. A row with errors has two new columns of
            // opposite sign, so one of them can always be the subject.
            const auto added = VT_TRY(addWithArtificialVariable(row));
            if (!added) {
                // Phase one moved the basis; find the optimum of the unchanged system again.
                if (const auto optimized = optimize(objective); !optimized) return optimized;
                return failure(SolverError::Kind::unsatisfiableConstraint,
                               "unsatisfiable constraint: " + constraint.description());
            }
        }
        // Recorded only once the row is in the tableau, so a refused constraint leaves no entry.
        constraints.emplace(constraint.identity(), std::move(record));
        return optimize(objective);
    }

    Result remove(const Constraint& constraint) {
        // The extracted node owns the record, which keeps `record` valid for the rest of the
        // function.
        auto node = constraints.extract(constraint.identity());
        if (node.empty()) {
            return failure(SolverError::Kind::unknownConstraint, "unknown constraint: " + constraint.description());
        }
        const Record& record = node.mapped();
        removeErrorFromObjective(record.marker, constraint.priority());
        removeErrorFromObjective(record.other, constraint.priority());
        // A basic marker occurs in no other row, so erasing its row is enough.
        if (!rows.erase(record.marker)) {
            if (const auto leaving = markerLeavingRow(record.marker)) {
                // Otherwise the marker is first made basic. Its row is substituted into the others
                // but never inserted, and the constraint's effect leaves with it.
                Row row = takeRow(*leaving);
                row.solveFor(*leaving, record.marker);
                substitute(record.marker, row);
            }
        }
        // Taking weights or a restriction away can open up a better optimum.
        return optimize(objective);
    }

    // Shifts a constraint's constant by `delta` without rebuilding its row.
    Result shiftConstant(const Record& record, double delta) {
        // Only row constants move, not the objective's coefficients, so the tableau stays optimal
        // and needs just the dual simplex. The objective's own constant is not updated, as no
        // pivot reads it.
        shiftRows(record, delta);
        return dualOptimize();
    }

    void shiftRows(const Record& record, double delta) {
        // Adding `delta` to the constraint acts like moving its marker. If x − 100 <= 0 becomes x
        // − 120 <= 0, `delta` and `shift` are −20, and the row s = 100 − x turns into s = 120 − x.
        const double shift = delta / record.markerSign;
        if (const auto found = rows.find(record.marker); found != rows.end()) {
            found->second.addToConstant(-shift);
            if (found->second.constant() < 0) infeasible.push_back(record.marker);
        } else {
            for (const Symbol basic : rowsWith(record.marker)) {
                Row& row = rows.find(basic)->second;
                // With the marker as a column, the same change reaches the rows that hold it: x =
                // 100 − s gains −1 × −20 and becomes x = 120 − s.
                row.addToConstant(row.coefficientFor(record.marker) * shift);
                if (basic.isRestricted() && row.constant() < 0) infeasible.push_back(basic);
            }
        }
    }

    Result updateConstant(const Constraint& constraint, double constant) {
        const auto found = constraints.find(constraint.identity());
        if (found == constraints.end()) {
            return failure(SolverError::Kind::unknownConstraint, "unknown constraint: " + constraint.description());
        }
        if (!std::isfinite(constant)) {
            return failure(SolverError::Kind::invalidValue, "constant that is not finite for: " +
                                                                constraint.description());
        }
        // The shift is measured from the constraint's own constant, so that must still be the one
        // the tableau was built with. Setting it elsewhere first would make this delta wrong.
        const double old = constraint.expression().constant();
        if (old == constant) return {};
        // Errors can absorb whatever a non-required constraint fails by, so a new constant cannot
        // cause a conflict.
        if (!constraint.isRequired()) {
            constraint.setConstant(constant);
            return shiftConstant(found->second, constant - old);
        }
        // A required one moves in place as well, unless it only restates others (its dummy is basic):
        // a row that grew moves the fixed frames below it on every delta. When the rows cannot all
        // be held at the new constant, it goes back, and a rebuild finds out whether it conflicts.
        const Record& record = found->second;
        if (record.marker.kind != Symbol::Kind::dummy || !rows.contains(record.marker)) {
            constraint.setConstant(constant);
            if (shiftConstant(record, constant - old)) return {};
            // The failed dual simplex may have left rows infeasible that do not hold the marker.
            constraint.setConstant(old);
            // Undoes the shift against the current basis; this works although pivots have happened
            // since, because the marker still traces the constraint.
            shiftRows(record, old - constant);
            for (const auto& [basic, row] : rows)
                if (basic.isRestricted() && row.constant() < 0) infeasible.push_back(basic);
            if (const auto back = dualOptimize(); !back) return back;
        }
        ++rebuilt;
        // A required constraint may become unsatisfiable: rebuild it so the conflict is seen.
        if (const auto removed = remove(constraint); !removed) return removed;
        constraint.setConstant(constant);
        if (auto added = add(constraint); !added) {
            // The old constant held before, so the constraint is added back with it; the caller
            // still gets the error for the new one.
            constraint.setConstant(old);
            if (const auto restored = add(constraint); !restored) return restored;
            return added;
        }
        return {};
    }

    void clear() {
        constraints.clear();
        variables.clear();
        edits.clear();
        rows.clear();
        columns.clear();
        objective = ObjectiveRow{};
        artificial.reset();
        infeasible.clear();
    }
};

Solver::Solver() : impl_(std::make_unique<Impl>()) {}
// Defined in this file, where `Impl` is complete, because destroying it needs the full type.
Solver::~Solver() = default;
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;

std::expected<void, SolverError> Solver::addConstraint(const Constraint& constraint) {
    return impl_->add(constraint);
}

std::expected<void, SolverError> Solver::removeConstraint(const Constraint& constraint) {
    return impl_->remove(constraint);
}

bool Solver::hasConstraint(const Constraint& constraint) const {
    return impl_->constraints.contains(constraint.identity());
}

// Each edit variable has a constraint of its own in the same map; subtracting them leaves those
// added by the caller.
std::size_t Solver::constraintCount() const { return impl_->constraints.size() - impl_->edits.size(); }

std::expected<void, SolverError> Solver::updateConstant(const Constraint& constraint, double constant) {
    return impl_->updateConstant(constraint, constant);
}

std::uint64_t Solver::rebuiltConstraintCount() { return rebuilt.load(); }

std::expected<void, SolverError> Solver::addEditVariable(const Variable& variable, Priority priority) {
    if (impl_->edits.contains(variable.id())) {
        return failure(SolverError::Kind::duplicateEditVariable, "edit variable already added: " + variable.name());
    }
    // The priority is clamped before the test, so 5000 is refused as well, while NaN counts as 1.
    if (clampedPriority(priority) >= requiredPriority) {
        return failure(SolverError::Kind::requiredEditVariable, "an edit variable cannot be required: " + variable.name());
    }
    // The edit pulls the variable toward 0 until `suggestValue` is called.
    Constraint constraint(variable, Relation::equal, 0.0, priority);
    // Entered in `edits` only on success, which keeps the subtraction in `constraintCount` right.
    if (auto added = impl_->add(constraint); !added) return added;
    impl_->edits.emplace(variable.id(), std::move(constraint));
    return {};
}

std::expected<void, SolverError> Solver::removeEditVariable(const Variable& variable) {
    const auto found = impl_->edits.find(variable.id());
    if (found == impl_->edits.end()) {
        return failure(SolverError::Kind::unknownEditVariable, "unknown edit variable: " + variable.name());
    }
    // Copied because erasing the entry destroys the constraint it holds.
    const Constraint constraint = found->second;
    impl_->edits.erase(found);
    return impl_->remove(constraint);
}

bool Solver::hasEditVariable(const Variable& variable) const { return impl_->edits.contains(variable.id()); }

std::expected<void, SolverError> Solver::suggestValue(const Variable& variable, double value) {
    const auto found = impl_->edits.find(variable.id());
    if (found == impl_->edits.end()) {
        return failure(SolverError::Kind::unknownEditVariable, "unknown edit variable: " + variable.name());
    }
    // The edit constraint reads variable − value == 0.
    return impl_->updateConstant(found->second, -value);
}

void Solver::updateVariables() {
    // Writes to each variable the solver has met, including those whose constraints are gone.
    for (const auto& [id, entry] : impl_->variables) entry.variable.setValue(valueOf(entry.variable));
}

double Solver::valueOf(const Variable& variable) const {
    const auto entry = impl_->variables.find(variable.id());
    if (entry == impl_->variables.end()) return 0;
    const auto row = impl_->rows.find(entry->second.symbol);
    // Columns count as zero, so a basic variable equals its row's constant and one without a row
    // is 0, the same answer as for an unknown variable.
    return row == impl_->rows.end() ? 0.0 : row->second.constant();
}

// Drops edit variables as well as constraints, so `suggestValue` fails until they are added again.
void Solver::reset() { impl_->clear(); }

}  // namespace Layout
