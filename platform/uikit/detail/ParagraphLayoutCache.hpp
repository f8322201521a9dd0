#pragma once

#include <cstddef>
#include <string>

typedef struct _PangoLayout PangoLayout;

namespace UIKit::detail {

// Shaped pango layouts of single paragraphs, found by a key that holds everything pango was given
// for the paragraph (its text, attributes, width and settings, the context's serial). Text that
// changes only at its end (an answer being written) shapes again only its last paragraph. The
// least recently used layouts go first. Main thread only, as the pango context is.
class ParagraphLayoutCache {
  public:
    // A new reference to the layout kept for the key, or null.
    static PangoLayout* find(const std::string& key);
    // Keeps a reference of its own to the layout.
    static void keep(const std::string& key, PangoLayout* layout);
    // Layouts kept now.
    static std::size_t count();
    // Lets every layout go, as at the start of the app (benchmarks that repeat one text).
    static void clear();
};

}  // namespace UIKit::detail
