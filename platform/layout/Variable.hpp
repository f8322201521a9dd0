#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Layout {

class Solver;

// One unknown of a constraint system. Copies share the same unknown: identity, not value, is compared.
// The value is the one the solver wrote by its last `updateVariables()`.
class Variable {
public:
    explicit Variable(std::string name = {});

    const std::string& name() const;
    double value() const;
    std::uint64_t id() const;

    bool operator==(const Variable& other) const { return state_ == other.state_; }

private:
    friend class Solver;
    void setValue(double value) const;

    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace Layout
