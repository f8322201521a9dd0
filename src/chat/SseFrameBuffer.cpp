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

std::vector<Foundation::Data> SseFrameBuffer::takeBlocks(bool isEnd) {
    std::vector<Foundation::Data> blocks;
    const std::string_view all = bytes_.view();
    std::size_t blockStart = 0;
    // Until the mark is decided nothing is framed; a body that ends first keeps what it holds.
    if (started_) {
        for (std::size_t from = searched_;;) {
            const std::size_t found = all.find(separator, from);
            if (found == std::string_view::npos) break;
            blocks.emplace_back(all.data() + blockStart, found - blockStart);
            blockStart = found + separator.size();
            from = blockStart;
        }
    }
    if (isEnd) {
        blocks.emplace_back(all.data() + blockStart, all.size() - blockStart);
        *this = SseFrameBuffer();
        return blocks;
    }
    if (blockStart > 0) bytes_ = Foundation::Data(all.data() + blockStart, all.size() - blockStart);
    // The last bytes may begin a separator that the next piece ends.
    searched_ = bytes_.count() - std::min(bytes_.count(), separator.size() - 1);
    return blocks;
}
