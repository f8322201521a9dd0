#pragma once

#include "src/Markdown/RawMarkupHeader.hpp"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class RawMarkup;
void intrusive_ptr_add_ref(const RawMarkup* markup) noexcept;
void intrusive_ptr_release(const RawMarkup* markup) noexcept;

// A shared, immutable raw node. Reference counting is atomic, so trees may be read from any thread.
using RawMarkupPtr = boost::intrusive_ptr<const RawMarkup>;

// The storage of one syntax-tree node: header and child references in one allocation, no parent, no identity.
// Never changed after it is made, so one raw subtree can belong to many trees.
class RawMarkup final {
  public:
    // The one error of the tree layer: a typed node was offered a raw node of another kind.
    struct Error {
        RawMarkupPtr from;  // concreteConversionError(from:to:)
        std::string to;     // the unqualified name of the node type

        // "Can't wrap a paragraph in a Heading"
        std::string errorDescription() const;
    };

    static RawMarkupPtr make(RawMarkupData data, std::optional<SourceRange> parsedRange,
                             std::span<const RawMarkupPtr> children);
    // The same node as `make` with `lent` followed by `own` as its children, where the lent children are kept
    // alive by `lender` (which must hold them for as long as it lives) instead of references of the node's
    // own: making and freeing the node then costs nothing per lent child. `lentSubtreeCount` is the sum of
    // their subtree counts. For a document that grows, whose many finished blocks every version lists.
    static RawMarkupPtr makeLending(RawMarkupData data, std::optional<SourceRange> parsedRange,
                                    std::span<const RawMarkupPtr> lent, int64_t lentSubtreeCount,
                                    std::shared_ptr<const void> lender, std::span<const RawMarkupPtr> own);

    const RawMarkupHeader& header() const { return header_; }
    const RawMarkupData& data() const { return header_.data; }
    int64_t childCount() const { return header_.childCount; }
    int64_t subtreeCount() const { return header_.subtreeCount; }
    std::optional<SourceRange> parsedRange() const { return header_.parsedRange.get(); }
    bool hasParsedRange() const { return header_.parsedRange.has_value(); }

    // The child reference at `index`, which must lie in 0 ..< childCount.
    const RawMarkupPtr& child(int64_t index) const;
    std::span<const RawMarkupPtr> childSpan() const {
        return {childStorage(), static_cast<std::size_t>(childCount())};
    }
    std::vector<RawMarkupPtr> children() const { return {childSpan().begin(), childSpan().end()}; }

    // From the first node's lower bound to the last node's upper bound; absent when either end has no range.
    static std::optional<SourceRange> spanningRange(std::span<const RawMarkupPtr> nodes);

    // A copy with `newChild` at `index`: it keeps this node's range with `preserveRange`, else takes the
    // child's.
    RawMarkupPtr replacingChild(int64_t index, RawMarkupPtr newChild, bool preserveRange) const;

    // Same kinds and payloads in the same shape; ranges are not compared.
    bool isStructurallyEqual(const RawMarkup& other) const;

    // Only for a freshly built tree that nothing else shares yet: moves its range to document positions.
    void overwriteParsedRangeOfUnsharedNode(std::optional<SourceRange> range) const;

    RawMarkup(const RawMarkup&) = delete;
    RawMarkup& operator=(const RawMarkup&) = delete;

  private:
    explicit RawMarkup(RawMarkupHeader header, int64_t lentChildren)
        : lentChildren_(static_cast<int32_t>(lentChildren)), header_(std::move(header)) {}
    ~RawMarkup() = default;

    const RawMarkupPtr* childStorage() const;
    RawMarkupPtr* childStorage();
    // Just after the child references, for a node with lent children.
    std::shared_ptr<const void>* lenderStorage();
    static void* allocate(std::size_t children, bool lending);
    static void destroy(const RawMarkup* markup) noexcept;

    friend void intrusive_ptr_add_ref(const RawMarkup* markup) noexcept;
    friend void intrusive_ptr_release(const RawMarkup* markup) noexcept;

    // 32 bits each, like the counts in the header: texts and table cells, the most of a tree, are kept small.
    mutable std::atomic<int32_t> referenceCount_{0};
    // The leading children that the lender keeps alive: their references count for nothing.
    int32_t lentChildren_ = 0;
    mutable RawMarkupHeader header_;
};
