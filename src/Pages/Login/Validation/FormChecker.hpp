#pragma once

#include <string>

// A failed check of what the user typed; its message is looked up in the current locale when asked.
class FormChecker {
  public:
    virtual ~FormChecker() = default;
    virtual std::string message() const = 0;
};
