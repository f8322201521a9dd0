#pragma once

#include <memory>
#include <string>

#include "platform/layout/Expression.hpp"
#include "platform/layout/Priority.hpp"
#include "platform/layout/Relation.hpp"

namespace Layout {

// `lhs relation rhs` at a priority. Copies share one constraint: the solver knows constraints by identity,
// so the same relation built twice is two constraints (the second is redundant, or conflicts).
class Constraint {
public:
    Constraint(const Expression& lhs, Relation relation, const Expression& rhs,
               Priority priority = requiredPriority);

    // lhs − rhs; the constraint reads `expression() relation 0`.
    const Expression& expression() const;
    Relation relation() const;
    Priority priority() const;
    bool isRequired() const;

    // A readable form for logs, such as "1*width + -100 >= 0 @750".
    std::string description() const;

    bool operator==(const Constraint& other) const { return data_ == other.data_; }
    const void* identity() const { return data_.get(); }

private:
    friend class Solver;
    void setConstant(double constant) const;

    struct Data;
    std::shared_ptr<Data> data_;
};

}  // namespace Layout
