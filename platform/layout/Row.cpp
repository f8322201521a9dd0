#include "platform/layout/Row.hpp"

#include <cmath>

namespace Layout {

bool nearZero(double value) { return std::fabs(value) < 1.0e-8; }

double Row::coefficientFor(Symbol symbol) const {
    const auto found = cells_.find(symbol);
    return found == cells_.end() ? 0.0 : found->second;
}

void Row::insert(Symbol symbol, double coefficient) {
    auto [position, inserted] = cells_.try_emplace(symbol, coefficient);
    if (!inserted) position->second += coefficient;
    if (nearZero(position->second)) cells_.erase(position);
}

void Row::insert(const Row& other, double factor) {
    constant_ += other.constant_ * factor;
    for (const auto& [symbol, coefficient] : other.cells_) insert(symbol, coefficient * factor);
}

void Row::reverseSign() {
    constant_ = -constant_;
    for (auto& cell : cells_) cell.second = -cell.second;
}

void Row::solveFor(Symbol symbol) {
    const auto found = cells_.find(symbol);
    const double factor = -1.0 / found->second;
    cells_.erase(found);
    constant_ *= factor;
    for (auto& cell : cells_) cell.second *= factor;
}

void Row::solveFor(Symbol basic, Symbol entering) {
    insert(basic, -1.0);
    solveFor(entering);
}

void Row::substitute(Symbol symbol, const Row& row) {
    const auto found = cells_.find(symbol);
    if (found == cells_.end()) return;
    const double coefficient = found->second;
    cells_.erase(found);
    insert(row, coefficient);
}

}  // namespace Layout
