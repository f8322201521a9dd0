// libFuzzer target: the framer gives the same records wherever the bytes are cut.
#include "src/chat/SseMessage.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte sets the cut, from 1 to 17 bytes: a value of 20 gives 1 + 3 = 4. Small steps
    // split line ends and multi-byte characters.
    const std::size_t step = 1 + data[0] % 17;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

    SseFrameBuffer whole;
    // The reference result: the whole body in a single call that is also marked as the last.
    const auto expected = SseMessage::parse(Foundation::Data(body.data(), body.size()), true, whole);

    SseFrameBuffer buffer;
    std::vector<SseMessage> pieces;
    for (std::size_t at = 0; at < body.size(); at += step) {
        const auto piece = body.substr(at, step);
        for (auto& m : SseMessage::parse(Foundation::Data(piece.data(), piece.size()), false, buffer)) {
            pieces.push_back(std::move(m));
        }
        // Between pieces the buffer holds no complete event.
        if (buffer.view().find("\n\n") != std::string_view::npos) std::abort();
    }
    // The closing call brings no bytes; it makes the framer give out what it still holds, after
    // which the buffer must be empty.
    for (auto& m : SseMessage::parse(std::nullopt, true, buffer)) pieces.push_back(std::move(m));
    if (pieces != expected || !buffer.isEmpty()) std::abort();
    return 0;
}
