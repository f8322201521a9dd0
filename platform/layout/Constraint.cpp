/*
 * Stores each constraint as one expression compared with zero, in data that its copies share.
 * Construction subtracts the right side from the left and brings the priority into range, so the
 * accessors, the solver and the log text read the same normal form.
 */
#include "platform/layout/Constraint.hpp"

#include <cmath>
#include <cstdio>

namespace Layout {

Priority clampedPriority(Priority priority) {
    // The negated test also catches a NaN, which fails every comparison, so it becomes 1 as well.
    if (!(priority >= 1)) return 1;
    return priority > requiredPriority ? requiredPriority : priority;
}

struct Constraint::Data {
    Expression expression;
    Relation relation = Relation::equal;
    Priority priority = requiredPriority;
};

Constraint::Constraint(const Expression& lhs, Relation relation, const Expression& rhs, Priority priority)
    : data_(std::make_shared<Data>(Data{lhs - rhs, relation, clampedPriority(priority)})) {}

const Expression& Constraint::expression() const { return data_->expression; }
Relation Constraint::relation() const { return data_->relation; }
Priority Constraint::priority() const { return data_->priority; }
bool Constraint::isRequired() const { return data_->priority >= requiredPriority; }
// Const because only the shared data changes, not the pointer: every copy of the constraint sees
// the new constant.
void Constraint::setConstant(double constant) const { data_->expression.setConstant(constant); }

namespace {
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}
}  // namespace

std::string Constraint::description() const {
    std::string text;
    for (const auto& term : data_->expression.terms()) {
        const auto& name = term.variable.name();
        text += number(term.coefficient) + "*";
        text += name.empty() ? "v" + std::to_string(term.variable.id()) : name;
        text += " + ";
    }
    // The constant is written even when zero, which closes the " + " left by the last term.
    text += number(data_->expression.constant());
    switch (data_->relation) {
        case Relation::lessOrEqual: text += " <= 0"; break;
        case Relation::equal: text += " == 0"; break;
        case Relation::greaterOrEqual: text += " >= 0"; break;
    }
    text += " @" + number(data_->priority);
    return text;
}

}  // namespace Layout
