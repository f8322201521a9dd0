#pragma once

#include "platform/json/RawEnum.hpp"

namespace ServerModels {

// The state of a web search. Unknown strings decode to `unknown`.
enum class SearchStatus { WIP, FINISHED, FAILED, unknown };

}  // namespace ServerModels

template <>
struct Foundation::RawEnum<ServerModels::SearchStatus> {
    static constexpr std::string_view name = "SearchStatus";
    static constexpr std::array<std::string_view, 4> values{"WIP", "FINISHED", "FAILED", "unknown"};
};

namespace ServerModels {

inline SearchStatus decodeSearchStatus(const Foundation::JSONNode& node) {
    return Foundation::decodeRawEnum(node, std::optional(SearchStatus::unknown));
}

}  // namespace ServerModels
