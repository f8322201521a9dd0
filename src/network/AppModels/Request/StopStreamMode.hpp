#pragma once

#include "platform/json/RawEnum.hpp"

namespace AppModels::Request {

// How the service is asked to stop an answer; every caller stops softly.
enum class StopStreamMode { soft, hard };

}  // namespace AppModels::Request

template <>
struct Foundation::RawEnum<AppModels::Request::StopStreamMode> {
    static constexpr std::string_view name = "StopStreamMode";
    static constexpr std::array<std::string_view, 2> values{"soft", "hard"};
};
