#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/json/JSONNode.hpp"
#include "platform/json/RawEnum.hpp"

namespace ServerModels::Response {

// The hash a proof-of-work challenge is solved with. Decoding maps any text it does not know,
// "unknown" included, to `unknown`; fromRawValue accepts only the three raw values.
enum class ChallengeAlgorithm { sha256, vantorehHashV1, unknown };

ChallengeAlgorithm decodeChallengeAlgorithm(const Foundation::JSONNode& node);
std::optional<ChallengeAlgorithm> challengeAlgorithmFromRawValue(std::string_view raw);

}  // namespace ServerModels::Response

template <>
struct Foundation::RawEnum<ServerModels::Response::ChallengeAlgorithm> {
    static constexpr std::string_view name = "ChallengeAlgorithm";
    static constexpr std::array<std::string_view, 3> values{"SHA-256", "VantorelHashV1", "unknown"};
};
