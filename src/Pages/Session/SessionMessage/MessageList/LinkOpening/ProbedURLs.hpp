#pragma once

#include <cstddef>
#include <deque>

#include "platform/foundation/URL.hpp"

// The addresses the in-app browsers have checked for dead links, oldest first, at most 50: an
// address is checked again only once 50 others have been checked since. Main thread only; it
// lasts as long as the process.
class ProbedURLs {
  public:
    static constexpr std::size_t capacity = 50;

    static ProbedURLs& shared();

    // True when the address is new (it is recorded, the oldest dropped past the capacity); false
    // when it is held (it becomes the newest).
    bool record(const Foundation::URL& url);
    std::size_t size() const { return urls_.size(); }
    void resetForTesting() { urls_.clear(); }

  private:
    std::deque<Foundation::URL> urls_;
};
