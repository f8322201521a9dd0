/*
 * Builds the SQL text of a condition and its list of values side by side, keeping one rule: the
 * nth "?" belongs to the nth value. A column name that cannot be quoted gives a condition marked
 * invalid, and joining passes the mark on, so isValid() must be asked before the text is used.
 */
#include "platform/storage/Condition.hpp"

#include "platform/storage/SqlIdentifier.hpp"

namespace Storage {

Condition Condition::equal(std::string_view column, Value value) {
    Condition condition;
    const auto quoted = quoteIdentifier(column);
    if (!quoted) {
        condition.valid_ = false;
        return condition;
    }
    condition.sql_ = *quoted + "=?";
    condition.values_.push_back(std::move(value));
    return condition;
}

Condition Condition::in(std::string_view column, std::vector<Value> values) {
    Condition condition;
    const auto quoted = quoteIdentifier(column);
    if (!quoted) {
        condition.valid_ = false;
        return condition;
    }
    condition.sql_ = *quoted + " IN(";
    // Three values give "?,?,?"; none give "IN ()", which SQLite accepts and which matches no row.
    for (std::size_t i = 0; i < values.size(); ++i) condition.sql_ += i == 0 ? "?" : ",?";
    condition.sql_ += ")";
    condition.values_ = std::move(values);
    return condition;
}

Condition operator&&(Condition left, Condition right) {
    Condition both;
    both.valid_ = left.valid_ && right.valid_;
    // The brackets keep each side whole when joined conditions are joined again. Left comes first
    // here and in the values below.
    both.sql_ = "(" + left.sql_ + ") AND (" + right.sql_ + ")";
    both.values_ = std::move(left.values_);
    both.values_.insert(both.values_.end(), std::make_move_iterator(right.values_.begin()),
                        std::make_move_iterator(right.values_.end()));
    return both;
}

}  // namespace Storage
