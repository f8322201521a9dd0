#pragma once

#include "src/network/Http.hpp"

// The kinds of global code, each with its client action (Http::handleGlobalCode).
enum class Http::GlobalCodeKind : int {
    success,
    code40002,
    code40003,
    code40005,
    code40006,
    code40007,
    code40029,
    code40300,
    code40301,
    code40012,
    unknown,
};
