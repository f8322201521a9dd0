/*
 * Arithmetic on weights kept as sorted lists of per-level values. Scaling and comparing both go
 * through add, whose merge keeps levels descending and drops near-zero results; the sign test
 * relies on this, since it reads just the first part.
 */
#include "platform/layout/SymbolicWeight.hpp"

#include "platform/layout/Row.hpp"

namespace Layout {

SymbolicWeight SymbolicWeight::at(double level, double value) {
    SymbolicWeight weight;
    if (!nearZero(value)) weight.parts_.push_back({level, value});
    return weight;
}

// With factor -2, {3: 2, 1: 5} plus {3: 1, 2: 4} gives {2: -8, 1: 5}: level 3 cancels and
// vanishes, so level 2 now decides the sign.
void SymbolicWeight::add(const SymbolicWeight& other, double factor) {
    std::vector<Part> merged;
    merged.reserve(parts_.size() + other.parts_.size());
    auto mine = parts_.begin();
    auto theirs = other.parts_.begin();
    const auto push = [&merged](double level, double value) {
        if (!nearZero(value)) merged.push_back({level, value});
    };
    while (mine != parts_.end() || theirs != other.parts_.end()) {
        if (theirs == other.parts_.end() || (mine != parts_.end() && mine->level > theirs->level)) {
            push(mine->level, mine->value);
            ++mine;
        } else if (mine == parts_.end() || theirs->level > mine->level) {
            push(theirs->level, theirs->value * factor);
            ++theirs;
        } else {
            push(mine->level, mine->value + theirs->value * factor);
            ++mine;
            ++theirs;
        }
    }
    parts_ = std::move(merged);
}

SymbolicWeight SymbolicWeight::scaled(double factor) const {
    SymbolicWeight result;
    result.add(*this, factor);
    return result;
}

// Values a near-zero amount apart count as equal, and the next level decides.
bool SymbolicWeight::operator<(const SymbolicWeight& other) const {
    SymbolicWeight difference = *this;
    difference.add(other, -1.0);
    return difference.isNegative();
}

}  // namespace Layout
