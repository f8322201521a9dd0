#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace VTMarkdownUtils {

// The end-position map of a preprocessed text (see `MarkdownTextPreprocessResult`) without its entries
// spelt out: entry k is worked out from where line k starts. Lines and lengths are counted as the
// parser counts its lines and columns: a line ends at a line feed, a carriage return or both, and a
// NUL byte is read as U+FFFD (three bytes); so a node's end and the map agree. The maps of a streamed text's
// successive versions share one store of line starts that only grows, so each costs nothing to make however
// long the text is. A map never changes and may be read on any thread.
class EndPositionMap {
  public:
    // The map of the empty text, [-1, 1].
    EndPositionMap();
    // The map of `output`.
    explicit EndPositionMap(std::string_view output);

    // One entry per line, plus entry 0.
    std::size_t size() const { return lines_ + 1; }
    // Entry 0 is -1; entry k (1 ... lines) is 1 + the bytes from the start of line k to the end of the text;
    // -1 beyond the last line.
    int64_t operator[](std::size_t k) const;
    // Whether the position (line and column from 1, the column in UTF-8 bytes) lies at or beyond the end of
    // the text: the line is not below `size()`, or the column not below the line's entry. False for a
    // negative line.
    bool reachesEnd(int64_t line, int64_t column) const;
    // The entries as an array, as the preprocessing gives them.
    std::vector<int64_t> entries() const;

    friend bool operator==(const EndPositionMap& a, const EndPositionMap& b);

  private:
    struct Store;

  public:
    // Keeps the line starts of a text that grows at its end, and makes the map of any of its prefixes that
    // holds all its lines.
    class Builder {
      public:
        Builder();
        // One builder writes a store: copies would write over each other's lines.
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;
        Builder(Builder&&) noexcept = default;
        Builder& operator=(Builder&&) noexcept = default;

        // Adds bytes at the end of the text.
        void append(std::string_view bytes);
        // The map of the text's first `bytes` bytes, which must reach past its last line feed.
        EndPositionMap map(int64_t bytes) const;

      private:
        struct LineStart {
            int64_t bytes;
            int64_t columns;
        };
        void startLine();

        std::shared_ptr<Store> store_;
        std::size_t lines_ = 1;
        // The text's bytes, and its length in the parser's columns.
        int64_t size_ = 0;
        int64_t columns_ = 0;
        // The lines since the last line feed (the first one starts just after it), and the NUL
        // bytes since then: a cut may fall anywhere among them.
        std::vector<LineStart> tail_;
        std::vector<int64_t> nuls_;
        bool afterCarriageReturn_ = false;
        // The most lines a map handed out holds: their starts stay as they are.
        mutable std::size_t handedOut_ = 0;
    };

    // The bytes of U+FFFD, which the parser reads in place of a NUL.
    static constexpr int64_t kNulColumns = 3;

  private:
    EndPositionMap(std::shared_ptr<const Store> store, std::size_t lines, int64_t columns);

    std::shared_ptr<const Store> store_;
    std::size_t lines_ = 1;
    int64_t columns_ = 0;
};

}  // namespace VTMarkdownUtils
