/*
 * Prints the warnings for SafeContinuation outside the template, so the header does not need the
 * logging include.
 */
#include "src/foundation/SafeContinuation.hpp"

#include "platform/foundation/Log.hpp"

namespace detail_safeContinuation {

void printResumeMoreThanOnce(const std::string& function) { Foundation::print("warning: resume more than once " + function); }

void printNoResume(const std::string& function) { Foundation::print("warning: no resume " + function); }

}  // namespace detail_safeContinuation
