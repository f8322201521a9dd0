#pragma once

#include <cstdint>

namespace Layout {

// A column of the solver's tableau (internal to the solver).
// External symbols stand for variables and may take any value; the others are restricted to be >= 0:
// slacks of inequalities, errors of constraints that may be violated, and dummies (always 0) that mark
// required equalities.
struct Symbol {
    enum class Kind : std::uint8_t { invalid, external, slack, error, dummy };

    std::uint64_t id = 0;
    Kind kind = Kind::invalid;

    bool isValid() const { return kind != Kind::invalid; }
    bool isRestricted() const { return kind != Kind::external && kind != Kind::invalid; }
    bool operator<(const Symbol& other) const { return id < other.id; }
    bool operator==(const Symbol& other) const { return id == other.id; }
};

}  // namespace Layout
