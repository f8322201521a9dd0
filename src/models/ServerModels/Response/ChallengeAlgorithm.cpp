#include "src/models/ServerModels/Response/ChallengeAlgorithm.hpp"

namespace ServerModels::Response {

ChallengeAlgorithm decodeChallengeAlgorithm(const Foundation::JSONNode& node) {
    return Foundation::decodeRawEnum(node, std::optional(ChallengeAlgorithm::unknown));
}

std::optional<ChallengeAlgorithm> challengeAlgorithmFromRawValue(std::string_view raw) {
    return Foundation::fromRaw<ChallengeAlgorithm>(raw);
}

}  // namespace ServerModels::Response
