#pragma once

#include <string>

// A node with a plain-text form.
class PlainTextConvertibleMarkup {
  public:
    virtual ~PlainTextConvertibleMarkup() = default;
    virtual std::string plainText() const = 0;
};
