#pragma once

#include <cstddef>
#include <list>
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
        // Where the paragraph is set again from when it grows (the start of its last line that a
        // layout can start with), and the attributes before it: the lines before it depend on those
        // only, so a text that goes on from this one with other attributes past it (a word that
        // became a number, and so unbreakable) keeps them.
        std::size_t restart = 0;
        std::string restartAttributes;
    };
    // The last few paragraphs that were growing, the most recent first, each holding references of its
    // own to its layouts.
    class GrownList {
      public:
        explicit GrownList(std::size_t most) : most_(most) {}
        ~GrownList() { clear(); }
        GrownList(const GrownList&) = delete;
        GrownList& operator=(const GrownList&) = delete;
        // Keeps the paragraph in place of the one it grew from (or null) and of one just like it.
        void keep(Grown grown, const Grown* grewFrom);
        std::vector<const Grown*> all() const;
        void clear();

      private:
        std::size_t most_;
        std::list<Grown> order_;
    };
    // The grown paragraph kept for these settings whose text is the longest that `text` starts
    // with (the same text, with the attributes `attributesOf` gives for its length, included) and whose
    // attributes before its restart are those `attributesOf` gives for that length, or null. The parts'
    // layouts stay the keeper's: take a reference to keep one.
    template <class AttributesOf>
    static const Grown* findGrownIn(const std::vector<const Grown*>& grownParagraphs,
                                    const std::string& settings, std::string_view text,
                                    AttributesOf attributesOf) {
        const Grown* best = nullptr;
        for (const Grown* grown : grownParagraphs) {
            if (grown->settings != settings || grown->text.size() > text.size() ||
                (best && best->text.size() >= grown->text.size()) ||
                text.compare(0, grown->text.size(), grown->text) != 0)
                continue;
            if (grown->text.size() == text.size() ? attributesOf(text.size()) != grown->attributes
                                                  : attributesOf(grown->restart) != grown->restartAttributes)
                continue;
            best = grown;
        }
        return best;
    }
    template <class AttributesOf>
    static const Grown* findGrown(const std::string& settings, std::string_view text,
                                  AttributesOf attributesOf) {
        return findGrownIn(grownParagraphs(), settings, text, attributesOf);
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
