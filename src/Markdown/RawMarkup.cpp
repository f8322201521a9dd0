#include "src/Markdown/RawMarkup.hpp"

#include "src/Markdown/MarkupStop.hpp"

#include <new>

namespace {
constexpr std::size_t childOffset() {
    return (sizeof(RawMarkup) + alignof(RawMarkupPtr) - 1) / alignof(RawMarkupPtr) * alignof(RawMarkupPtr);
}
}  // namespace

void intrusive_ptr_add_ref(const RawMarkup* markup) noexcept {
    markup->referenceCount_.fetch_add(1, std::memory_order_relaxed);
}

void intrusive_ptr_release(const RawMarkup* markup) noexcept {
    if (markup->referenceCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) RawMarkup::destroy(markup);
}

const RawMarkupPtr* RawMarkup::childStorage() const {
    return std::launder(
        reinterpret_cast<const RawMarkupPtr*>(reinterpret_cast<const char*>(this) + childOffset()));
}

RawMarkupPtr* RawMarkup::childStorage() {
    return std::launder(reinterpret_cast<RawMarkupPtr*>(reinterpret_cast<char*>(this) + childOffset()));
}

RawMarkupPtr RawMarkup::make(RawMarkupData data, std::optional<SourceRange> parsedRange,
                             std::span<const RawMarkupPtr> children) {
    int64_t subtreeCount = 1;
    for (const auto& child : children) subtreeCount += child->subtreeCount();
    RawMarkupHeader header{std::move(data), static_cast<int64_t>(children.size()), subtreeCount,
                           std::move(parsedRange)};

    static_assert(alignof(RawMarkup) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* memory = ::operator new(childOffset() + children.size() * sizeof(RawMarkupPtr));
    auto* markup = new (memory) RawMarkup(std::move(header));
    RawMarkupPtr* storage = reinterpret_cast<RawMarkupPtr*>(static_cast<char*>(memory) + childOffset());
    for (std::size_t i = 0; i < children.size(); ++i) new (storage + i) RawMarkupPtr(children[i]);
    return RawMarkupPtr(markup);
}

void RawMarkup::destroy(const RawMarkup* markup) noexcept {
    auto* node = const_cast<RawMarkup*>(markup);
    RawMarkupPtr* storage = node->childStorage();
    for (int64_t i = node->childCount(); i > 0; --i) storage[i - 1].~RawMarkupPtr();
    node->~RawMarkup();
    ::operator delete(static_cast<void*>(node));
}

const RawMarkupPtr& RawMarkup::child(int64_t index) const {
    if (index < 0 || index >= childCount()) markupStop("Markdown/RawMarkup", "Child index out of range");
    return childStorage()[index];
}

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
    auto range = preserveRange ? parsedRange() : newChild->parsedRange();
    newChildren[static_cast<std::size_t>(index)] = std::move(newChild);
    return make(data(), std::move(range), newChildren);
}

bool RawMarkup::isStructurallyEqual(const RawMarkup& other) const {
    if (this == &other) return true;
    if (childCount() != other.childCount()) return false;
    if (!(data() == other.data())) return false;
    for (int64_t i = 0; i < childCount(); ++i)
        if (!child(i)->isStructurallyEqual(*other.child(i))) return false;
    return true;
}

void RawMarkup::overwriteParsedRangeOfUnsharedNode(std::optional<SourceRange> range) const {
    header_.parsedRange = std::move(range);
}

std::string RawMarkup::Error::errorDescription() const {
    return "Can't wrap a " + from->data().description() + " in a " + to;
}
