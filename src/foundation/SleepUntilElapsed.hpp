#pragma once

#include "platform/concurrency/Task.hpp"

// Pads an operation to a minimum duration. Given the minimum
// in seconds and a start stamp on the media clock (seconds, Concurrency::currentMediaTime), sleeps for
// what is left of the minimum; returns at once when more has passed. With a start in the future it
// sleeps the full minimum. A cancellation ends the sleep early and is ignored.
Concurrency::Task<void> sleepUntilElapsed(double minimum, double since);
