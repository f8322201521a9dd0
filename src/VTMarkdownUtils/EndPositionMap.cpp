#include "src/VTMarkdownUtils/EndPositionMap.hpp"

#include <algorithm>

namespace VTMarkdownUtils {

// Line starts, in the parser's columns, in a block of fixed room. Entries below the count of any
// map handed out are never written again; a full store is copied into a larger one, which the older
// maps do not see.
struct EndPositionMap::Store {
    explicit Store(std::size_t room) : starts(std::make_unique<int64_t[]>(room)), room(room) {}
    std::unique_ptr<int64_t[]> starts;
    std::size_t room;
};

EndPositionMap::Builder::Builder() : store_(std::make_shared<Store>(64)), tail_{{0, 0}} {
    store_->starts[0] = 0;
}

void EndPositionMap::Builder::startLine() {
    if (lines_ == store_->room) {
        auto larger = std::make_shared<Store>(store_->room * 2);
        std::copy_n(store_->starts.get(), lines_, larger->starts.get());
        store_ = std::move(larger);
    }
    store_->starts[lines_++] = columns_;
    tail_.push_back({size_, columns_});
}

void EndPositionMap::Builder::append(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t stop = bytes.find_first_of(std::string_view("\n\r\0", 3), i);
        const std::size_t run = (stop == std::string_view::npos ? bytes.size() : stop) - i;
        size_ += static_cast<int64_t>(run);
        columns_ += static_cast<int64_t>(run);
        if (run > 0) afterCarriageReturn_ = false;
        if (stop == std::string_view::npos) break;
        const char byte = bytes[stop];
        ++size_;
        i = stop + 1;
        if (byte == '\0') {
            nuls_.push_back(size_ - 1);
            columns_ += kNulColumns;
            afterCarriageReturn_ = false;
            continue;
        }
        ++columns_;
        if (byte == '\r') {
            startLine();
            afterCarriageReturn_ = true;
            continue;
        }
        if (afterCarriageReturn_) {
            // The line feed of a CR LF: the line the CR began starts after it. A map handed out
            // holds the start as it was, so it moves in a copy of the store.
            if (lines_ <= handedOut_) {
                auto copy = std::make_shared<Store>(store_->room);
                std::copy_n(store_->starts.get(), lines_, copy->starts.get());
                store_ = std::move(copy);
            }
            store_->starts[lines_ - 1] = columns_;
            tail_.back() = {size_, columns_};
        } else {
            startLine();
        }
        afterCarriageReturn_ = false;
        tail_.erase(tail_.begin(), tail_.end() - 1);
        nuls_.clear();
    }
}

EndPositionMap EndPositionMap::Builder::map(int64_t bytes) const {
    // The last line of the map is the last one that starts at the cut or before it; within it,
    // every NUL before the cut counts as the parser reads it.
    std::size_t last = tail_.size() - 1;
    while (last > 0 && tail_[last].bytes > bytes) --last;
    const LineStart& start = tail_[last];
    int64_t columns = start.columns + std::max<int64_t>(0, bytes - start.bytes);
    for (const int64_t nul : nuls_)
        if (nul >= start.bytes && nul < bytes) columns += kNulColumns - 1;
    const std::size_t lines = lines_ - (tail_.size() - 1 - last);
    handedOut_ = std::max(handedOut_, lines);
    return EndPositionMap(store_, lines, columns);
}

EndPositionMap::EndPositionMap() : EndPositionMap(std::string_view()) {}

EndPositionMap::EndPositionMap(std::string_view output) {
    Builder builder;
    builder.append(output);
    *this = builder.map(static_cast<int64_t>(output.size()));
}

EndPositionMap::EndPositionMap(std::shared_ptr<const Store> store, std::size_t lines, int64_t columns)
    : store_(std::move(store)), lines_(lines), columns_(columns) {}

int64_t EndPositionMap::operator[](std::size_t k) const {
    if (k == 0 || k > lines_) return -1;
    return columns_ - store_->starts[k - 1] + 1;
}

bool EndPositionMap::reachesEnd(int64_t line, int64_t column) const {
    if (line < 0) return false;
    if (static_cast<uint64_t>(line) >= size()) return true;
    return column >= (*this)[static_cast<std::size_t>(line)];
}

std::vector<int64_t> EndPositionMap::entries() const {
    std::vector<int64_t> out(size());
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = (*this)[k];
    return out;
}

bool operator==(const EndPositionMap& a, const EndPositionMap& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 1; k < a.size(); ++k)
        if (a[k] != b[k]) return false;
    return true;
}

}  // namespace VTMarkdownUtils
