/*
 * Runs a table of pin sequences through FrameLayout and compares the resulting frames. Each row
 * supplies a container, a reading direction and a function that chains calls on a fresh layout,
 * and rect() is read once those pins are set. Whatever a row leaves unpinned is expected to come
 * from the shared current frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/layout/FrameLayout.hpp"

namespace Layout {
namespace {

const Rect screen{0, 0, 393, 852};
// The four numbers differ, so an expected 5, 6, 30 or 40 shows which part was carried over
// unpinned.
const Rect current{5, 6, 30, 40};
const Rect sibling{16, 100, 120, 44};

struct Case {
    const char* name;
    Rect container;
    bool rightToLeft;
    std::function<void(FrameLayout&)> pin;
    Rect expected;
};

TEST(FrameLayoutTest, EdgesSizesCentresAndNeighbours) {
    // Insets run top, left, bottom, right: {1, 2, 3, 4} in a 100 wide container at x 10 gives x 12
    // and width 100 - 2 - 4 = 94. An edge with a centre fixes the size: left 10 and centre 196.5
    // give width 2 * 186.5 = 373.
    const Case cases[] = {
        {"all edges", screen, false, [](FrameLayout& f) { f.all(); }, screen},
        {"inside insets", Rect{10, 20, 100, 100}, false, [](FrameLayout& f) { f.all({1, 2, 3, 4}); },
         {12, 21, 94, 96}},
        {"top across the full width", screen, false, [](FrameLayout& f) { f.top().horizontally().height(120); },
         {0, 0, 393, 120}},
        {"a centred column at most 600 wide", Rect{0, 0, 1000, 700}, false,
         [](FrameLayout& f) { f.hCenter().width(std::min(1000.0, 600.0)).vertically(); }, {200, 0, 600, 700}},
        {"right edge and width, centred vertically keeping the height", screen, false,
         [](FrameLayout& f) { f.right(16).width(50).vCenter(); }, {327, 406, 50, 40}},
        {"below another frame between the margins", screen, false,
         [](FrameLayout& f) { f.below(sibling, 8).horizontally(16).height(20); }, {16, 152, 361, 20}},
        {"after another frame in left-to-right", screen, false, [](FrameLayout& f) { f.after(sibling, 4).top(); },
         {140, 0, 30, 40}},
        {"after another frame in right-to-left", screen, true, [](FrameLayout& f) { f.after(sibling, 4).top(); },
         {-18, 0, 30, 40}},
        {"start inset in right-to-left is on the right", screen, true, [](FrameLayout& f) { f.start(10).end(20); },
         {20, 6, 363, 40}},
        {"above and left of a frame", screen, false, [](FrameLayout& f) { f.above(sibling, 10).leftOf(sibling); },
         {-14, 50, 30, 40}},
        {"a maximum width keeps the frame at the left edge", screen, false,
         [](FrameLayout& f) { f.horizontally().maxWidth(300).minHeight(60); }, {0, 6, 300, 60}},
        {"an edge and the centre", screen, false, [](FrameLayout& f) { f.left(10).hCenter().bottom(2); },
         {10, 810, 373, 40}},
        {"the centre of the container", screen, false, [](FrameLayout& f) { f.center().size({100, 50}); },
         {146.5, 401, 100, 50}},
        {"only a size keeps the position", screen, false, [](FrameLayout& f) { f.width(70).height(-3); },
         {5, 6, 70, 0}},
    };
    for (const Case& c : cases) {
        FrameLayout layout(c.container, current, c.rightToLeft);
        c.pin(layout);
        const Rect r = layout.rect();
        // Compared with == and no tolerance; the expected numbers are whole or end in .5, which
        // binary floating point holds exactly.
        EXPECT_EQ(r, c.expected) << c.name << ": " << r.x << ", " << r.y << ", " << r.width << ", " << r.height;
    }
}

}  // namespace
}  // namespace Layout
