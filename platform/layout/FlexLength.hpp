#pragma once

namespace Layout {

// A length of the flexbox style: automatic, points, or a percentage of the parent's inner size.
struct FlexLength {
    enum class Unit { automatic, points, percent };

    Unit unit = Unit::automatic;
    double value = 0;

    FlexLength() = default;
    FlexLength(double points) : unit(Unit::points), value(points) {}  // NOLINT: implicit by design
    static FlexLength points(double value) { return FlexLength(value); }
    static FlexLength percent(double value) { return FlexLength(Unit::percent, value); }
    static FlexLength automatic() { return {}; }

    bool isAutomatic() const { return unit == Unit::automatic; }
    bool operator==(const FlexLength&) const = default;

private:
    FlexLength(Unit unit, double value) : unit(unit), value(value) {}
};

}  // namespace Layout
