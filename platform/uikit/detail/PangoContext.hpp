#pragma once

#include <cstddef>

// Private to the UIKit stand-in and the renderer: the one pango context text is measured and
// drawn with (font sizes given in pixels, so pango units are points; hinting off, so sizes do not
// depend on the scale of the surface).

#include <string>
#include <utility>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace UIKit {
class UIFont;
namespace detail {

PangoContext* pangoContext();
// The same, with a strong left-to-right base direction: for text that continues a left-to-right
// paragraph, whose own first strong character may be of the other direction.
PangoContext* leftToRightPangoContext();
// A pair like those two (the same settings) over a font map of its own, for a thread of its own.
std::pair<PangoContext*, PangoContext*> newPangoContexts();
// A new description the caller frees with pango_font_description_free.
PangoFontDescription* fontDescription(const UIFont& font);
// Descriptions made since the process started (tests count work with it).
std::size_t fontDescriptionsMade();
// The weight (100 ... 900) of the face a family draws a weight with: the weight itself when the
// family has it, else its nearest heavier face, else its heaviest; the weight as asked when the
// family is not installed.
int resolvedWeight(const std::string& family, int weight, bool italic);

}  // namespace detail
}  // namespace UIKit
