/*
 * Keeps the weighted sum being minimised in step with the tableau, as rows are added to it or
 * substituted into it.
 */
#include "platform/layout/ObjectiveRow.hpp"

namespace Layout {

SymbolicWeight ObjectiveRow::coefficientFor(Symbol symbol) const {
    const auto found = cells_.find(symbol);
    return found == cells_.end() ? SymbolicWeight{} : found->second;
}

void ObjectiveRow::insert(Symbol symbol, const SymbolicWeight& weight) {
    auto [position, inserted] = cells_.try_emplace(symbol);
    position->second.add(weight, 1.0);
    // Cancelled weights leave no cell, so a symbol that is present has a nonzero weight.
    if (position->second.isZero()) cells_.erase(position);
}

void ObjectiveRow::insert(const Row& row, const SymbolicWeight& weight) {
    constant_.add(weight, row.constant());
    for (const auto& [symbol, coefficient] : row.cells()) insert(symbol, weight.scaled(coefficient));
}

void ObjectiveRow::substitute(Symbol symbol, const Row& row) {
    const auto found = cells_.find(symbol);
    if (found == cells_.end()) return;
    // Copied first, because erasing the cell destroys the weight.
    const SymbolicWeight weight = found->second;
    cells_.erase(found);
    insert(row, weight);
}

}  // namespace Layout
