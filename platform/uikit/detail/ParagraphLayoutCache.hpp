#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

    // A last paragraph set in consecutive layouts: each holds `lines` lines of the paragraph from
    // the byte `start` on (its text may go further; those lines are not its own).
    struct Part {
        PangoLayout* layout;
        std::size_t start;
        int lines;
    };
    // A paragraph that grows at its end keeps the lines before its last one: they do not depend on
    // the text after them. `settings` holds the context and the paragraph's settings, `attributes`
    // the attributes cut to the paragraph.
    struct Grown {
        std::string settings;
        std::string text;
        std::string attributes;
        std::vector<Part> parts;
    };
    // The grown paragraph kept for these settings whose text is the longest that `text` starts
    // with (the same text included) and whose attributes `attributesOf` gives for that length, or
    // null. The parts' layouts stay the cache's: take a reference to keep one.
    template <class AttributesOf>
    static const Grown* findGrown(const std::string& settings, std::string_view text,
                                  AttributesOf attributesOf) {
        const Grown* best = nullptr;
        for (const Grown* grown : grownParagraphs()) {
            if (grown->settings != settings || grown->text.size() > text.size() ||
                (best && best->text.size() >= grown->text.size()) ||
                text.compare(0, grown->text.size(), grown->text) != 0 ||
                attributesOf(grown->text.size()) != grown->attributes)
                continue;
            best = grown;
        }
        return best;
    }
    // Keeps the paragraph with references of its own to its layouts, in place of the one it grew
    // from (found by findGrown, or null) and of one just like it.
    static void keepGrown(Grown grown, const Grown* grewFrom);
    // Lets every layout go, as at the start of the app (benchmarks that repeat one text).
    static void clear();

  private:
    static std::vector<const Grown*> grownParagraphs();
};

}  // namespace UIKit::detail
