#pragma once

#include <cstdint>

// Hands out the root id of a new tree: a process-wide counter, atomically raised by one; the first value
// is 1. Safe from any thread.
uint64_t cmarkup_increment_and_get_unique_id();
