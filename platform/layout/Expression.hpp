#pragma once

#include <vector>

#include "platform/layout/Variable.hpp"

namespace Layout {

// A linear expression: a sum of variables times coefficients, plus a constant.
// A variable may appear in several terms; the solver adds them up.
class Expression {
public:
    struct Term {
        Variable variable;
        double coefficient = 1;
    };

    Expression(double constant = 0) : constant_(constant) {}  // NOLINT: implicit by design
    Expression(const Variable& variable) : terms_{{variable, 1}} {}  // NOLINT
    Expression(std::vector<Term> terms, double constant) : terms_(std::move(terms)), constant_(constant) {}

    const std::vector<Term>& terms() const { return terms_; }
    double constant() const { return constant_; }
    void setConstant(double constant) { constant_ = constant; }

    // The coefficient of `variable`, summed over its terms.
    double coefficientOf(const Variable& variable) const;

private:
    std::vector<Term> terms_;
    double constant_ = 0;
};

Expression operator+(const Expression& lhs, const Expression& rhs);
Expression operator-(const Expression& lhs, const Expression& rhs);
Expression operator-(const Expression& expression);
Expression operator*(const Expression& expression, double factor);
Expression operator*(double factor, const Expression& expression);
Expression operator/(const Expression& expression, double divisor);

}  // namespace Layout
