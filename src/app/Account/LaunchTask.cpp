/*
 * Reads the expiry out of whichever task the variant holds.
 */
#include "src/app/Account/LaunchTask.hpp"

Foundation::Date LaunchTask::expire() const {
    return std::visit([](const auto& task) { return task.expire; }, value_);
}
