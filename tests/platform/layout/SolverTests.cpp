/*
 * Checks the constraint solver by the values it leaves in variables, by the errors it returns and,
 * in a random run, against a second solver. The tests build constraints with eq, ge and le, add
 * them through require, call updateVariables() and only then read value(). Constraints below the
 * required priority may be broken, at a cost, while required ones must hold or be refused. A
 * constraint has an identity of its own, so a test that later removes or updates one keeps the
 * object it added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "platform/layout/Solver.hpp"

namespace Layout {
namespace {

using Kind = SolverError::Kind;

// Adds a constraint that must go in.
void require(Solver& solver, const Constraint& constraint) {
    // ASSERT_TRUE returns from this helper only, so after a failure the calling test carries on
    // with the constraint absent. It also needs a function returning void.
    const auto added = solver.addConstraint(constraint);
    ASSERT_TRUE(added) << added.error().message;
}

// Each call makes a new constraint, even for equal arguments, so two calls to eq(x, 10) can both
// be added to one solver. Leaving out the priority makes the constraint required.
Constraint eq(const Expression& lhs, const Expression& rhs, Priority priority = requiredPriority) {
    return Constraint(lhs, Relation::equal, rhs, priority);
}
Constraint ge(const Expression& lhs, const Expression& rhs, Priority priority = requiredPriority) {
    return Constraint(lhs, Relation::greaterOrEqual, rhs, priority);
}
Constraint le(const Expression& lhs, const Expression& rhs, Priority priority = requiredPriority) {
    return Constraint(lhs, Relation::lessOrEqual, rhs, priority);
}

// One horizontal frame: left edge and width, as a view's x and width in the auto-layout engine.
struct Span {
    // The tests declare spans const and still read new values from them after updateVariables(),
    // so a constant Span does not mean constant numbers.
    Variable left;
    Variable width;
    Expression right() const { return left + width; }
    Expression centre() const { return left + width * 0.5; }
};

// A label's intrinsic width held by hugging (at most) and compression resistance (at least).
void addIntrinsicWidth(Solver& solver, const Span& span, double width, Priority hugging, Priority compression) {
    // Together the two inequalities act as a preference for exactly this width, but with a
    // separate price for each direction: growing breaks the first at the hugging priority,
    // shrinking breaks the second at the compression priority.
    require(solver, le(span.width, width, hugging));
    require(solver, ge(span.width, width, compression));
}

TEST(SolverTest, LabelBetweenTwoEdgesKeepsItsWidthOrIsCompressed) {
    struct Case {
        double intrinsic;
        double expectedWidth;
    };
    // The row leaves 284 - 16 = 268 for the label, so the widths lie below, exactly at and above
    // that limit. At 400 the required right edge beats compression resistance and cuts the width
    // to 268.
    for (const auto& [intrinsic, expectedWidth] : {Case{100, 100}, Case{268, 268}, Case{400, 268}}) {
        Solver solver;
        const Span label;
        require(solver, eq(label.left, 16));
        require(solver, le(label.right(), 300 - 16));
        addIntrinsicWidth(solver, label, intrinsic, defaultLowPriority, defaultHighPriority);
        solver.updateVariables();
        EXPECT_DOUBLE_EQ(label.left.value(), 16) << intrinsic;
        EXPECT_NEAR(label.width.value(), expectedWidth, 1e-9) << intrinsic;
    }
}

TEST(SolverTest, LowerHuggingStretchesAndLowerCompressionResistanceShrinks) {
    // Two labels in a 300 point row with 8 points between them, pinned to both edges.
    struct Case {
        double firstIntrinsic, secondIntrinsic;
        Priority firstHugging, secondHugging;
        Priority firstCompression, secondCompression;
        double firstWidth, secondWidth;
    };
    // The gap leaves 300 - 8 = 292 for both widths. The label whose priority is higher keeps its
    // intrinsic width and the other takes the rest: 292 - 50 = 242, 292 - 60 = 232, 292 - 200 =
    // 92.
    const Case cases[] = {
        {50, 60, 251, 250, 750, 750, 50, 242},    // the second hugs less: it stretches
        {50, 60, 250, 251, 750, 750, 232, 60},    // the first hugs less
        {200, 200, 250, 250, 750, 749, 200, 92},  // the second resists less: it shrinks
        {200, 200, 250, 250, 749, 750, 92, 200},
    };
    for (const auto& c : cases) {
        Solver solver;
        const Span first, second;
        require(solver, eq(first.left, 0));
        require(solver, eq(second.left, first.right() + 8));
        require(solver, eq(second.right(), 300));
        addIntrinsicWidth(solver, first, c.firstIntrinsic, c.firstHugging, c.firstCompression);
        addIntrinsicWidth(solver, second, c.secondIntrinsic, c.secondHugging, c.secondCompression);
        solver.updateVariables();
        EXPECT_NEAR(first.width.value(), c.firstWidth, 1e-9);
        EXPECT_NEAR(second.width.value(), c.secondWidth, 1e-9);
        EXPECT_NEAR(second.left.value(), c.firstWidth + 8, 1e-9);
    }
}

TEST(SolverTest, CentringAspectRatioAndEqualWidthChain) {
    Solver solver;
    const Span container;
    require(solver, eq(container.left, 0));
    require(solver, eq(container.width, 393));

    // A square-ish card: centred, 0.75 of the container wide, height half its width.
    const Span card;
    const Variable cardHeight("cardHeight");
    require(solver, eq(card.centre(), container.centre()));
    require(solver, eq(card.width, container.width * 0.75));
    require(solver, eq(cardHeight, card.width * 0.5));

    // Four equal items across the container, 10 apart, with 16 inset on both sides.
    std::vector<Span> items(4);
    require(solver, eq(items.front().left, container.left + 16));
    require(solver, eq(items.back().right(), container.right() - 16));
    // Two edge equations and two for each of three steps make eight, just enough to fix eight
    // unknowns. The sum is 16 + 4w + 30 + 16 = 393, so w = 82.75.
    for (std::size_t i = 1; i < items.size(); ++i) {
        require(solver, eq(items[i].left, items[i - 1].right() + 10));
        require(solver, eq(items[i].width, items[0].width));
    }
    solver.updateVariables();

    EXPECT_NEAR(card.width.value(), 294.75, 1e-9);
    EXPECT_NEAR(card.left.value(), (393 - 294.75) / 2, 1e-9);
    EXPECT_NEAR(cardHeight.value(), 147.375, 1e-9);
    const double itemWidth = (393 - 32 - 30) / 4.0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_NEAR(items[i].width.value(), itemWidth, 1e-9);
        EXPECT_NEAR(items[i].left.value(), 16 + i * (itemWidth + 10), 1e-9);
    }
}

TEST(SolverTest, HigherPriorityOutweighsAnyNumberOfLowerOnes) {
    Solver solver;
    const Variable x("x");
    std::vector<Constraint> crowd;
    // At x = 100 these add up to an error of 500 * 100 = 50000, against 100 for the single
    // constraint at 750 if x stayed at 0. The single one must still win, so priorities have to act
    // as strict levels and not as weights that can be summed past each other.
    for (int i = 0; i < 500; ++i) crowd.push_back(eq(x, 0, 749));
    for (const auto& constraint : crowd) require(solver, constraint);
    require(solver, eq(x, 100, 750));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 100, 1e-9);

    // Within one priority the errors add up: the larger group wins.
    const Variable y("y");
    // Between 10 and 20 the total error is (y - 10) + 2 * (20 - y) = 30 - y, which is smallest at
    // y = 20. There is no averaging: the error is linear, not squared.
    require(solver, eq(y, 10, 500));
    require(solver, eq(y, 20, 500));
    require(solver, eq(y, 20, 500));
    solver.updateVariables();
    EXPECT_NEAR(y.value(), 20, 1e-9);
}

TEST(SolverTest, InequalitiesLimitAWeakPreference) {
    Solver solver;
    const Variable width("width");
    // The preference cannot be met, so the width stops at the nearest allowed value, 320.
    require(solver, eq(width, 500, 250));
    require(solver, le(width, 320));
    require(solver, ge(width, 44));
    solver.updateVariables();
    EXPECT_NEAR(width.value(), 320, 1e-9);

    // Priority 300 outranks the 500 wanted at 250, so the pull turns downwards and the lower bound
    // of 44 stops it. The constraint is kept in a variable because removal needs this same object.
    const Constraint narrow = eq(width, 10, 300);
    require(solver, narrow);
    solver.updateVariables();
    EXPECT_NEAR(width.value(), 44, 1e-9);

    ASSERT_TRUE(solver.removeConstraint(narrow));
    solver.updateVariables();
    EXPECT_NEAR(width.value(), 320, 1e-9);
}

TEST(SolverTest, RemovingConstraintsRestoresTheEarlierSolution) {
    Solver solver;
    const Span container, child;
    require(solver, eq(container.left, 0));
    require(solver, eq(container.width, 400));
    require(solver, ge(child.left, container.left + 20));
    require(solver, le(child.right(), container.right() - 20));
    require(solver, eq(child.width, 100, 500));
    require(solver, eq(child.centre(), container.centre(), 400));
    solver.updateVariables();
    // Copied out as plain numbers, since later updates overwrite the variables. Centre 200 and
    // width 100 give left 150, and because both preferences can hold at once the solution is
    // unique and can be expected back exactly.
    const double left = child.left.value(), width = child.width.value();
    EXPECT_NEAR(left, 150, 1e-9);
    EXPECT_NEAR(width, 100, 1e-9);

    // The required limits are now left >= 20 and right <= 250, so the width can reach at most 230.
    // The wish for 250 at priority 999 takes all of that, which forces left to 20; the wishes for
    // left 5 and width 300 stay unmet.
    const std::vector<Constraint> extra = {
        eq(child.width, 300, 800),
        eq(child.left, 5, 900),
        le(child.right(), 250),
        ge(child.width, 250, 999),
    };
    for (const auto& constraint : extra) require(solver, constraint);
    solver.updateVariables();
    EXPECT_NEAR(child.left.value(), 20, 1e-9);
    EXPECT_NEAR(child.width.value(), 230, 1e-9);

    // Remove in an order unlike the adding order.
    for (const std::size_t i : {2u, 0u, 3u, 1u}) ASSERT_TRUE(solver.removeConstraint(extra[i]));
    solver.updateVariables();
    EXPECT_NEAR(child.left.value(), left, 1e-9);
    EXPECT_NEAR(child.width.value(), width, 1e-9);
}

TEST(SolverTest, UnsatisfiableRequiredConstraintsAreRefusedAndChangeNothing) {
    Solver solver;
    const Variable a("a"), b("b");
    // With a + b = 10 and a >= 8, b can be at most 2. The preference a = 9 then settles b at 1.
    require(solver, eq(a + b, 10));
    require(solver, ge(a, 8));
    require(solver, eq(a, 9, 100));
    solver.updateVariables();
    ASSERT_NEAR(a.value(), 9, 1e-9);

    // Each entry contradicts the required pair by itself: a = 2 is below 8, a + b cannot be both
    // 10 and at most 9, and the last one amounts to a + b = 15.
    const std::vector<Constraint> conflicting = {
        ge(b, 5),          // needs a <= 5
        eq(a, 2),
        le(a + b, 9),
        eq(a * 2 + b * 2, 30),
    };
    // All four go to the same solver in turn, so a refusal that left anything behind would show in
    // the later attempts or in the values read after the loop.
    for (const auto& constraint : conflicting) {
        const auto added = solver.addConstraint(constraint);
        ASSERT_FALSE(added) << constraint.description();
        EXPECT_EQ(added.error().kind, Kind::unsatisfiableConstraint);
        EXPECT_NE(added.error().message.find("unsatisfiable"), std::string::npos);
        EXPECT_FALSE(solver.hasConstraint(constraint));
    }
    solver.updateVariables();
    EXPECT_NEAR(a.value(), 9, 1e-9);
    EXPECT_NEAR(b.value(), 1, 1e-9);
    // The same relation below required is only a preference, and loses to the required ones.
    require(solver, ge(b, 5, 999));
    // Priority 999 outranks a = 9 at 100, so b rises as far as the required constraints let it, to
    // 2, and a drops to 8. The remaining shortfall of 3 is accepted.
    solver.updateVariables();
    EXPECT_NEAR(a.value(), 8, 1e-9);
    EXPECT_NEAR(b.value(), 2, 1e-9);
}

TEST(SolverTest, DuplicateRedundantAndUnknownConstraints) {
    Solver solver;
    const Variable x("x"), y("y");
    const Constraint first = eq(x, 10);
    require(solver, first);
    // A duplicate is judged by identity: adding the same object again is refused, while an equal
    // relation in a new object is accepted below.
    const auto again = solver.addConstraint(first);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().kind, Kind::duplicateConstraint);

    // The same relation as a second constraint is redundant, and so is one implied by two others.
    const Constraint second = eq(x, 10);
    require(solver, second);
    require(solver, eq(y, x + 5));
    const Constraint implied = eq(y - x, 5);
    require(solver, implied);
    // Counts first, second, the link between y and x, and implied; the refused second attempt adds
    // nothing.
    EXPECT_EQ(solver.constraintCount(), 4u);

    // Removing redundant constraints must not loosen what the remaining ones still fix. Here
    // second keeps x at 10 and y = x + 5 keeps y at 15, against the weak wish for 40.
    ASSERT_TRUE(solver.removeConstraint(first));
    ASSERT_TRUE(solver.removeConstraint(implied));
    require(solver, eq(x, 40, 10));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 10, 1e-9);  // still held by the second copy
    EXPECT_NEAR(y.value(), 15, 1e-9);

    const auto unknown = solver.removeConstraint(first);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().kind, Kind::unknownConstraint);

    // With the last required hold on x gone, the wish at priority 10 decides, and y follows to 45.
    ASSERT_TRUE(solver.removeConstraint(second));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 40, 1e-9);
    EXPECT_NEAR(y.value(), 45, 1e-9);
}

TEST(SolverTest, EditVariablesFollowSuggestionsWithinBounds) {
    Solver solver;
    const Span panel;
    require(solver, eq(panel.left, 0));
    require(solver, le(panel.width, 300));
    require(solver, ge(panel.width, 50));
    require(solver, eq(panel.width, 120, 100));

    // An edit behaves like a preference whose target can be moved. At 500 it outranks the
    // preferred width of 120 at 100, but not the required range from 50 to 300, so 400 ends at 300
    // and 10 at 50.
    ASSERT_TRUE(solver.addEditVariable(panel.width, 500));
    for (const auto& [suggested, expected] : std::vector<std::pair<double, double>>{
             {200, 200}, {400, 300}, {10, 50}, {75.5, 75.5}}) {
        ASSERT_TRUE(solver.suggestValue(panel.width, suggested));
        solver.updateVariables();
        EXPECT_NEAR(panel.width.value(), expected, 1e-9) << suggested;
    }
    EXPECT_EQ(solver.addEditVariable(panel.width, 500).error().kind, Kind::duplicateEditVariable);
    // An edit variable may not be required, since a suggestion outside the bounds would then have
    // no solution. The following call fails because left never became an edit variable.
    EXPECT_EQ(solver.addEditVariable(panel.left, requiredPriority).error().kind, Kind::requiredEditVariable);
    EXPECT_EQ(solver.suggestValue(panel.left, 1).error().kind, Kind::unknownEditVariable);

    ASSERT_TRUE(solver.removeEditVariable(panel.width));
    EXPECT_FALSE(solver.hasEditVariable(panel.width));
    // Without the edit the width returns to its preferred 120 and does not stay at the last
    // suggestion, 75.5.
    solver.updateVariables();
    EXPECT_NEAR(panel.width.value(), 120, 1e-9);
    EXPECT_EQ(solver.removeEditVariable(panel.width).error().kind, Kind::unknownEditVariable);
}

TEST(SolverTest, UpdatingAConstantResolvesInPlace) {
    Solver solver;
    const Span view;
    const Constraint leading = eq(view.left, 20);               // constant −20
    const Constraint preferredWidth = eq(view.width, 100, 600);  // constant −100
    require(solver, leading);
    require(solver, preferredWidth);
    require(solver, le(view.right(), 300));
    // The later refusal depends on this: without it, left at 400 could be met by a width of -100.
    require(solver, ge(view.width, 0));

    // The constant belongs to the left side of "expression = 0", so a width of 250 is written as
    // -250. Moving left to 40 still fits, as 40 + 250 = 290.
    ASSERT_TRUE(solver.updateConstant(preferredWidth, -250));
    ASSERT_TRUE(solver.updateConstant(leading, -40));
    solver.updateVariables();
    EXPECT_NEAR(view.left.value(), 40, 1e-9);
    EXPECT_NEAR(view.width.value(), 250, 1e-9);

    ASSERT_TRUE(solver.updateConstant(leading, -100));  // the width gives way
    solver.updateVariables();
    EXPECT_NEAR(view.width.value(), 200, 1e-9);

    const auto refused = solver.updateConstant(leading, -400);  // left 400 breaks right <= 300
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, Kind::unsatisfiableConstraint);
    // A refused update must leave the caller's constraint at its old constant as well as the
    // solver's solution, or the two would disagree.
    EXPECT_DOUBLE_EQ(leading.expression().constant(), -100);
    EXPECT_TRUE(solver.hasConstraint(leading));
    solver.updateVariables();
    EXPECT_NEAR(view.left.value(), 100, 1e-9);
    // This builds a new constraint that was never added, so it is unknown although left is already
    // constrained.
    EXPECT_EQ(solver.updateConstant(eq(view.left, 1), 0).error().kind, Kind::unknownConstraint);
}

TEST(SolverTest, ValuesThatAreNotFiniteAreRefused) {
    Solver solver;
    const Variable x("x");
    const Constraint held = eq(x, 10, 500);
    require(solver, held);
    // The bad number sits in a constant, then a coefficient, then the constant of a mere
    // preference, so the check cannot be limited to required constraints.
    for (const Constraint& bad : {eq(x, NAN), le(x * INFINITY, 3), ge(x, -INFINITY, 10)}) {
        const auto added = solver.addConstraint(bad);
        ASSERT_FALSE(added);
        EXPECT_EQ(added.error().kind, Kind::invalidValue);
    }
    EXPECT_EQ(solver.updateConstant(held, NAN).error().kind, Kind::invalidValue);
    // No suggestion is accepted after this and x has not been updated yet, so the edit stands at
    // its starting value of 0. At 800 it outranks the held 10 at 500 until it is removed.
    ASSERT_TRUE(solver.addEditVariable(x, 800));
    EXPECT_EQ(solver.suggestValue(x, INFINITY).error().kind, Kind::invalidValue);
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 0, 1e-9);  // the edit holds it at its last good suggestion
    ASSERT_TRUE(solver.removeEditVariable(x));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 10, 1e-9);
}

TEST(SolverTest, PrioritiesOutsideTheRangeAreClamped) {
    EXPECT_DOUBLE_EQ(eq(Variable(), 0, 5000).priority(), requiredPriority);
    EXPECT_DOUBLE_EQ(eq(Variable(), 0, 0).priority(), 1);
    // NaN fails every ordered comparison, so a plain clamp would pass it through; it has to end up
    // as the lowest priority.
    EXPECT_DOUBLE_EQ(eq(Variable(), 0, std::nan("")).priority(), 1);
    EXPECT_TRUE(eq(Variable(), 0, 1000).isRequired());
    EXPECT_FALSE(eq(Variable(), 0, 999.5).isRequired());
}

// The amount by which values break a constraint.
double violation(const Constraint& constraint, const std::map<std::uint64_t, double>& values) {
    double value = constraint.expression().constant();
    for (const auto& term : constraint.expression().terms()) value += term.coefficient * values.at(term.variable.id());
    switch (constraint.relation()) {
        case Relation::equal: return std::fabs(value);
        case Relation::lessOrEqual: return std::max(0.0, value);
        case Relation::greaterOrEqual: return std::max(0.0, -value);
    }
    return 0;
}

// Random adds and removes must leave the solver as optimal as a solver built afresh from the constraints
// that remain: the same error at every priority level, and every required constraint held.
TEST(SolverTest, IncrementalChangesMatchASolverBuiltAfresh) {
    // The fixed seed repeats the run on one toolchain. The distribution's results and the order in
    // which arguments are drawn are left open by the standard, so another toolchain may see a
    // different sequence.
    std::mt19937 random(7);
    const auto uniform = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<Variable> variables(8);
    std::vector<Constraint> held;
    Solver incremental;
    for (const auto& variable : variables) {
        for (const Constraint& bound : {ge(variable, 0), le(variable, 1000)}) {
            require(incremental, bound);
            held.push_back(bound);
        }
    }
    // The first 16 entries are the bounds. Later steps pick only indices from here on, so every
    // variable stays within 0 to 1000 throughout.
    const std::size_t boundCount = held.size();
    const Priority priorities[] = {1000, 900, 750, 500, 250, 10};
    // Differs from every priority in the list, so the edit's error gets an entry of its own in the
    // maps below.
    const Priority editPriority = 600;
    ASSERT_TRUE(incremental.addEditVariable(variables[0], editPriority));
    // Must match the value an edit starts with, because the fresh solver is given this number even
    // if nothing has been suggested yet.
    double suggestion = 0;

    for (int step = 0; step < 400; ++step) {
        // Actions 3 to 5 add a constraint, and so do 1 and 2 while too few removable ones are
        // held. The set therefore tends to grow.
        const int action = uniform(0, 5);
        if (action == 0) {
            suggestion = uniform(-100, 1100);
            ASSERT_TRUE(incremental.suggestValue(variables[0], suggestion));
        } else if (action == 1 && held.size() > boundCount) {
            const auto index = static_cast<std::size_t>(uniform(static_cast<int>(boundCount), static_cast<int>(held.size()) - 1));
            const double old = held[index].expression().constant();
            // The range mirrors the constants made when adding: a right side from -50 to 500 moves
            // to the left as -500 to 50. An accepted update must show in the held copy too, since
            // the fresh solver is built from it.
            const auto updated = incremental.updateConstant(held[index], uniform(-500, 50));
            if (!updated) {
                ASSERT_EQ(updated.error().kind, Kind::unsatisfiableConstraint);
                ASSERT_DOUBLE_EQ(held[index].expression().constant(), old);
            }
        } else if (action == 2 && held.size() > boundCount + 4) {
            const auto index = static_cast<std::size_t>(uniform(static_cast<int>(boundCount), static_cast<int>(held.size()) - 1));
            ASSERT_TRUE(incremental.removeConstraint(held[index]));
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            const Variable& a = variables[static_cast<std::size_t>(uniform(0, 7))];
            const Variable& b = variables[static_cast<std::size_t>(uniform(0, 7))];
            // Both picks may be the same variable, so terms can merge or cancel: a * 1 - a * 1
            // leaves no variable at all. A factor of 0 for b gives a constraint on a alone.
            const Expression lhs = a * uniform(1, 3) - b * uniform(0, 2);
            const Constraint constraint(lhs, static_cast<Relation>(uniform(0, 2)), uniform(-50, 500),
                                        priorities[uniform(0, 5)]);
            // A refusal is a normal outcome here. Only accepted constraints are recorded, so the
            // held set can always be satisfied together and the fresh solver must take all of it.
            if (incremental.addConstraint(constraint)) held.push_back(constraint);
        }

        if (step % 20 != 19) continue;
        Solver fresh;
        for (const auto& constraint : held) require(fresh, constraint);
        ASSERT_TRUE(fresh.addEditVariable(variables[0], editPriority));
        ASSERT_TRUE(fresh.suggestValue(variables[0], suggestion));
        std::map<std::uint64_t, double> incrementalValues, freshValues;
        for (const auto& variable : variables) {
            // valueOf() asks one particular solver. Both solvers work on the same variables, so
            // values written into them by one would be overwritten by the other.
            incrementalValues[variable.id()] = incremental.valueOf(variable);
            freshValues[variable.id()] = fresh.valueOf(variable);
        }
        // Errors are compared and not positions, because several solutions can be equally good:
        // with wishes for 10 and 20 at one priority, every value in between costs 10.
        std::map<Priority, double> incrementalError, freshError;
        for (const auto& constraint : held) {
            incrementalError[constraint.priority()] += violation(constraint, incrementalValues);
            freshError[constraint.priority()] += violation(constraint, freshValues);
        }
        // The edit is not among the held constraints, so its distance from the suggestion is added
        // by hand.
        incrementalError[editPriority] += std::fabs(incrementalValues[variables[0].id()] - suggestion);
        freshError[editPriority] += std::fabs(freshValues[variables[0].id()] - suggestion);
        EXPECT_NEAR(incrementalError[requiredPriority], 0, 1e-6) << step;
        for (const auto& [priority, error] : freshError) {
            EXPECT_NEAR(incrementalError[priority], error, 1e-6) << "step " << step << " priority " << priority;
        }
    }
}

}  // namespace
}  // namespace Layout
