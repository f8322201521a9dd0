/*
 * Builds, shares and frees tree nodes that each occupy one allocation: the object, then its child
 * references, then, for a node with lent children, the shared pointer that keeps those alive. Both
 * factories compute the counts first, construct the object in raw memory and then fill the slots
 * behind it. The intrusive reference count decides when a node is destroyed, which undoes those
 * steps. Edits build a new node that shares the unchanged children.
 */
#include "src/Markdown/RawMarkup.hpp"

#include "src/Markdown/MarkupStop.hpp"

#include <limits>
#include <new>

namespace {
// Rounds the object's size up to the alignment of a child reference: with an alignment of 8, a
// size of 60 would give 64.
constexpr std::size_t childOffset() {
    return (sizeof(RawMarkup) + alignof(RawMarkupPtr) - 1) / alignof(RawMarkupPtr) * alignof(RawMarkupPtr);
}

// The header keeps its counts in 32 bits: a tree too large for them stops rather than wrapping into wrong
// child ids.
int32_t storedCount(int64_t count) {
    if (count > std::numeric_limits<int32_t>::max())
        markupStop("Markdown/RawMarkup", "Node count overflows the tree's counters");
    return static_cast<int32_t>(count);
}
}  // namespace

void intrusive_ptr_add_ref(const RawMarkup* markup) noexcept {
    // Relaxed order is enough, since a new reference is made from one that already keeps the node
    // alive.
    markup->referenceCount_.fetch_add(1, std::memory_order_relaxed);
}

void intrusive_ptr_release(const RawMarkup* markup) noexcept {
    // The thread that takes the count from 1 to 0 destroys the node; acquire-release order lets it
    // see what other threads did before letting go.
    if (markup->referenceCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) RawMarkup::destroy(markup);
}

const RawMarkupPtr* RawMarkup::childStorage() const {
    return std::launder(
        reinterpret_cast<const RawMarkupPtr*>(reinterpret_cast<const char*>(this) + childOffset()));
}

RawMarkupPtr* RawMarkup::childStorage() {
    return std::launder(reinterpret_cast<RawMarkupPtr*>(reinterpret_cast<char*>(this) + childOffset()));
}

// The slot's place depends on the child count, so the header must be constructed before this is
// called and still be alive when the slot is destroyed.
std::shared_ptr<const void>* RawMarkup::lenderStorage() {
    return std::launder(reinterpret_cast<std::shared_ptr<const void>*>(
        reinterpret_cast<char*>(this) + childOffset() +
        static_cast<std::size_t>(childCount()) * sizeof(RawMarkupPtr)));
}

