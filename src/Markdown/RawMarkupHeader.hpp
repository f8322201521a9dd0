#pragma once

#include "src/Markdown/RawMarkupData.hpp"
#include "src/Markdown/SourceRange.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

// A node's parsed range, kept small: a parse gives ranges of a text without a source name, whose lines and
// columns fit in 32 bits, and those are kept as four numbers; any other range is kept whole on the heap.
class StoredSourceRange {
  public:
    StoredSourceRange() = default;
    StoredSourceRange(const std::optional<SourceRange>& range) { set(range); }
    StoredSourceRange(const StoredSourceRange& other) { *this = other; }
    StoredSourceRange(StoredSourceRange&&) noexcept = default;
    StoredSourceRange& operator=(StoredSourceRange&&) noexcept = default;
    StoredSourceRange& operator=(const StoredSourceRange& other) {
        if (this == &other) return *this;
        startLine_ = other.startLine_;
        startColumn_ = other.startColumn_;
        endLine_ = other.endLine_;
        endColumn_ = other.endColumn_;
        boxed_ = other.boxed_ ? std::make_unique<const SourceRange>(*other.boxed_) : nullptr;
        return *this;
    }

    bool has_value() const { return boxed_ || startLine_ != absent; }

    std::optional<SourceRange> get() const {
        if (boxed_) return *boxed_;
        if (startLine_ == absent) return std::nullopt;
        return SourceRange(SourceLocation(startLine_, startColumn_), SourceLocation(endLine_, endColumn_));
    }

    void set(const std::optional<SourceRange>& range) {
        boxed_.reset();
        startLine_ = absent;
        if (!range) return;
        const auto& start = range->start();
        const auto& end = range->end();
        if (fits(start) && fits(end)) {
            startLine_ = static_cast<uint32_t>(start.line);
            startColumn_ = static_cast<uint32_t>(start.column);
            endLine_ = static_cast<uint32_t>(end.line);
            endColumn_ = static_cast<uint32_t>(end.column);
        } else {
            boxed_ = std::make_unique<const SourceRange>(*range);
        }
    }

  private:
    static constexpr uint32_t absent = std::numeric_limits<uint32_t>::max();
    static bool fits(const SourceLocation& location) {
        return !location.source && location.line >= 0 && location.line < absent && location.column >= 0 &&
               location.column < absent;
    }

    uint32_t startLine_ = absent;
    uint32_t startColumn_ = 0;
    uint32_t endLine_ = 0;
    uint32_t endColumn_ = 0;
    std::unique_ptr<const SourceRange> boxed_;
};

// What a raw node stores before its child references.
struct RawMarkupHeader {
    RawMarkupData data;
    int32_t childCount = 0;
    int32_t subtreeCount = 1;       // this node and all its descendants
    StoredSourceRange parsedRange;  // absent for nodes made in code
};
