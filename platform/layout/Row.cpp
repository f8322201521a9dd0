/*
 * Does the arithmetic on tableau rows over cells sorted by symbol. Lookups use binary search, and
 * adding one row to another is a single merge, so both depend on that order being kept. `solveFor`
 * and `substitute` are the two halves of a pivot: the first rewrites a row for another symbol, the
 * second puts the result into the other rows.
 */
#include "platform/layout/Row.hpp"

#include <algorithm>
#include <cmath>

namespace Layout {

// The tolerance is absolute, whatever the scale of the values; NaN does not count as near zero.
bool nearZero(double value) { return std::fabs(value) < 1.0e-8; }

namespace {
bool symbolBefore(const Row::Cell& cell, Symbol symbol) { return cell.first < symbol; }
}  // namespace

std::vector<Row::Cell>::iterator Row::find(Symbol symbol) {
    const auto position = std::lower_bound(cells_.begin(), cells_.end(), symbol, symbolBefore);
    return position != cells_.end() && position->first == symbol ? position : cells_.end();
}

std::vector<Row::Cell>::const_iterator Row::find(Symbol symbol) const {
    const auto position = std::lower_bound(cells_.begin(), cells_.end(), symbol, symbolBefore);
    return position != cells_.end() && position->first == symbol ? position : cells_.end();
}

double Row::coefficientFor(Symbol symbol) const {
    const auto found = find(symbol);
    return found == cells_.end() ? 0.0 : found->second;
}

void Row::insert(Symbol symbol, double coefficient) {
    const auto position = std::lower_bound(cells_.begin(), cells_.end(), symbol, symbolBefore);
    if (position != cells_.end() && position->first == symbol) {
        position->second += coefficient;
        // A coefficient that cancels takes its cell with it, so a missing cell and a zero
        // coefficient mean the same.
        if (nearZero(position->second)) cells_.erase(position);
    } else if (!nearZero(coefficient)) {
        cells_.insert(position, {symbol, coefficient});
    }
}

void Row::insert(const Row& other, double factor, std::vector<Symbol>* added) {
    constant_ += other.constant_ * factor;
    std::vector<Cell> merged;
    merged.reserve(cells_.size() + other.cells_.size());
    auto mine = cells_.begin();
    auto theirs = other.cells_.begin();
    const auto push = [&merged](Symbol symbol, double coefficient) {
        if (nearZero(coefficient)) return false;
        merged.emplace_back(symbol, coefficient);
        return true;
    };
    while (mine != cells_.end() || theirs != other.cells_.end()) {
        if (theirs == other.cells_.end() || (mine != cells_.end() && mine->first < theirs->first)) {
            merged.push_back(*mine++);
        } else if (mine == cells_.end() || theirs->first < mine->first) {
            // Only symbols new to this row are reported; the caller uses them to index the row
            // under those columns.
            if (push(theirs->first, theirs->second * factor) && added) added->push_back(theirs->first);
            ++theirs;
        } else {
            // Both rows hold the symbol, so the sum may cancel: 3 plus 2 × −1.5 drops the cell.
            push(mine->first, mine->second + theirs->second * factor);
            ++mine;
            ++theirs;
        }
    }
    cells_ = std::move(merged);
}

void Row::remove(Symbol symbol) {
    if (const auto found = find(symbol); found != cells_.end()) cells_.erase(found);
}

void Row::reverseSign() {
    constant_ = -constant_;
    for (auto& cell : cells_) cell.second = -cell.second;
}

void Row::solveFor(Symbol symbol) {
    const auto found = find(symbol);
    // Example: 0 = 6 + 2x − 4y has factor −0.5 and becomes x = −3 + 2y.
    const double factor = -1.0 / found->second;
    cells_.erase(found);
    constant_ *= factor;
    for (auto& cell : cells_) cell.second *= factor;
}

void Row::solveFor(Symbol basic, Symbol entering) {
    // Moves `basic` to the right side, giving 0 = row − basic: s = 10 − 2x becomes 0 = 10 − 2x −
    // s, and then x = 5 − 0.5s.
    insert(basic, -1.0);
    solveFor(entering);
}

bool Row::substitute(Symbol symbol, const Row& row, std::vector<Symbol>* added) {
    const auto found = find(symbol);
    if (found == cells_.end()) return false;
    const double coefficient = found->second;
    // The old cell goes first, so only the replacement is added: 3x + 4 with x = 2y + 1 becomes 6y
    // + 7.
    cells_.erase(found);
    insert(row, coefficient, added);
    return true;
}

}  // namespace Layout
