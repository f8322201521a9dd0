/*
 * Builds linear expressions by copying term lists and scaling them; subtraction, negation and
 * division all reduce to adding and multiplying. Terms of the same variable are never merged here.
 */
#include "platform/layout/Expression.hpp"

namespace Layout {

double Expression::coefficientOf(const Variable& variable) const {
    double sum = 0;
    for (const auto& term : terms_) {
        if (term.variable == variable) sum += term.coefficient;
    }
    return sum;
}

Expression operator+(const Expression& lhs, const Expression& rhs) {
    auto terms = lhs.terms();
    // For x - x the list holds x twice, with 1 and -1, and coefficientOf(x) adds them up to 0.
    terms.insert(terms.end(), rhs.terms().begin(), rhs.terms().end());
    return Expression(std::move(terms), lhs.constant() + rhs.constant());
}

Expression operator*(const Expression& expression, double factor) {
    auto terms = expression.terms();
    for (auto& term : terms) term.coefficient *= factor;
    return Expression(std::move(terms), expression.constant() * factor);
}

Expression operator*(double factor, const Expression& expression) { return expression * factor; }
Expression operator/(const Expression& expression, double divisor) { return expression * (1.0 / divisor); }
Expression operator-(const Expression& expression) { return expression * -1.0; }
Expression operator-(const Expression& lhs, const Expression& rhs) { return lhs + rhs * -1.0; }

}  // namespace Layout