void* RawMarkup::allocate(std::size_t children, bool lending) {
    static_assert(alignof(RawMarkup) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    // The shared pointer follows the last child reference with no padding, which is only right
    // while its alignment is no stricter.
    static_assert(alignof(std::shared_ptr<const void>) <= alignof(RawMarkupPtr));
    return ::operator new(childOffset() + children * sizeof(RawMarkupPtr) +
                          (lending ? sizeof(std::shared_ptr<const void>) : 0));
}

RawMarkupPtr RawMarkup::make(RawMarkupData data, std::optional<SourceRange> parsedRange,
                             std::span<const RawMarkupPtr> children) {
    // The node counts itself, and each child's count already includes the child: two leaves give
    // 3. Children must not be null.
    int64_t subtreeCount = 1;
    for (const auto& child : children) subtreeCount += child->subtreeCount();
    RawMarkupHeader header{std::move(data), storedCount(static_cast<int64_t>(children.size())),
                           storedCount(subtreeCount), std::move(parsedRange)};

    void* memory = allocate(children.size(), false);
    // The count starts at 0; the pointer returned below takes the first reference.
    auto* markup = new (memory) RawMarkup(std::move(header), 0);
    RawMarkupPtr* storage = reinterpret_cast<RawMarkupPtr*>(static_cast<char*>(memory) + childOffset());
    for (std::size_t i = 0; i < children.size(); ++i) new (storage + i) RawMarkupPtr(children[i]);
    return RawMarkupPtr(markup);
}

RawMarkupPtr RawMarkup::makeLending(RawMarkupData data, std::optional<SourceRange> parsedRange,
                                    std::span<const RawMarkupPtr> lent, int64_t lentSubtreeCount,
                                    std::shared_ptr<const void> lender, std::span<const RawMarkupPtr> own) {
    // With nothing lent the node needs no lender slot, and the lender is let go on return.
    if (lent.empty()) return make(std::move(data), std::move(parsedRange), own);
    // The lent sum is taken as passed, without reading the lent nodes; a wrong value would carry
    // into every ancestor built on this node.
    int64_t subtreeCount = 1 + lentSubtreeCount;
    for (const auto& child : own) subtreeCount += child->subtreeCount();
    const std::size_t count = lent.size() + own.size();
    RawMarkupHeader header{std::move(data), storedCount(static_cast<int64_t>(count)),
                           storedCount(subtreeCount), std::move(parsedRange)};

    void* memory = allocate(count, true);
    auto* markup = new (memory) RawMarkup(std::move(header), static_cast<int64_t>(lent.size()));
    RawMarkupPtr* storage = reinterpret_cast<RawMarkupPtr*>(static_cast<char*>(memory) + childOffset());
    // Passing false adopts the pointer without raising the child's count, which the detach in
    // destroy matches.
    for (std::size_t i = 0; i < lent.size(); ++i) new (storage + i) RawMarkupPtr(lent[i].get(), false);
    for (std::size_t i = 0; i < own.size(); ++i) new (storage + lent.size() + i) RawMarkupPtr(own[i]);
    new (markup->lenderStorage()) std::shared_ptr<const void>(std::move(lender));
    return RawMarkupPtr(markup);
}

// Lent children come first in storage, so the own ones are those from index lent upwards.
// Releasing one may destroy that child in turn. The object itself goes last because finding the
// slots needs its child count.
void RawMarkup::destroy(const RawMarkup* markup) noexcept {
    auto* node = const_cast<RawMarkup*>(markup);
    RawMarkupPtr* storage = node->childStorage();
    const int64_t lent = node->lentChildren_;
    for (int64_t i = node->childCount(); i > lent; --i) storage[i - 1].~RawMarkupPtr();
    if (lent > 0) {
        // The lent references were never counted: they are let go uncounted, then the lender.
        for (int64_t i = 0; i < lent; ++i) {
            // Detaching empties the pointer, so its destructor does not lower a count that was
            // never raised.
            storage[i].detach();
            storage[i].~RawMarkupPtr();
        }
        node->lenderStorage()->~shared_ptr();
    }
    node->~RawMarkup();
    ::operator delete(static_cast<void*>(node));
}

// The reference points into this node's storage and is valid only while the node lives.
const RawMarkupPtr& RawMarkup::child(int64_t index) const {
    if (index < 0 || index >= childCount()) markupStop("Markdown/RawMarkup", "Child index out of range");
    return childStorage()[index];
}

// Only the two end nodes are consulted: 2:1 to 2:5 first and 4:1 to 4:9 last give 2:1 to 4:9,
// whatever lies between.
std::optional<SourceRange> RawMarkup::spanningRange(std::span<const RawMarkupPtr> nodes) {
    if (nodes.empty()) return std::nullopt;
    const auto& first = nodes.front()->parsedRange();
    const auto& last = nodes.back()->parsedRange();
    if (!first || !last) return std::nullopt;
    // Children out of source order cannot form a range; they get none.
    if (last->end() < first->start()) return std::nullopt;
    return SourceRange(first->start(), last->end());
}

RawMarkupPtr RawMarkup::replacingChild(int64_t index, RawMarkupPtr newChild, bool preserveRange) const {
    if (index < 0 || index >= childCount()) markupStop("Markdown/RawMarkup", "Child index out of range");
    auto newChildren = children();
    // The range has to be read before newChild is moved into the list.
    auto range = preserveRange ? parsedRange() : newChild->parsedRange();
    newChildren[static_cast<std::size_t>(index)] = std::move(newChild);
    // The copy holds a counted reference to each child, even where this node only borrowed them,
    // so it needs no lender.
    return make(data(), std::move(range), newChildren);
}

bool RawMarkup::isStructurallyEqual(const RawMarkup& other) const {
    // Trees that share subtrees are settled here without walking them.
    if (this == &other) return true;
    // Equal counts also keep the index valid for both nodes in the loop below.
    if (childCount() != other.childCount()) return false;
    if (!(data() == other.data())) return false;
    for (int64_t i = 0; i < childCount(); ++i)
        if (!child(i)->isStructurallyEqual(*other.child(i))) return false;
    return true;
}

// Works on a const node because the header is mutable. The write is not synchronised, so no other
// thread may be reading the node.
void RawMarkup::overwriteParsedRangeOfUnsharedNode(std::optional<SourceRange> range) const {
    header_.parsedRange.set(range);
}

std::string RawMarkup::Error::errorDescription() const {
    return "Can't wrap a " + from->data().description() + " in a " + to;
}
