#pragma once

#include "platform/storage/Value.hpp"

#include <vector>

namespace Storage {

// What a row type's write(RowWriter&) fills: one value per column, in the declaration's order.
class RowWriter {
public:
    explicit RowWriter(std::vector<Value>& values) : values_(values) {}

    RowWriter& add(Value value) {
        values_.push_back(std::move(value));
        return *this;
    }

private:
    std::vector<Value>& values_;
};

}  // namespace Storage
