#include "src/Markdown/ContainerChildren.hpp"
#include "platform/foundation/Try.hpp"

namespace ContainerChildren {

std::expected<std::vector<RawMarkupPtr>, ContainerEditError> replacingRange(
    const Markup& parent, int64_t lower, int64_t upper, std::span<const RawMarkupPtr> incoming) {
    if (lower < 0 || lower > upper || upper > parent.childCount())
        return std::unexpected(ContainerEditError::rangeOutOfBounds);
    auto current = parent.raw().markup->childSpan();
    std::vector<RawMarkupPtr> result(current.begin(), current.begin() + lower);
    result.insert(result.end(), incoming.begin(), incoming.end());
    result.insert(result.end(), current.begin() + upper, current.end());
    return result;
}

std::expected<void, ContainerEditError> replace(Markup& container, int64_t lower, int64_t upper,
                                                std::span<const RawMarkupPtr> incoming) {
    auto children = VT_TRY(replacingRange(container, lower, upper, incoming));
    container._data = container.withUncheckedRawChildren(children)->_data;
    return {};
}

}  // namespace ContainerChildren
