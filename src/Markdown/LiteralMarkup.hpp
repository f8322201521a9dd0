#pragma once

// A node made from one literal string.
class LiteralMarkup {
  public:
    virtual ~LiteralMarkup() = default;
};
