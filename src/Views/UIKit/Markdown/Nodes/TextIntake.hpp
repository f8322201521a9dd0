#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace UIKit {
class CADisplayLink;
class NSAttributedString;
class NSLayoutManager;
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

    // Bytes of text set beside the main thread whose lines a frame places, apart from the share above:
    // placing lines already set costs a fraction of setting them, and what is set waits for no view
    // that still sets its own.
    static constexpr std::size_t placedPerFrame = 8 * 1024;
    // Whether this frame places `bytes` more of text set already: when they fit, or when it has
    // placed none yet. Counted when they are placed.
    static bool place(std::size_t bytes);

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

    // Text a view sends to be set beside the main thread before it shows it: the view then shows what
    // is set, a whole text sent at a time, and the main thread only places its lines.
    class Ahead {
      public:
        // Sends `text` from its byte `from` on, to be set as `manager` would lay it out; false when it
        // cannot be (nothing is sent: the view sets it itself).
        bool send(UIKit::NSLayoutManager& manager, const UIKit::NSAttributedString& text, std::size_t from);
        // How many bytes of the text the latest text sent and set is.
        std::size_t ready();
        // The bytes of the last text sent.
        std::size_t sent() const { return sent_.empty() ? ready_ : sent_.back().second; }
        bool waiting() const { return !sent_.empty(); }
        void reset();

      private:
        std::deque<std::pair<std::uint64_t, std::size_t>> sent_;  // ticket, bytes
        std::size_t ready_ = 0;
    };

    // A view that grew on its own, outside an update of its list: the row of the list it sits in
    // is measured again.
    static void grew(UIKit::UIView& view);
};
