#pragma once

#include "platform/foundation/Data.hpp"
#include "src/chat/SseFrameBuffer.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One server-sent event record of a completion stream.
struct SseMessage {
    std::optional<std::string> id;
    std::optional<std::string> event;
    std::optional<Foundation::Data> data;  // raw bytes of the data lines, joined by "\n"

    // Appends the new bytes to the stream buffer and returns the events completed by them. With
    // isEnd the whole buffer is framed and emptied, so a last event without its blank line is kept.
    static std::vector<SseMessage> parse(const std::optional<Foundation::Data>& appending, bool isEnd,
                                         SseFrameBuffer& buffer);

    // The record of one event block (without its blank line), or nothing when the block has no
    // "id", "event" or "data" line.
    static std::optional<SseMessage> fromBlock(const Foundation::Data& block);

    friend bool operator==(const SseMessage&, const SseMessage&) = default;
};
