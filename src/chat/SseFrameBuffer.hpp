#pragma once

#include "platform/foundation/Data.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

// The pieces of `data` between occurrences of `separator`; always at least one (the last may be empty).
std::vector<Foundation::Data> split(const Foundation::Data& data, std::string_view separator);

// The bytes of one streamed body that do not yet make a whole event block. Events end at two
// line feeds in a row. It remembers how far its bytes were searched, so a long event costs time in
// proportion to its length however many pieces it comes in; and, as browsers do, it drops one
// byte-order mark at the very start of the body.
class SseFrameBuffer {
  public:
    static constexpr std::string_view separator = "\n\n";

    void append(std::string_view bytes);
    // The blocks completed so far (without their blank lines), in order. With `isEnd` every byte
    // left is taken too, the last block possibly without its blank line, and the buffer is emptied.
    std::vector<Foundation::Data> takeBlocks(bool isEnd);

    // The bytes not yet taken.
    std::string_view view() const { return bytes_.view(); }
    bool isEmpty() const { return bytes_.isEmpty(); }

  private:
    Foundation::Data bytes_;
    // No separator begins before this offset of `bytes_`.
    std::size_t searched_ = 0;
    // The first bytes of the body were seen: enough of them to tell whether they are a byte-order mark.
    bool started_ = false;
};
