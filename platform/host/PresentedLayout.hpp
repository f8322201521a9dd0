#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/CGAffineTransform.hpp"
#include "platform/uikit/Geometry.hpp"

namespace UIKit {
class UIView;
class UIWindow;
}  // namespace UIKit

namespace Render::detail {

// What a drawn frame showed of the views a touch can reach: each one with where it was. Kept so that
// a touch that waited while the screen was busy goes only to a layout that is still as the person
// saw it: the same views under its point, with the point at the same place in each. Views are only
// compared by address, never used. The on-screen keyboard counts as what the frame showed where it
// lay. A copy shares what was recorded. Main thread only.
class PresentedLayout {
  public:
    // Takes the layout of the visible windows (back to front) as they are now: right after a frame
    // is drawn. While no view moved, came, went or changed what takes touches, and the windows and
    // the keyboard are as they were, the layout recorded last still holds and is kept.
    void record(const std::vector<UIKit::UIWindow*>& windows);
    bool isRecorded() const { return recorded_ != nullptr; }
    // The views the last record took: none when it kept the layout it had.
    std::size_t lastRecorded() const { return lastRecorded_; }
    // Whether the front-most view under the point (screen points) and the views holding it, and the
    // point's place in each, are what the recorded frame showed. True when nothing was recorded.
    bool sameUnder(const std::vector<UIKit::UIWindow*>& windows, UIKit::CGPoint point) const;
    // Whether the recorded frame had the view under the point (screen points), wherever its content
    // has moved since. True when nothing was recorded.
    bool showedUnder(const UIKit::UIView& view, UIKit::CGPoint point) const;

    // A view that takes touches under a point, and the point in its own coordinates.
    struct Under {
        const UIKit::UIView* view;
        UIKit::CGPoint point;
    };

  private:
    struct Entry {
        const UIKit::UIView* view;
        UIKit::CGAffineTransform toScreen;  // from the view's bounds coordinates
        UIKit::CGRect bounds;
        std::uint32_t end;  // the index after the view's subtree
    };
    struct Recorded {
        std::vector<Entry> entries;
        // Where the on-screen keyboard lay over the views, while it was up.
        std::optional<UIKit::CGRect> keyboard;
        std::vector<UIKit::UIWindow*> windows;
        std::uint64_t places = 0;  // the count of changes of places it was taken at
    };
    static void add(Recorded& into, const UIKit::UIView& view, const UIKit::CGAffineTransform& toScreen,
                    const UIKit::CGRect& screen);
    std::shared_ptr<const Recorded> recorded_;
    std::size_t lastRecorded_ = 0;
};

}  // namespace Render::detail
