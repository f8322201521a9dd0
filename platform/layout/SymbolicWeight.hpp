#pragma once

#include <vector>

namespace Layout {

// A weight made of one component per priority level, compared level by level from the highest
// (internal to the solver). This is what makes a higher priority outweigh any number of lower ones.
class SymbolicWeight {
public:
    SymbolicWeight() = default;
    static SymbolicWeight at(double level, double value);

    bool isZero() const { return parts_.empty(); }
    // The sign of the highest non-zero level.
    bool isNegative() const { return !parts_.empty() && parts_.front().value < 0; }

    void add(const SymbolicWeight& other, double factor);
    SymbolicWeight scaled(double factor) const;

    // Strict order by the highest level where the two differ.
    bool operator<(const SymbolicWeight& other) const;

private:
    struct Part {
        double level;
        double value;
    };
    std::vector<Part> parts_;  // highest level first, no zero values
};

}  // namespace Layout
