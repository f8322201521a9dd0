#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace UIKit {
class CADisplayLink;
class UIView;
}  // namespace UIKit

// How much new text the answer's text views take in per frame, shared by all of them: an append of
// tens of kilobytes (a few hundred lines of code, a long stretch of a paragraph) is shaped over the
// next frames instead of in one, and each view shows the part it has taken in. A frame is one of
// the display's: what is taken in between two of them draws on one allowance. Main thread only.
class TextIntake {
  public:
    // Bytes of prose a frame takes in; a byte of code costs `codeCost` of them (it is coloured, and
    // set one short line at a time).
    static constexpr std::size_t bytesPerFrame = 4096;
    static constexpr std::size_t codeCost = 2;
    // Text added up to this many bytes (at their cost) comes whole even when the frame's share is
    // spent: short views are not held back a frame for the long ones.
    static constexpr std::size_t smallBytes = 512;

    // Of `wanted` bytes at `cost` each, how many this frame still has room for.
    static std::size_t take(std::size_t wanted, std::size_t cost = 1);

    // Calls `step` once a frame from the next one on, until it returns false (all is taken in) or
    // `stop` is called. Dropped with its owner.
    class Steps {
      public:
        Steps() = default;
        ~Steps();
        Steps(const Steps&) = delete;
        Steps& operator=(const Steps&) = delete;

        void start(std::function<bool()> step);
        void stop();
        bool running() const { return link_ != nullptr; }

      private:
        std::shared_ptr<UIKit::CADisplayLink> link_;
    };

    // A view that grew on its own, outside an update of its list: the row of the list it sits in
    // is measured again.
    static void grew(UIKit::UIView& view);
};
