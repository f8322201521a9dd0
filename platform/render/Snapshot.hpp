#pragma once

#include <cstdint>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {
class UIWindow;
class UIWindowScene;
}

namespace Render {

class FrameDamage;
struct DamageRegion;

// Pictures of view trees: a view (and everything in it) as drawn in its bounds, or the screen
// with every visible window of a scene in level order. Layout runs first; animations show as
// they stand on the animation clock (at their end state headless).
class Snapshot {
public:
    // scale 0: the screen's scale. The background shows through transparent parts (clear when
    // absent).
    static std::shared_ptr<const UIKit::UIImage> ofView(UIKit::UIView& view, UIKit::CGFloat scale = 0,
                                                        std::optional<UIKit::CGColor> background = std::nullopt);
    static std::shared_ptr<const UIKit::UIImage> ofWindows(const std::vector<UIKit::UIWindow*>& windows,
                                                           UIKit::CGFloat scale = 0);
    static std::shared_ptr<const UIKit::UIImage> ofScene(const UIKit::UIWindowScene& scene, UIKit::CGFloat scale = 0);
    // The pixels ofWindows gives, drawn into the caller's buffer of width x height pixels (rows
    // packed), which a frame loop keeps from frame to frame; false, with nothing drawn, when the
    // screen at that scale is another size.
    static bool drawWindows(const std::vector<UIKit::UIWindow*>& windows, UIKit::CGFloat scale,
                            std::uint32_t* pixels, int width, int height);
    // The same, only where the region lies: the buffer keeps the last frame's pixels elsewhere. The
    // damage measured the windows for this frame.
    static bool drawWindows(const std::vector<UIKit::UIWindow*>& windows, UIKit::CGFloat scale,
                            std::uint32_t* pixels, int width, int height, const FrameDamage& damage,
                            const DamageRegion& region);

    // Starts making the pixels of the next screen-sized picture at this scale (see FramePixels), for a
    // run that will draw the screen soon.
    static void prepareScreen(UIKit::CGFloat scale = 0);

    // Writes PNG bytes; false when the file cannot be written.
    static bool writePNG(const UIKit::UIImage& image, const std::string& path);

private:
    static bool drawWindowsIn(const std::vector<UIKit::UIWindow*>& windows, UIKit::CGFloat scale,
                              std::uint32_t* pixels, int width, int height, const FrameDamage* damage,
                              const DamageRegion* region);
};

}  // namespace Render
