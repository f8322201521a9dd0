#pragma once

#include "src/network/Http.hpp"

// The whole body of a response whose global code is not 0.
struct Http::GlobalErrorData {
    std::string data;
};
