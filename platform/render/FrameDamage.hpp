#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UITraitCollection.hpp"

namespace UIKit {
class UIView;
class UIWindow;
}  // namespace UIKit

namespace Render {

// A rectangle of whole pixels of the screen.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The kept pixels of an area moved by whole pixels, as a scrolled view moves what it shows.
struct PixelShift {
    PixelRect area;
    int dx = 0, dy = 0;
};

// The parts of the screen a frame draws again, after the kept pixels are shifted.
struct DamageRegion {
    bool whole = false;
    std::vector<PixelRect> rects;  // the whole screen's one when whole
    std::vector<PixelShift> shifts;  // in their order, before the rects are drawn
    bool isEmpty() const { return rects.empty() && shifts.empty(); }
    long long area() const;
    // Moves the kept pixels of the shifted areas.
    void shift(std::uint32_t* pixels, int width, int height) const;
};

// What changed on the screen since the last frame measured. Every view that is drawn has a
// fingerprint of what it shows: its place on the screen, transform, alpha, clipping, traits,
// layer, scroll offset and the version of what it draws itself. The damage is the old and the new
// place of each view whose fingerprint changed, that came or that went. The whole screen when the
// last frame is not known (the first one, a new size or scale, invalidate()) or when a view shows
// another view's drawing (a portal). A measure looks again only at the views that noted a change of
// how they show since the last (UIView::shownChanged), the views below one that moved, and those
// whose drawing comes from fields or layers the view is not told of once those differ from the last
// measure's; all of them while anything animates. Main thread only.
class FrameDamage {
public:
    // Lays the windows out and lets their views make what shows (prepareContent), as a painter
    // would, then measures the windows against the last measure. The painter of this frame then
    // leaves prepareContent alone.
    DamageRegion measure(const std::vector<UIKit::UIWindow*>& windows, double scale, int width, int height);
    // The next measure gives the whole screen.
    void invalidate() { whole_ = true; }
    // The host draws over this part of the next frame after the views: pixels moved out of it are
    // drawn again.
    void cover(const PixelRect& r) { cover_ = {r.x, r.y, r.x + r.width, r.y + r.height}; }
    // Whether what the view and its subviews showed at the last measure reaches into the region;
    // true for a view the measure did not see.
    bool reaches(const UIKit::UIView& view, const DamageRegion& region) const;
    // The views the last measure looked at.
    std::size_t lastVisited() const { return visited_; }
    // Whether the window needs laying out again after the measure laid it out: measuring made views
    // (the part of a long grid come into view) or changed them.
    bool needsLayoutAgain(const UIKit::UIWindow& window) const;

    // Pixels between corners, half-open.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
        friend bool operator==(const Box&, const Box&) = default;
    };
    // A rectangle's sides on the screen, in pixels.
    struct Edges {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

private:
    struct Placed;
    // What a view gave its subviews at the last measure (a Placed without a shift).
    struct Given {
        double matrix[6] = {};
        Box clip;
        std::uint64_t context = 0;
        UIKit::UITraitCollection traits;
        double opacity = 1, ox = 0, oy = 0;
        friend bool operator==(const Given&, const Given&) = default;
    };
    // `force`: the view and everything below it are measured again, marked or not.
    void walk(const UIKit::UIView& view, const Placed& parent, std::size_t index, Box& parentSubtree,
              bool force);
    void dropGone();
    void damage(const Box& box);
    // Where a view's ink was at the last frame: it moved with the pixels of a shifted area.
    void damageBefore(const Box& box) { damagedBefore_.push_back(box); }
    void damageReordered(const std::vector<const UIKit::UIView*>& before,
                         const std::vector<std::shared_ptr<UIKit::UIView>>& now);

    struct Entry {
        std::uint64_t fingerprint = 0;  // of everything but the content version
        std::uint64_t content = 0;
        Box box;      // where the view's own drawing can leave ink
        Box raw;      // before the superviews' clipping
        Edges edges;  // of the bounds alone, not rounded
        UIKit::CGSize size;
        Box clip;     // what the superviews' clipping left
        double ox = 0, oy = 0;  // the scrolled offsets above and of it, in pixels
        Box subtree;  // and with everything in it
        Box subtreeBefore;  // at the measure before
        std::uint32_t pass = 0;
        bool blank = false;  // not drawn (hidden): nothing below it is kept
        std::uint64_t watch = 0;  // its record among the watched, none when 0
        bool watchedAlways = false;
        std::uint64_t untold = 0;  // of what it shows untold, at the last measure (watched always)
        // The subviews in their order: those that changed places with others are drawn again.
        std::vector<const UIKit::UIView*> subviews;
        Given inside;
    };
    // Views whose drawing comes from what they are not told of, compared in every measure with what
    // the last one saw: fields (a content version of their own), sublayers, masks and layers of their
    // own kind (what those show), or another view (a portal, looked at every time).
    struct Watched {
        std::weak_ptr<const UIKit::UIView> view;
        const UIKit::UIView* key = nullptr;
        std::uint64_t id = 0;
        bool always = false;
    };
    std::uint64_t watches_ = 0;
    std::vector<Watched> watched_;
    // Views that left their superview or stopped being drawn: dropped with what was below them
    // unless measured again elsewhere.
    std::vector<const UIKit::UIView*> gone_;
    std::vector<const UIKit::UIView*> scratch_;
    std::vector<UIKit::UIWindow*> windows_, shownWindows_;
    std::uint64_t animationsAdded_ = 0;
    bool animating_ = true;
    bool presenting_ = true;
    bool layoutStale_ = true;
    bool forceRest_ = false;
    std::size_t visited_ = 0;
    std::unordered_map<const UIKit::UIView*, Entry> entries_;
    std::vector<Box> damaged_;
    std::vector<Box> damagedBefore_;
    struct Shift {
        Box area;
        int dx = 0, dy = 0;
        bool closed = false;  // views walked from now on are drawn over it
    };
    std::vector<Shift> shifts_;
    Box cover_;
    std::uint32_t pass_ = 0;
    bool whole_ = true;
    bool unsure_ = false;
    double scale_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace Render
