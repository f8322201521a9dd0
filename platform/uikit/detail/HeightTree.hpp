#pragma once

#include <cstddef>
#include <vector>

#include "platform/uikit/Geometry.hpp"

namespace UIKit::detail {

// Lengths laid end to end (rows of a list): the start of any one, the one at an offset and a
// change of one length all take logarithmic time, so a list of thousands of rows answers what is
// visible without walking the rows before it.
class HeightTree {
  public:
    void reset(std::vector<CGFloat> heights) {
        heights_ = std::move(heights);
        tree_.assign(heights_.size() + 1, 0);
        for (std::size_t i = 0; i < heights_.size(); ++i) {
            const std::size_t at = i + 1;
            tree_[at] += heights_[i];
            const std::size_t up = at + (at & (~at + 1));
            if (up < tree_.size()) tree_[up] += tree_[at];
        }
    }
    std::size_t size() const { return heights_.size(); }
    CGFloat height(std::size_t i) const { return heights_[i]; }
    void set(std::size_t i, CGFloat height) {
        const CGFloat delta = height - heights_[i];
        heights_[i] = height;
        for (std::size_t at = i + 1; at < tree_.size(); at += at & (~at + 1)) tree_[at] += delta;
    }
    // The sum of the lengths before i.
    CGFloat start(std::size_t i) const {
        CGFloat sum = 0;
        for (std::size_t at = i; at > 0; at -= at & (~at + 1)) sum += tree_[at];
        return sum;
    }
    CGFloat total() const { return start(heights_.size()); }
    // The first length that ends after the offset (size() past the end).
    std::size_t indexAt(CGFloat offset) const {
        std::size_t pos = 0;
        std::size_t step = 1;
        while (step * 2 < tree_.size()) step *= 2;
        CGFloat remaining = offset;
        for (; step > 0; step /= 2) {
            const std::size_t next = pos + step;
            if (next < tree_.size() && tree_[next] <= remaining) {
                pos = next;
                remaining -= tree_[next];
            }
        }
        return pos;
    }

  private:
    std::vector<CGFloat> heights_;
    std::vector<CGFloat> tree_;
};

}  // namespace UIKit::detail
