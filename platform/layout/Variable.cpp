/*
 * Keeps a variable's name, id and value in one shared block, so a value written through one copy
 * is read through all of them.
 */
#include "platform/layout/Variable.hpp"

#include <atomic>

namespace Layout {

struct Variable::State {
    std::string name;
    std::uint64_t id = 0;
    double value = 0;
};

namespace {
std::atomic<std::uint64_t> nextVariableId{1};
}

Variable::Variable(std::string name) : state_(std::make_shared<State>()) {
    state_->name = std::move(name);
    // Relaxed order is enough: the ids need to be distinct, and no other data is published through
    // the counter.
    state_->id = nextVariableId.fetch_add(1, std::memory_order_relaxed);
}

const std::string& Variable::name() const { return state_->name; }
double Variable::value() const { return state_->value; }
std::uint64_t Variable::id() const { return state_->id; }
void Variable::setValue(double value) const { state_->value = value; }

}  // namespace Layout
