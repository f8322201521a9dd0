/*
 * Reports a misused checked continuation as one error line in the process log, with the flag
 * choosing between a leak and a second resume.
 */
#include "platform/concurrency/CheckedContinuation.hpp"

#include "platform/foundation/Log.hpp"

namespace Concurrency::detail {

void logCheckedContinuationMisuse(const std::string& function, bool leaked) {
    Foundation::log(Foundation::LogLevel::error,
                    "SWIFT TASK CONTINUATION MISUSE: " + function +
                        (leaked ? " leaked its continuation!" : " tried to resume its continuation more than once"));
}

}  // namespace Concurrency::detail
