#pragma once

#include <map>

#include "platform/layout/Symbol.hpp"

namespace Layout {

// One tableau row, `basic = constant + Σ coefficient × symbol` (internal to the solver).
// Coefficients too small to matter are dropped.
class Row {
public:
    explicit Row(double constant = 0) : constant_(constant) {}

    double constant() const { return constant_; }
    const std::map<Symbol, double>& cells() const { return cells_; }
    double coefficientFor(Symbol symbol) const;

    void addToConstant(double value) { constant_ += value; }
    void insert(Symbol symbol, double coefficient);
    void insert(const Row& other, double factor);
    void remove(Symbol symbol) { cells_.erase(symbol); }
    void reverseSign();

    // Rewrites `0 = this` as `symbol = …`; the symbol must have a cell.
    void solveFor(Symbol symbol);
    // Rewrites `basic = this` as `entering = …`.
    void solveFor(Symbol basic, Symbol entering);
    // Replaces `symbol` by the right side of its row.
    void substitute(Symbol symbol, const Row& row);

private:
    double constant_;
    std::map<Symbol, double> cells_;
};

bool nearZero(double value);

}  // namespace Layout
