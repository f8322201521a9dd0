#include "src/chat/SseFrameBuffer.hpp"

#include <algorithm>

namespace {
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
}  // namespace

void SseFrameBuffer::append(std::string_view bytes) {
    bytes_.append(bytes);
    if (started_) return;
    const std::string_view head = bytes_.view();
    // A mark cut between pieces waits for its rest.
    const bool maybeMark = byteOrderMark.starts_with(head.substr(0, byteOrderMark.size()));
    if (head.size() < byteOrderMark.size() && maybeMark) return;
    started_ = true;
    searched_ = 0;  // nothing was framed while the mark was undecided
    if (head.starts_with(byteOrderMark)) bytes_ = Foundation::Data(head.data() + 3, head.size() - 3);
}

std::vector<Foundation::Data> split(const Foundation::Data& data, std::string_view separator) {
    std::vector<Foundation::Data> pieces;
    const std::string_view all = data.view();
    std::size_t offset = 0;
    for (;;) {
        const auto found = separator.empty() ? std::string_view::npos : all.find(separator, offset);
        if (found == std::string_view::npos) {
            pieces.emplace_back(all.data() + offset, all.size() - offset);
            return pieces;
        }
        pieces.emplace_back(all.data() + offset, found - offset);
        offset = found + separator.size();
    }
}

std::vector<Foundation::Data> SseFrameBuffer::takeBlocks(bool isEnd) {
    if (isEnd) {
        // An undecided mark holds no line feed, so the split leaves it whole.
        auto blocks = split(bytes_, separator);
        *this = SseFrameBuffer();
        return blocks;
    }
    // Until the mark is decided nothing is framed. The split reads the bytes before `searched_` again
    // only when they end a block, so each byte is read a bounded number of times.
    std::vector<Foundation::Data> blocks;
    if (started_ && bytes_.view().find(separator, searched_) != std::string_view::npos) {
        blocks = split(bytes_, separator);
        bytes_ = std::move(blocks.back());
        blocks.pop_back();
    }
    // The last bytes may begin a separator that the next piece ends.
    searched_ = bytes_.count() - std::min(bytes_.count(), separator.size() - 1);
    return blocks;
}
