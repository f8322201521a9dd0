#pragma once

// Private to the UIKit stand-in and the renderer: the one pango context text is measured and
// drawn with (72 dpi, so pango units are points; hinting off, so sizes do not depend on the
// scale of the surface).

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace UIKit {
class UIFont;
namespace detail {

PangoContext* pangoContext();
// A new description the caller frees with pango_font_description_free.
PangoFontDescription* fontDescription(const UIFont& font);

}  // namespace detail
}  // namespace UIKit
