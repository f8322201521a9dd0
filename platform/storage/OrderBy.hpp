#pragma once

#include <string>

namespace Storage {

// One key of a SELECT's ordering.
struct OrderBy {
    std::string column;
    bool ascending = true;
};

}  // namespace Storage
