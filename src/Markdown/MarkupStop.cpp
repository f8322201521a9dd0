/*
 * Logs the broken invariant as an error, then aborts the process.
 */
#include "src/Markdown/MarkupStop.hpp"

#include "platform/foundation/Log.hpp"

#include <cstdlib>
#include <string>

void markupStop(std::string_view where, std::string_view message) {
    Foundation::log(Foundation::LogLevel::error, std::string(where) + ": " + std::string(message));
    // `abort` runs no destructors or exit handlers, so the message has to be logged before it.
    std::abort();
}
