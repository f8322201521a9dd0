#pragma once

#include <utility>
#include <vector>

#include "platform/layout/Symbol.hpp"

namespace Layout {

// One tableau row, `basic = constant + Σ coefficient × symbol` (internal to the solver).
// Coefficients too small to matter are dropped. Cells are kept sorted by symbol in one vector: rows are
// searched far more often than they change.
class Row {
public:
    explicit Row(double constant = 0) : constant_(constant) {}

    double constant() const { return constant_; }
    using Cell = std::pair<Symbol, double>;
    const std::vector<Cell>& cells() const { return cells_; }
    double coefficientFor(Symbol symbol) const;

    void addToConstant(double value) { constant_ += value; }
    void insert(Symbol symbol, double coefficient);
    // Adds factor × other; symbols that gain a cell are appended to `added` when given.
    void insert(const Row& other, double factor, std::vector<Symbol>* added = nullptr);
    void remove(Symbol symbol);
    void reverseSign();

    // Rewrites `0 = this` as `symbol = …`; the symbol must have a cell.
    void solveFor(Symbol symbol);
    // Rewrites `basic = this` as `entering = …`.
    void solveFor(Symbol basic, Symbol entering);
    // Replaces `symbol` by the right side of its row; returns whether the row held it.
    bool substitute(Symbol symbol, const Row& row, std::vector<Symbol>* added = nullptr);

private:
    std::vector<Cell>::iterator find(Symbol symbol);
    std::vector<Cell>::const_iterator find(Symbol symbol) const;

    double constant_;
    std::vector<Cell> cells_;
};

bool nearZero(double value);

}  // namespace Layout
