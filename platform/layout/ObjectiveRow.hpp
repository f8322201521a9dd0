#pragma once

#include <map>

#include "platform/layout/Row.hpp"
#include "platform/layout/SymbolicWeight.hpp"

namespace Layout {

// The row the solver minimises: coefficients are symbolic weights (internal to the solver).
class ObjectiveRow {
public:
    const SymbolicWeight& constant() const { return constant_; }
    const std::map<Symbol, SymbolicWeight>& cells() const { return cells_; }
    SymbolicWeight coefficientFor(Symbol symbol) const;

    void insert(Symbol symbol, const SymbolicWeight& weight);
    // Adds weight × row.
    void insert(const Row& row, const SymbolicWeight& weight);
    void remove(Symbol symbol) { cells_.erase(symbol); }
    void addToConstant(const SymbolicWeight& weight) { constant_.add(weight, 1.0); }
    void substitute(Symbol symbol, const Row& row);

private:
    SymbolicWeight constant_;
    std::map<Symbol, SymbolicWeight> cells_;
};

}  // namespace Layout
